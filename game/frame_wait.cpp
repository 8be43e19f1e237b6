#include "game/frame_wait.h"

namespace game {

void WaitUntilTick(platform::Clock& clock, platform::EventLoop& events, int32_t target) {
    events.ProcessPendingEvents();
    for (int32_t now = clock.Milliseconds(); now < target && !events.ProcessEnding();
         now = clock.Milliseconds()) {
        events.WaitForEvents(target - now);
        events.ProcessPendingEvents();
    }
}

}  // namespace game
