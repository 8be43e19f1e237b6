// A run's one-second clock: the game counts its opening and result pauses in its ticks. It
// stands still while the window cannot be seen, so that the pauses wait with the frames and a
// hidden run is not woken by it, and stays stopped once the run has ended.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace platform {

class RunClock {
  public:
    // Starts at once; `tick` runs every second.
    explicit RunClock(std::function<void()> tick) : tick_(std::move(tick)) {
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick_(); });
        timer_.start();
    }

    void SightChanged(bool seen) {
        if (!seen) {
            timer_.stop();
        } else if (!ended_) {
            timer_.start();
        }
    }
    void End() {
        ended_ = true;
        timer_.stop();
    }

  private:
    std::function<void()> tick_;
    QTimer timer_;
    bool ended_ = false;
};

}  // namespace platform
