// Whether a window can be seen, decoded from the X server's events about it: each hiding cause
// on its own, the causes together, and events about other windows left alone.
#include "platform/x11/window_sight.h"

#include <gtest/gtest.h>

#include <xcb/dpms.h>
#include <xcb/screensaver.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::WindowSight;

// The window ids only need to differ. The sight is built with kSaverFirstEvent, and Saver() adds
// the notify code to it.
constexpr xcb_window_t kWindow = 0x400007;
constexpr xcb_window_t kOther = 0x600001;
constexpr uint8_t kSaverFirstEvent = 92;

// An event as the connection hands it over: in a buffer of the generic event's size.
template <typename Event>
xcb_generic_event_t AsArrived(const Event& event) {
    // Makes sure copying the event cannot write past the generic event's buffer.
    static_assert(sizeof(Event) <= sizeof(xcb_generic_event_t));
    xcb_generic_event_t arrived{};
    std::memcpy(&arrived, &event, sizeof event);
    return arrived;
}

xcb_generic_event_t Visibility(xcb_window_t window, uint8_t state) {
    xcb_visibility_notify_event_t event{};
    event.response_type = XCB_VISIBILITY_NOTIFY;
    event.window = window;
    event.state = state;
    return AsArrived(event);
}

xcb_generic_event_t Mapping(xcb_window_t window, bool mapped) {
    // Both events put the window at the same place; a sent event has the top bit set.
    xcb_unmap_notify_event_t event{};
    // Setting 0x80 checks that the sight still recognises map and unmap events when they are
    // marked as sent.
    event.response_type = static_cast<uint8_t>((mapped ? XCB_MAP_NOTIFY : XCB_UNMAP_NOTIFY) | 0x80);
    event.event = window;
    event.window = window;
    return AsArrived(event);
}

xcb_generic_event_t Saver(uint8_t state) {
    xcb_screensaver_notify_event_t event{};
    // The response type depends on the first event code given to the sight, so the sight must use
    // that code to recognise the notify.
    event.response_type = kSaverFirstEvent + XCB_SCREENSAVER_NOTIFY;
    event.state = state;
    return AsArrived(event);
}

// seen is the expected sight after the step; changed is the expected result of take.
struct Step {
    std::string what;
    std::function<bool(WindowSight&)> take;  // whether the step changed the sight
    bool seen;
    bool changed;
};

std::function<bool(WindowSight&)> Event(xcb_generic_event_t event) {
    return [event](WindowSight& sight) { return sight.Take(event); };
}

// The change is found by comparing Seen() before and after the call.
std::function<bool(WindowSight&)> Power(uint16_t level) {
    return [level](WindowSight& sight) {
        const bool before = sight.Seen();
        sight.TakeMonitorPower(level);
        return sight.Seen() != before;
    };
}

// Each run starts from a new sight, which is seen until an event says otherwise.
void RunSteps(const std::vector<Step>& steps) {
    WindowSight sight(kWindow, kSaverFirstEvent);
    ASSERT_TRUE(sight.Seen()) << "seen until told otherwise";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.take(sight), step.changed);
        EXPECT_EQ(sight.Seen(), step.seen);
    }
}

