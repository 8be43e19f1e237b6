#include "game/frame_wait.h"

namespace game {

void WaitUntilTick(platform::Clock& clock, platform::EventLoop& events, int32_t target) {
    int32_t now = clock.Milliseconds();
    if (now >= target) {
        events.ProcessPendingEvents();  // a late frame still hears its input
        return;
    }
    // Events pending now end the first wait at once and run in it.
    for (; now < target && !events.ProcessEnding(); now = clock.Milliseconds()) {
        events.WaitForAndProcessEvents(target - now);
    }
}

}  // namespace game
