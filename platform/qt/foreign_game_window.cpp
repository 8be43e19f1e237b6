// Drawing into a window owned by another program, and noticing when it goes away.
#include "platform/qt/foreign_game_window.h"

#include <QCoreApplication>

#include "platform/qt/sight_follower.h"

// Xlib after Qt: its macros clash with Qt's names.
#include "platform/x11/shm_surface.h"

namespace platform {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the window exists, asked without letting an X error end the process.
bool WindowAttributes(Display* display, uint64_t window, XWindowAttributes& attributes) {
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const bool found =
        XGetWindowAttributes(display, static_cast<::Window>(window), &attributes) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

}  // namespace

bool ForeignGameWindow::SizeOf(uint64_t window, int32_t& width, int32_t& height) {
    Display* display = X11Display();
    XWindowAttributes attributes{};
    if (display == nullptr || !WindowAttributes(display, window, attributes)) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    return true;
}

std::unique_ptr<ForeignGameWindow> ForeignGameWindow::Make(uint64_t window, WindowEvents& events,
                                                           std::function<void()> window_gone) {
    Display* display = X11Display();
    XWindowAttributes attributes{};
    if (display == nullptr || !WindowAttributes(display, window, attributes)) {
        return nullptr;
    }
    auto made = std::unique_ptr<ForeignGameWindow>(
        new ForeignGameWindow(window, events, std::move(window_gone)));
    made->width_ = attributes.width;
    made->height_ = attributes.height;
    made->shared_ = SharedMemorySurface::Make(display, static_cast<::Window>(window),
                                              attributes.width, attributes.height);
    if (!made->shared_) {
        return nullptr;
    }
    // Exposures to repaint, and the window's end. Other clients may listen too.
    XSelectInput(display, static_cast<::Window>(window),
                 attributes.your_event_mask | ExposureMask | StructureNotifyMask);
    XFlush(display);
    // Mapped, covered or blanked: told on a connection of the run's own, where the owner's
    // choice of events on its window is not touched.
    ForeignGameWindow* raw = made.get();
    made->sight_ = SightFollower::Make(DisplayString(display), static_cast<uint32_t>(window), true,
                                       [raw](bool seen) { raw->clock_.SightChanged(seen); });
    made->clock_.SightChanged(made->FrameWanted());
    QCoreApplication::instance()->installNativeEventFilter(made.get());
    return made;
}

ForeignGameWindow::ForeignGameWindow(uint64_t window, WindowEvents& events,
                                     std::function<void()> window_gone)
    : window_(window), events_(events), window_gone_(std::move(window_gone)), clock_([this] {
          events_.OnClockTick();
          // A window destroyed without notice (its owner died) is noticed here.
          XWindowAttributes attributes{};
          if (!gone_ && !WindowAttributes(X11Display(), window_, attributes)) {
              gone_ = true;
              window_gone_();
          }
      }) {}

ForeignGameWindow::~ForeignGameWindow() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint32_t* ForeignGameWindow::Pixels() {
    return shared_->Pixels();
}

int32_t ForeignGameWindow::Stride() const {
    return shared_->Stride();
}

bool ForeignGameWindow::FrameWanted() {
    return !sight_ || sight_->Seen();
}

void ForeignGameWindow::BeginDrawing() {
    shared_->WaitUntilRead();
}

void ForeignGameWindow::Present(const std::vector<PixelRect>& rects) {
    if (!gone_) {
        shared_->Put(rects);
    }
}

void ForeignGameWindow::Hide() {
    clock_.End();
}

bool ForeignGameWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7F;
    if (kind == XCB_EXPOSE) {
        auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        if (expose->window == window_ && !gone_) {
            shared_->Put({PixelRect{expose->x, expose->y, expose->x + expose->width,
                                    expose->y + expose->height}});
            return true;
        }
    } else if (kind == XCB_DESTROY_NOTIFY) {
        auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (destroyed->window == window_ && !gone_) {
            gone_ = true;
            window_gone_();
            return true;
        }
    }
    return false;
}

}  // namespace platform
