// The game window: MIT-SHM presentation with a plain-Qt fallback, input and the timer.
#include "platform/qt_game_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <sys/ipc.h>
#include <time.h>
#include <unistd.h>

#include <sys/shm.h>
#include <cstdio>
#include <cstring>
// Xlib after Qt: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

namespace platform {

// An XImage in a shared-memory segment that the X server reads from directly.
class SharedMemorySurface {
  public:
    // Returns nothing when there is no X display, no MIT-SHM extension, an unsuitable visual, or a
    // failed image, segment or attach. Whatever was set up by then is undone by the destructor of
    // the discarded surface.
    static std::unique_ptr<SharedMemorySurface> Make(Display* display, ::Window window, int width,
                                                     int height) {
        if (display == nullptr || !XShmQueryExtension(display)) {
            return nullptr;
        }
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        if (visual->c_class != TrueColor || (depth != 24 && depth != 32) ||
            visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
            visual->blue_mask != 0xFF) {
            return nullptr;  // the surface's pixels are 0x00RRGGBB
        }
        // new is used because the constructor is private. From here on, each early return leaves
        // the cleanup to the destructor.
        auto surface = std::unique_ptr<SharedMemorySurface>(new SharedMemorySurface(display));
        surface->image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                          nullptr, &surface->info_, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height));
        // Pixels() treats the image as 32-bit words, so any other pixel size is refused.
        if (surface->image_ == nullptr || surface->image_->bits_per_pixel != 32) {
            return nullptr;
        }
        // Example: 1080 lines of 7680 bytes need 8,294,400 bytes.
        const size_t bytes = static_cast<size_t>(surface->image_->bytes_per_line) * height;
        surface->info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (surface->info_.shmid < 0) {
            return nullptr;
        }
        surface->info_.shmaddr = static_cast<char*>(shmat(surface->info_.shmid, nullptr, 0));
        // shmat reports failure as (void*)-1. The address is cleared so that the destructor does
        // not shmdt it.
        if (surface->info_.shmaddr == reinterpret_cast<char*>(-1)) {
            surface->info_.shmaddr = nullptr;
            return nullptr;
        }
        surface->image_->data = surface->info_.shmaddr;
        surface->info_.readOnly = False;
        if (!XShmAttach(display, &surface->info_)) {
            return nullptr;
        }
        XSync(display, False);  // the server has attached before the segment is marked
        surface->attached_ = true;
        shmctl(surface->info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        surface->window_ = window;
        surface->gc_ = XCreateGC(display, window, 0, nullptr);
        // Completion events carry the extension's event base plus ShmCompletion, and Completes
        // compares against this value.
        surface->completion_type_ = XShmGetEventBase(display) + ShmCompletion;
        return surface;
    }

    // The server is told to detach, and the sync waits for that before the local mapping and image
    // go, so the server is not left reading a segment the process has let go.
    ~SharedMemorySurface() {
        if (attached_) {
            XShmDetach(display_, &info_);
            XSync(display_, False);
        }
        if (gc_ != nullptr) {
            XFreeGC(display_, gc_);
        }
        if (image_ != nullptr) {
            image_->data = nullptr;  // the segment is not XImage's to free
            XDestroyImage(image_);
        }
        if (info_.shmaddr != nullptr) {
            shmdt(info_.shmaddr);
        }
    }

    uint32_t* Pixels() const { return reinterpret_cast<uint32_t*>(image_->data); }
    // The stride is in pixels, not bytes, since Pixels() is an array of 32-bit words.
    int32_t Stride() const { return image_->bytes_per_line / 4; }

    // One request per rectangle; the last asks for a completion event so that the next frame
    // knows when the server has finished reading. XFlush sends without waiting.
    void Put(const std::vector<PixelRect>& rects) {
        for (size_t i = 0; i < rects.size(); ++i) {
            const PixelRect& r = rects[i];
            // Only the last request asks for a completion event, so a frame yields one event
            // however many rectangles it has.
            const bool last = i + 1 == rects.size();
            XShmPutImage(display_, window_, gc_, image_, r.left, r.top, r.left, r.top,
                         static_cast<unsigned>(r.right - r.left),
                         static_cast<unsigned>(r.bottom - r.top), last ? True : False);
        }
        // With no rectangles nothing was sent, and reading_ keeps its earlier value.
        if (!rects.empty()) {
            reading_ = true;
        }
        XFlush(display_);
    }

    // Before the surface is written again: the server must be done with the last frame.
    void WaitUntilRead() {
        // XSync returns once the server has handled every request sent so far, the puts included,
        // so the pixels can be overwritten. When a completion event has already cleared reading_,
        // no round trip is made.
        if (reading_) {
            XSync(display_, False);
            reading_ = false;
        }
    }

    // The completion event of the last frame's put has arrived.
    bool Completes(uint8_t response_type) {
        // The top bit marks an event sent by another client, so it is masked off before comparing.
        // completion_type_ starts at -1, which no masked value equals.
        if ((response_type & 0x7F) == completion_type_) {
            reading_ = false;
            return true;
        }
        return false;
    }

  private:
    explicit SharedMemorySurface(Display* display) : display_(display) {}

    Display* display_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
    bool attached_ = false;
    bool reading_ = false;
    int completion_type_ = -1;
};

