// The idle watcher: starts the saver once the desktop has been idle for the wait, ends it when
// the user comes back, and starts nothing while another program holds an inhibitor. It knows
// the desktop only through the small interfaces below, so each backend (and each test) gives
// it what it uses.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace watcher {

// What the watcher waits for.
enum class Happening {
    kIdle,           // the desktop has been idle for the wait (once per idle period)
    kResumed,        // input came after an idle period
    kSaverEnded,     // the saver the watcher started has ended
    kStopRequested,  // the watcher was asked to end (SIGTERM, SIGINT, SIGHUP)
    kSourceGone,     // the compositor or the display went away
    kTimeUp,         // the limit given to EventWait::Next passed first
};

// The session's idle time, from the compositor, the desktop's D-Bus service or the X server.
class IdleSource {
  public:
    virtual ~IdleSource() = default;
    // From now on, kIdle each time the desktop has been idle for `wait`, once per idle period.
    virtual void WatchIdle(std::chrono::milliseconds wait) = 0;
    // kResumed once, at the next input; asking again while it is pending changes nothing.
    virtual void WatchResume() = 0;
};

// Whether another program (a playing video, say) holds the session's saver back now.
class InhibitCheck {
  public:
    virtual ~InhibitCheck() = default;
    virtual bool Inhibited() = 0;
};

// The saver's process.
class SaverProcess {
  public:
    virtual ~SaverProcess() = default;
    // Starts the saver; false when it could not be started.
    virtual bool Start() = 0;
    // Asks the running saver to end: it saves its statistics first.
    virtual void Stop() = 0;
    // Ends a saver that did not end when asked.
    virtual void ForceStop() = 0;
};

// The clock and the event queue.
class EventWait {
  public:
    virtual ~EventWait() = default;
    // The next happening; kTimeUp when `limit` is given and passes first.
    virtual Happening Next(std::optional<std::chrono::milliseconds> limit) = 0;
};

// One line for the user, on standard error.
using Say = std::function<void(const std::string&)>;

// How long the saver is given to end after it was asked to.
inline constexpr std::chrono::milliseconds kSaverEndGrace{10000};

class IdleWatch {
  public:
    IdleWatch(IdleSource& source, InhibitCheck& inhibit, SaverProcess& saver, EventWait& events,
              Say say, std::chrono::milliseconds wait)
        : source_(source),
          inhibit_(inhibit),
          saver_(saver),
          events_(events),
          say_(std::move(say)),
          wait_(wait) {}

    // Watches until asked to stop (exit status 0) or until the idle source goes away (1). A
    // saver it started is ended first in both cases.
    int Run();

  private:
    enum class State {
        kWaiting,        // for the next idle period
        kIdleInhibited,  // idle, but an inhibitor was held: looked at again after the wait
        kSaverRunning,   // the saver runs; the user's return ends it
        kSaverStopping,  // asked to end; waiting for it
    };

    void TryStart();
    void StopSaver();
    int Finish(int status);

    IdleSource& source_;
    InhibitCheck& inhibit_;
    SaverProcess& saver_;
    EventWait& events_;
    Say say_;
    std::chrono::milliseconds wait_;
    State state_ = State::kWaiting;
};

}  // namespace watcher
