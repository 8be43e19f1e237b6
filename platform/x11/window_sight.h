// Whether anything of a window can be seen, kept up to date from the X server's events about
// it: covered by other windows, unmapped, under the server's own screen saver, or on a monitor
// that its power saving has put to sleep. A plain record: it reads no connection itself.
#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace platform {

class WindowSight {
  public:
    // `window` is the window watched; `saver_first_event` the first event code of the server's
    // screen saver extension (0 when the server has none).
    WindowSight(xcb_window_t window, uint8_t saver_first_event)
        : window_(window), saver_first_event_(saver_first_event) {}

    // Takes one event from the connection that listens to the window; other events change
    // nothing. True when the event changed whether the window can be seen.
    bool Take(const xcb_generic_event_t& event);
    // The server's screen saver state (off, on, cycle or disabled), as a query or its notify
    // gives it: on and cycle hide the screen.
    void TakeSaverState(uint8_t state);
    // The monitor's power level as the server's power saving extension reports it: anything
    // but on (standby, suspend, off) leaves nothing to see.
    void TakeMonitorPower(uint16_t level);
    void TakeMapped(bool mapped) { mapped_ = mapped; }

    bool Seen() const { return mapped_ && !covered_ && !saver_on_ && !monitor_asleep_; }
    // Whether the window would be seen but for the monitor: only then is the monitor's power
    // level worth asking for (the server tells nobody when it changes).
    bool SeenButForTheMonitor() const { return mapped_ && !covered_ && !saver_on_; }

  private:
    xcb_window_t window_;
    uint8_t saver_first_event_;
    bool mapped_ = true;
    bool covered_ = false;
    bool saver_on_ = false;
    bool monitor_asleep_ = false;
};

}  // namespace platform
