// The desktop's idle time from GNOME's shell: the watches of org.gnome.Mutter.IdleMonitor on
// the session bus. The monitor ignores inhibitors: the watcher asks the session manager too
// (session_inhibit.h).
#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

#include <memory>

#include "watcher/idle_watch.h"
#include "watcher/source_loop.h"

namespace watcher {

class MutterIdleSource : public QObject, public IdleSource {
    Q_OBJECT

  public:
    // The source where the session bus has an IdleMonitor; nothing otherwise.
    static std::unique_ptr<MutterIdleSource> Connect(SourceLoop& loop);

    void WatchIdle(std::chrono::milliseconds wait) override;
    void WatchResume() override;

  private slots:
    void OnWatchFired(uint id);
    void OnMonitorGone();

  private:
    explicit MutterIdleSource(SourceLoop& loop) : loop_(loop) {}

    SourceLoop& loop_;
    std::unique_ptr<QDBusServiceWatcher> monitor_watcher_;
    uint idle_watch_ = 0;    // the monitor's id of the idle watch; 0: none
    uint active_watch_ = 0;  // of the pending watch for the user's return; 0: none
    bool gone_ = false;
};

}  // namespace watcher
