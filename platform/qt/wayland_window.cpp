// The Wayland game window's place in Qt's event loop.
#include "platform/qt/wayland_window.h"

#include "platform/wayland/connection.h"

namespace platform {

QtWaylandWindow::QtWaylandWindow(wayland::Connection& connection, WindowEvents& events)
    : connection_(connection), events_(events) {}

std::unique_ptr<QtWaylandWindow> QtWaylandWindow::Make(wayland::Connection& connection,
                                                       WindowEvents& events,
                                                       const std::string& wallpaper) {
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<QtWaylandWindow> made(new QtWaylandWindow(connection, events));
    // The lambdas capture this raw pointer. The queued calls and connections go through context_,
    // which dies with this object, and the callback handed to window_ lives no longer than
    // window_.
    QtWaylandWindow* self = made.get();
    // Input and the end of the run reach the game from the event loop, never from inside a
    // Wayland call the game made.
    made->window_ = wayland::WaylandGameWindow::Make(connection, events, wallpaper, [self] {
        QMetaObject::invokeMethod(
            &self->context_, [self] { self->window_->Deliver(); }, Qt::QueuedConnection);
    });
    // A failed window deletes made on return, before anything has been connected.
    if (!made->window_) {
        return nullptr;
    }
    made->notifier_ = std::make_unique<QSocketNotifier>(connection.Fd(), QSocketNotifier::Read);
    QObject::connect(made->notifier_.get(), &QSocketNotifier::activated, &made->context_, [self] {
        self->connection_.ReadEvents();
        if (self->connection_.lost()) {
            self->notifier_->setEnabled(false);  // the socket stays readable
        }
    });
    made->clock_.setInterval(1000);
    QObject::connect(&made->clock_, &QTimer::timeout, &made->context_,
                     [self] { self->events_.OnClockTick(); });
    made->clock_.start();
    return made;
}

// The socket stops being watched before the Wayland window goes, and both go while context_ still
// exists.
QtWaylandWindow::~QtWaylandWindow() {
    notifier_.reset();
    window_.reset();
}

void QtWaylandWindow::BeginDrawing() {
    // This window waits for nothing before drawing, so the two marks come back to back.
    timing_.BeforeWaitingForTheScreen();
    timing_.AfterWaitingForTheScreen();
}

void QtWaylandWindow::Present(const std::vector<PixelRect>& rects) {
    timing_.BeforePresenting();
    window_->Present(rects);
    timing_.AfterPresenting();
}

void QtWaylandWindow::Show() {
    window_->Show();
}

void QtWaylandWindow::Hide() {
    // No clock ticks reach the game once the window is hidden.
    clock_.stop();
    window_->Hide();
}

}  // namespace platform
