#include "platform/qt/wake_timer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

WakeTimer::WakeTimer() {
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
}

WakeTimer::~WakeTimer() {
    notifier_.reset();
    if (fd_ >= 0) {
        close(fd_);
    }
}

void WakeTimer::Start(int32_t milliseconds) {
    if (fd_ < 0) {
        fallback_.start(milliseconds);
        return;
    }
    if (!notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Expired(); });
    }
    itimerspec when{};
    when.it_value.tv_sec = milliseconds / 1000;
    when.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) {
        when.it_value.tv_nsec = 1;  // zero would disarm it
    }
    armed_ = timerfd_settime(fd_, 0, &when, nullptr) == 0;
    if (!armed_) {
        fallback_.start(milliseconds);
    }
}

void WakeTimer::Stop() {
    fallback_.stop();
    // A timer that has expired is read (and so quiet) by the time the loop has run; only one
    // still waiting for its deadline needs the system call.
    if (armed_) {
        const itimerspec never{};
        timerfd_settime(fd_, 0, &never, nullptr);
        armed_ = false;
    }
}

void WakeTimer::Expired() {
    uint64_t expirations = 0;
    // Reading empties the timer, so that the loop stops watching it fire.
    [[maybe_unused]] const ssize_t got = read(fd_, &expirations, sizeof expirations);
    armed_ = false;
}

}  // namespace platform