namespace {

Display* X11Display() {
    // Only the xcb platform has an Xlib display. Elsewhere the window falls back to the QImage.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

QtGameWindow::QtGameWindow(WindowEvents& events) : events_(events) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("Grindle");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The geometry is in logical pixels, while the image is sized in device pixels. Example: a
    // 1280 by 720 screen at ratio 1.5 gives a 1920 by 1080 image.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    width_ = static_cast<int32_t>(screen.width() * ratio);
    height_ = static_cast<int32_t>(screen.height() * ratio);
    setGeometry(screen);

    if (Display* display = X11Display()) {
        create();  // the X window must exist before its id is used
        shared_ =
            SharedMemorySurface::Make(display, static_cast<::Window>(winId()), width_, height_);
    }
    if (shared_) {
        setAttribute(Qt::WA_PaintOnScreen);  // exposures are repainted from the shared image
        // The filter watches for the surface's completion events. It is installed only with a
        // shared surface, and the destructor removes it under the same condition.
        QCoreApplication::instance()->installNativeEventFilter(this);
    } else {
        // Format_RGB32 holds one 32-bit word per pixel in the same RRGGBB arrangement as the
        // shared image, so Pixels() and Stride() mean the same on both paths.
        image_ = QImage(width_, height_, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }

    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { events_.TimerDisplay_Timer(); });
    timer_.start();
}

QtGameWindow::~QtGameWindow() {
    // The rate counts the intervals after the first frame, so 91 frames over 1.0 s report 90 per
    // second.
    if (!qEnvironmentVariableIsEmpty("GRINDLE_TIMING") && presents_ > 1) {
        const double seconds = static_cast<double>(first_present_.elapsed()) / 1000.0;
        std::fprintf(stderr, "grindle: %lld frames in %.1f s (%.1f per second)\n", presents_,
                     seconds, static_cast<double>(presents_ - 1) / seconds);
    }
    if (shared_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

uint32_t* QtGameWindow::Pixels() {
    return shared_ ? shared_->Pixels() : reinterpret_cast<uint32_t*>(image_.bits());
}

int32_t QtGameWindow::Stride() const {
    return shared_ ? shared_->Stride() : static_cast<int32_t>(image_.bytesPerLine() / 4);
}

void QtGameWindow::BeginDrawing() {
    // The game must not write pixels that the server may still be reading from the last put.
    if (shared_) {
        shared_->WaitUntilRead();
    }
}

// With GRINDLE_TIMING set, the first frame reports how long after the start of the process
// it reached the screen (for bench/measure_saver.sh).
void ReportFirstFrame() {
    static bool reported = false;
    if (reported || qEnvironmentVariableIsEmpty("GRINDLE_TIMING")) {
        return;
    }
    reported = true;
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr) {
        return;
    }
    char buffer[1024] = {};
    // The zeroed buffer keeps room for a terminating NUL, so the string searches below stay inside
    // it.
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    // Field 22, the start time in clock ticks since boot, follows the ")" that ends field 2.
    const char* after_name = std::strrchr(buffer, ')');
    if (got == 0 || after_name == nullptr) {
        return;
    }
    unsigned long long start_ticks = 0;
    const char* field = after_name + 2;
    // field starts at field 3, just after ") ". Each pass steps over one space, so nineteen passes
    // land on field 22.
    for (int i = 3; i < 22 && field != nullptr; ++i) {
        field = std::strchr(field, ' ');
        field = field != nullptr ? field + 1 : nullptr;
    }
    if (field == nullptr || std::sscanf(field, "%llu", &start_ticks) != 1) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double since_boot_ms = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    // Ticks become milliseconds through the clock-tick rate, so 5000 ticks at 100 a second is
    // 50,000 ms. The result is compared with CLOCK_BOOTTIME, which also counts from boot.
    const double start_ms = start_ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::fprintf(stderr, "grindle: first frame %.0f ms after start\n", since_boot_ms - start_ms);
}

void QtGameWindow::Present(const std::vector<PixelRect>& rects) {
    // A hidden window neither presents nor counts frames.
    if (!isVisible()) {
        return;
    }
    ReportFirstFrame();
    if (presents_ == 0) {
        first_present_.start();
    }
    ++presents_;
    if (shared_) {
        shared_->Put(rects);
        return;
    }
    // Without shared memory, update only schedules paint events. paintEvent copies the rectangles
    // from image_ later.
    for (const PixelRect& r : rects) {
        update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
}

void QtGameWindow::Show() {
    show();
    raise();
    activateWindow();
    setFocus();
}

void QtGameWindow::Hide() {
    // No timer ticks reach the game after the window is hidden.
    timer_.stop();
    hide();
}

int64_t QtGameWindow::Handle() const {
    return static_cast<int64_t>(winId());
}

// Returning no paint engine, together with WA_PaintOnScreen, tells Qt that the widget paints
// itself, so QPainter is not used on the shared path.
QPaintEngine* QtGameWindow::paintEngine() const {
    return shared_ ? nullptr : QWidget::paintEngine();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    std::vector<PixelRect> rects;
    // QRect's right() and bottom() are inclusive, but PixelRect's right and bottom are not. So
    // QRect(10, 20, 5, 5) becomes left 10, top 20, right 15, bottom 25.
    for (const QRect& r : event->region()) {
        rects.push_back(PixelRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    if (shared_) {
        shared_->Put(rects);
        return;
    }
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, image_, r);
    }
}

bool QtGameWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    // Returning true swallows the completion event, and every other event goes on to Qt.
    if (shared_ && type == "xcb_generic_event_t") {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        return shared_->Completes(event->response_type);
    }
    return false;
}

void QtGameWindow::keyPressEvent(QKeyEvent*) {
    events_.Form_KeyDown();
}

void QtGameWindow::mousePressEvent(QMouseEvent*) {
    events_.Form_MouseDown();
}

void QtGameWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    events_.Form_MouseMove(static_cast<float>(at.x() * 15), static_cast<float>(at.y() * 15));
}

}  // namespace platform
