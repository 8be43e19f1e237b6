// The watcher's event loop on Qt's: the idle sources' connections, the timers, and the
// signals, with nothing running between events.
#pragma once

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

#include "watcher/idle_watch.h"
#include "watcher/source_loop.h"

namespace watcher {

class QtEventWait : public EventWait, public SourceLoop {
  public:
    QtEventWait();
    ~QtEventWait() override;

    Happening Next(std::optional<std::chrono::milliseconds> limit) override;

    void Report(Happening happening) override;
    void WhenReadable(int descriptor, std::function<bool()> action) override;
    void After(std::chrono::milliseconds delay, std::function<void()> action) override;

    // Reads the watcher's signals from `descriptor` (see posix/watch_signals.h): a request to
    // end becomes kStopRequested, and `on_child` runs at each SIGCHLD.
    void WatchSignals(int descriptor, std::function<void()> on_child);

  private:
    std::deque<Happening> queue_;
    QEventLoop* loop_ = nullptr;  // the loop Next runs, while it runs
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    QTimer timer_;
    std::function<void()> timer_action_;
};

}  // namespace watcher
