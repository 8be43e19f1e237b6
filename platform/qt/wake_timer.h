// The deadline of a wait in Qt's event loop, as a timerfd that the loop watches: a frame's
// wait then costs the loop no timer of its own to start, deliver and stop (it did at 90 waits
// a second). Where no timerfd can be made, a precise QTimer does the same.
#pragma once

#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace platform {

class WakeTimer {
  public:
    WakeTimer();
    ~WakeTimer();
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    // Wakes the event loop once, `milliseconds` from now; an earlier deadline is replaced.
    // Needs the application object (its event loop watches the timer).
    void Start(int32_t milliseconds);
    // No wake-up from a deadline that has not come yet.
    void Stop();

  private:
    void Expired();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;  // made at the first Start
    bool armed_ = false;
    QTimer fallback_;
};

}  // namespace platform
