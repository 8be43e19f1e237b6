// The watcher's event loop.
#include "watcher/qt/qt_event_wait.h"

#include <csignal>

#include "watcher/posix/watch_signals.h"

namespace watcher {

QtEventWait::QtEventWait() {
    timer_.setSingleShot(true);
    // The action is moved out and cleared before it runs, so an action that calls After again
    // keeps the new action instead of having it cleared afterwards.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        std::function<void()> action = std::move(timer_action_);
        timer_action_ = nullptr;
        if (action) {
            action();
        }
    });
}

QtEventWait::~QtEventWait() = default;

// Queued happenings are returned without entering a loop; otherwise a nested event loop runs until
// Report quits it or the limit timer fires, and a still empty queue then means kTimeUp.
Happening QtEventWait::Next(std::optional<std::chrono::milliseconds> limit) {
    if (queue_.empty()) {
        QEventLoop loop;
        QTimer limit_timer;
        limit_timer.setSingleShot(true);
        QObject::connect(&limit_timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (limit) {
            // Converted to int milliseconds; the longest command-line wait, 86400 s, is 86,400,000
            // ms and fits.
            limit_timer.start(static_cast<int>(limit->count()));
        }
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        if (queue_.empty()) {
            return Happening::kTimeUp;
        }
    }
    const Happening next = queue_.front();
    queue_.pop_front();
    return next;
}

void QtEventWait::Report(Happening happening) {
    queue_.push_back(happening);
    // Quitting only ends exec() once the current handler returns; the happening stays queued for
    // Next to hand out.
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void QtEventWait::WhenReadable(int descriptor, std::function<bool()> action) {
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QSocketNotifier* raw = notifier.get();
    // raw stays valid because notifiers_ owns the notifier for as long as this object lives.
    QObject::connect(raw, &QSocketNotifier::activated, [raw, action = std::move(action)] {
        if (!action()) {
            raw->setEnabled(false);  // a closed connection would wake the loop for ever
        }
    });
    notifiers_.push_back(std::move(notifier));
}

void QtEventWait::After(std::chrono::milliseconds delay, std::function<void()> action) {
    timer_action_ = std::move(action);
    timer_.start(static_cast<int>(delay.count()));
}

void QtEventWait::WatchSignals(int descriptor, std::function<void()> on_child) {
    WhenReadable(descriptor, [this, descriptor, on_child = std::move(on_child)] {
        // Drains every pending signal per wakeup, so two requests to end queue two kStopRequested.
        while (const int signal = ReadWatchSignal(descriptor)) {
            if (signal == SIGCHLD) {
                on_child();
            } else {
                Report(Happening::kStopRequested);
            }
        }
        // Always true: the signal descriptor is never closed by another end, so its notifier stays
        // enabled.
        return true;
    });
}

}  // namespace watcher
