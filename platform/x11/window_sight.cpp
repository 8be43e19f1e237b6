// Decoding the X server's events about a window into whether it can be seen.
#include "platform/x11/window_sight.h"

#include <xcb/dpms.h>
#include <xcb/screensaver.h>

namespace platform {

// Compares Seen() before and after, so callers learn of a change without keeping the old state;
// events for other windows change no flag.
bool WindowSight::Take(const xcb_generic_event_t& event) {
    const bool before = Seen();
    // The top bit marks an event another client sent; masked off, such events count like the
    // server's own.
    const uint8_t kind = event.response_type & 0x7F;
    if (kind == XCB_VISIBILITY_NOTIFY) {
        const auto& visibility = reinterpret_cast<const xcb_visibility_notify_event_t&>(event);
        if (visibility.window == window_) {
            // Only fully obscured counts as covered: a partly obscured window still shows pixels.
            covered_ = visibility.state == XCB_VISIBILITY_FULLY_OBSCURED;
        }
    } else if (kind == XCB_UNMAP_NOTIFY) {
        const auto& unmap = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
        if (unmap.window == window_) {
            mapped_ = false;
        }
    } else if (kind == XCB_MAP_NOTIFY) {
        const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (map.window == window_) {
            mapped_ = true;
        }
    } else if (saver_first_event_ != 0 && kind == saver_first_event_ + XCB_SCREENSAVER_NOTIFY) {
        TakeSaverState(reinterpret_cast<const xcb_screensaver_notify_event_t&>(event).state);
    }
    return Seen() != before;
}

void WindowSight::TakeSaverState(uint8_t state) {
    saver_on_ = state == XCB_SCREENSAVER_STATE_ON || state == XCB_SCREENSAVER_STATE_CYCLE;
}

void WindowSight::TakeMonitorPower(uint16_t level) {
    monitor_asleep_ = level != XCB_DPMS_DPMS_MODE_ON;
}

}  // namespace platform
