// Listening to the X server for whether a window can be seen, on a connection of the watch's
// own: its events wake whoever watches the connection's file descriptor, and nothing else.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <xcb/xcb.h>

#include "platform/x11/window_sight.h"

namespace platform {

class VisibilityWatch {
  public:
    // Watches `window` on the server `display_name` (nullptr: $DISPLAY): covered or not, and
    // with `follow_mapping` (a window another program owns) mapped or not; and the server's
    // own screen saver and the monitor's power saving. Nothing when the server cannot be
    // reached.
    static std::unique_ptr<VisibilityWatch> Make(const char* display_name, uint32_t window,
                                                 bool follow_mapping);
    ~VisibilityWatch();
    VisibilityWatch(const VisibilityWatch&) = delete;
    VisibilityWatch& operator=(const VisibilityWatch&) = delete;

    // Readable when an event has arrived: then call ReadEvents.
    int FileDescriptor() const;
    // Reads every event that has arrived on the connection; false once the connection has
    // failed (the server has gone), when its descriptor stays readable for good.
    bool ReadEvents();
    // Whether the window can be seen, from the events read so far. The monitor's power level
    // has no event: it is asked for at most every couple of seconds, and only while nothing
    // else hides the window, so a caller may ask this every frame.
    bool Seen();

  private:
    VisibilityWatch(xcb_connection_t* connection, xcb_window_t window, uint8_t saver_first_event);
    void ReadMonitorPower();

    xcb_connection_t* connection_;
    WindowSight sight_;
    bool has_monitor_power_ = false;
    std::chrono::steady_clock::time_point next_power_read_{};
};

}  // namespace platform