// Only full covering hides the window; partial covering counts as seen. A cycle while the saver is
// on reports no change. Disabled ends the saver's hiding just as off does. Standby, suspend and
// off all hide, so suspend and off after standby report no change; only on shows the window again.
TEST(WindowSightTest, EachCauseHidesTheWindowUntilItGoes) {
    RunSteps({
        {"covered whole", Event(Visibility(kWindow, XCB_VISIBILITY_FULLY_OBSCURED)), false, true},
        {"partly uncovered", Event(Visibility(kWindow, XCB_VISIBILITY_PARTIALLY_OBSCURED)), true,
         true},
        {"covered again", Event(Visibility(kWindow, XCB_VISIBILITY_FULLY_OBSCURED)), false, true},
        {"uncovered", Event(Visibility(kWindow, XCB_VISIBILITY_UNOBSCURED)), true, true},
        {"unmapped", Event(Mapping(kWindow, false)), false, true},
        {"mapped", Event(Mapping(kWindow, true)), true, true},
        {"the server's saver blanks", Event(Saver(XCB_SCREENSAVER_STATE_ON)), false, true},
        {"the saver's cycle", Event(Saver(XCB_SCREENSAVER_STATE_CYCLE)), false, false},
        {"the saver ends", Event(Saver(XCB_SCREENSAVER_STATE_OFF)), true, true},
        {"the saver on, then disabled", Event(Saver(XCB_SCREENSAVER_STATE_ON)), false, true},
        {"disabled", Event(Saver(XCB_SCREENSAVER_STATE_DISABLED)), true, true},
        {"monitor on standby", Power(XCB_DPMS_DPMS_MODE_STANDBY), false, true},
        {"monitor suspended", Power(XCB_DPMS_DPMS_MODE_SUSPEND), false, false},
        {"monitor off", Power(XCB_DPMS_DPMS_MODE_OFF), false, false},
        {"monitor on", Power(XCB_DPMS_DPMS_MODE_ON), true, true},
    });
}

// After the first cause, each further cause reports no change. Removing causes while another
// remains also reports no change; only removing the last one, the monitor, shows the window.
TEST(WindowSightTest, TheWindowIsSeenOnlyOnceEveryCauseHasGone) {
    RunSteps({
        {"covered", Event(Visibility(kWindow, XCB_VISIBILITY_FULLY_OBSCURED)), false, true},
        {"blanked", Event(Saver(XCB_SCREENSAVER_STATE_ON)), false, false},
        {"monitor off", Power(XCB_DPMS_DPMS_MODE_OFF), false, false},
        {"unmapped", Event(Mapping(kWindow, false)), false, false},
        {"uncovered", Event(Visibility(kWindow, XCB_VISIBILITY_UNOBSCURED)), false, false},
        {"the saver ends", Event(Saver(XCB_SCREENSAVER_STATE_OFF)), false, false},
        {"mapped", Event(Mapping(kWindow, true)), false, false},
        {"monitor on", Power(XCB_DPMS_DPMS_MODE_ON), true, true},
    });
}

// Visibility and mapping events for kOther, an error (response type 0) and an expose must all
// leave the sight seen and report no change.
TEST(WindowSightTest, EventsAboutOtherWindowsOrOfOtherKindsChangeNothing) {
    RunSteps({
        {"another window covered", Event(Visibility(kOther, XCB_VISIBILITY_FULLY_OBSCURED)), true,
         false},
        {"another window unmapped", Event(Mapping(kOther, false)), true, false},
        {"an error", Event(xcb_generic_event_t{}), true, false},
        {"an expose", Event(xcb_generic_event_t{XCB_EXPOSE, 0, 0, {}, 0}), true, false},
    });
    // A server without the saver extension: no event code stands for its notify.
    WindowSight sight(kWindow, 0);
    xcb_generic_event_t error{};
    // With a base of 0, an error's response type must still not be read as a saver notify: Take
    // reports no change and the window stays seen.
    EXPECT_FALSE(sight.Take(error));
    EXPECT_TRUE(sight.Seen());
}

// The monitor's level is worth asking for only while nothing else hides the window.
TEST(WindowSightTest, TheMonitorMattersOnlyWhileNothingElseHidesTheWindow) {
    // SeenButForTheMonitor ignores the monitor's level but still counts the saver and full
    // covering, as the four checks below show.
    WindowSight sight(kWindow, kSaverFirstEvent);
    EXPECT_TRUE(sight.SeenButForTheMonitor());
    sight.TakeMonitorPower(XCB_DPMS_DPMS_MODE_OFF);
    EXPECT_TRUE(sight.SeenButForTheMonitor());
    sight.Take(Saver(XCB_SCREENSAVER_STATE_ON));
    EXPECT_FALSE(sight.SeenButForTheMonitor());
    sight.Take(Saver(XCB_SCREENSAVER_STATE_OFF));
    sight.Take(Visibility(kWindow, XCB_VISIBILITY_FULLY_OBSCURED));
    EXPECT_FALSE(sight.SeenButForTheMonitor());
}

}  // namespace
