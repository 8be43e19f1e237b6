// The frame loop's wait: the window's events keep flowing while the game sleeps until the
// next frame is due.
#pragma once

#include <cstdint>

#include "platform/event_loop.h"

namespace game {

// Sleeps until `clock` reaches `target` (or the process ends), running events as they come;
// the pending events run at least once, also when `target` has passed.
void WaitUntilTick(platform::Clock& clock, platform::EventLoop& events, int32_t target);

}  // namespace game
