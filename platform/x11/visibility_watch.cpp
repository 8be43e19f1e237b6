// The X server's events about a window's sight, read from a connection of the watch's own.
#include "platform/x11/visibility_watch.h"

#include <cstdlib>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>

namespace platform {

namespace {

// How often the monitor's power level is asked for while it is the only thing that could hide
// the window: a round trip to the server, too dear for every frame, cheap every two seconds.
constexpr std::chrono::seconds kPowerReadPeriod{2};

}  // namespace

std::unique_ptr<VisibilityWatch> VisibilityWatch::Make(const char* display_name, uint32_t window,
                                                       bool follow_mapping) {
    xcb_connection_t* connection = xcb_connect(display_name, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_query_extension_reply_t* saver =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    const bool has_saver = saver != nullptr && saver->present != 0;
    const xcb_query_extension_reply_t* power = xcb_get_extension_data(connection, &xcb_dpms_id);
    auto watch = std::unique_ptr<VisibilityWatch>(
        new VisibilityWatch(connection, window, has_saver ? saver->first_event : 0));
    watch->has_monitor_power_ = power != nullptr && power->present != 0;

    // Selected on this connection, the events come here; other clients' selections stand.
    uint32_t mask = XCB_EVENT_MASK_VISIBILITY_CHANGE;
    if (follow_mapping) {
        mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        if (attributes != nullptr) {
            watch->sight_.TakeMapped(attributes->map_state != XCB_MAP_STATE_UNMAPPED);
            std::free(attributes);
        }
    }
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    if (has_saver) {
        xcb_screensaver_select_input(connection, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
            connection, xcb_screensaver_query_info(connection, root), nullptr);
        if (info != nullptr) {
            watch->sight_.TakeSaverState(info->state);
            std::free(info);
        }
    }
    if (watch->has_monitor_power_) {
        xcb_dpms_capable_reply_t* capable =
            xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
        watch->has_monitor_power_ = capable != nullptr && capable->capable != 0;
        std::free(capable);
    }
    watch->ReadMonitorPower();
    xcb_flush(connection);
    watch->ReadEvents();
    return watch;
}

VisibilityWatch::VisibilityWatch(xcb_connection_t* connection, xcb_window_t window,
                                 uint8_t saver_first_event)
    : connection_(connection), sight_(window, saver_first_event) {}

VisibilityWatch::~VisibilityWatch() {
    xcb_disconnect(connection_);
}

int VisibilityWatch::FileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

bool VisibilityWatch::ReadEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        sight_.Take(*event);  // errors (a foreign window that has gone) change nothing
        std::free(event);
    }
    return xcb_connection_has_error(connection_) == 0;
}

bool VisibilityWatch::Seen() {
    if (has_monitor_power_ && sight_.SeenButForTheMonitor() &&
        std::chrono::steady_clock::now() >= next_power_read_) {
        ReadMonitorPower();
    }
    // Events that arrived with a reply wait in the queue, not in the socket: reading them
    // costs no system call.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        sight_.Take(*event);
        std::free(event);
    }
    return sight_.Seen();
}

void VisibilityWatch::ReadMonitorPower() {
    if (!has_monitor_power_) {
        return;
    }
    next_power_read_ = std::chrono::steady_clock::now() + kPowerReadPeriod;
    xcb_dpms_info_reply_t* info =
        xcb_dpms_info_reply(connection_, xcb_dpms_info(connection_), nullptr);
    if (info != nullptr) {
        // With power saving turned off the monitor stays on, whatever level is reported.
        sight_.TakeMonitorPower(info->state != 0 ? info->power_level
                                                 : uint16_t{XCB_DPMS_DPMS_MODE_ON});
        std::free(info);
    }
}

}  // namespace platform
