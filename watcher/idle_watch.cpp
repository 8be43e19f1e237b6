// The idle watcher's states.
#include "watcher/idle_watch.h"

namespace watcher {

// Idle watching is set up once; after that each turn handles one happening, and each happening
// acts only in the states tested for it, so a second kIdle while the saver runs changes nothing.
int IdleWatch::Run() {
    source_.WatchIdle(wait_);
    for (;;) {
        // In kWaiting and kSaverRunning no limit is given, so Next sleeps until something happens.
        std::optional<std::chrono::milliseconds> limit;
        if (state_ == State::kIdleInhibited) {
            limit = wait_;  // an inhibitor may have gone while the desktop stayed idle
        } else if (state_ == State::kSaverStopping) {
            limit = kSaverEndGrace;
        }
        switch (events_.Next(limit)) {
            case Happening::kIdle:
                if (state_ == State::kWaiting) {
                    TryStart();
                }
                break;
            case Happening::kTimeUp:
                // Still idle after the wait: TryStart looks at the inhibitor again and starts the
                // saver if it is gone, without a new kIdle.
                if (state_ == State::kIdleInhibited) {
                    TryStart();
                } else if (state_ == State::kSaverStopping) {
                    say_("the saver did not end when asked: ending it now.");
                    saver_.ForceStop();
                }
                break;
            case Happening::kResumed:
                if (state_ == State::kSaverRunning) {
                    StopSaver();
                } else if (state_ == State::kIdleInhibited) {
                    state_ = State::kWaiting;
                }
                break;
            case Happening::kSaverEnded:
                if (state_ == State::kSaverRunning) {
                    say_("the saver ended; waiting for the next idle period.");
                }
                // In kSaverStopping this is the expected end after Stop or ForceStop; in the other
                // states the happening is ignored.
                if (state_ == State::kSaverRunning || state_ == State::kSaverStopping) {
                    state_ = State::kWaiting;
                }
                break;
            // Both ways out pass through Finish, so a saver the watcher started is stopped before
            // Run returns.
            case Happening::kStopRequested:
                return Finish(0);
            case Happening::kSourceGone:
                say_("the idle source went away (the compositor or the display ended): stopping.");
                return Finish(1);
        }
    }
}

// Reached from kWaiting on kIdle or from kIdleInhibited on kTimeUp; the inhibitor message is said
// only on entering kIdleInhibited, not at each later recheck.
void IdleWatch::TryStart() {
    if (inhibit_.Inhibited()) {
        if (state_ != State::kIdleInhibited) {
            say_("idle, but another program holds the screen saver back: not starting it.");
        }
        state_ = State::kIdleInhibited;
        // kResumed is needed both to leave kIdleInhibited and to end a running saver, so it is
        // asked for on either path.
        source_.WatchResume();
        return;
    }
    if (!saver_.Start()) {
        say_("the saver could not be started; waiting for the next idle period.");
        state_ = State::kWaiting;
        return;
    }
    state_ = State::kSaverRunning;
    source_.WatchResume();
}

void IdleWatch::StopSaver() {
    saver_.Stop();
    state_ = State::kSaverStopping;
}

// After Stop, waits up to kSaverEndGrace for the end, then ForceStop and one more grace; a saver
// ignoring both makes Finish return after about 20 seconds. Any other happening in this wait is
// read and dropped.
int IdleWatch::Finish(int status) {
    if (state_ == State::kSaverRunning) {
        StopSaver();
    }
    // Not stopping here means no saver of the watcher's own runs, so there is nothing to wait for.
    if (state_ != State::kSaverStopping) {
        return status;
    }
    // Only the saver's end matters now; a second request to stop changes nothing.
    bool forced = false;
    for (;;) {
        const Happening next = events_.Next(kSaverEndGrace);
        if (next == Happening::kSaverEnded) {
            return status;
        }
        if (next == Happening::kTimeUp) {
            if (forced) {
                return status;  // nothing more can be done for it
            }
            say_("the saver did not end when asked: ending it now.");
            saver_.ForceStop();
            forced = true;
        }
    }
}

}  // namespace watcher
