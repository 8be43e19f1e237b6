// The frame loop's wait: the window's events keep flowing while the game sleeps until the
// next frame is due.
#pragma once

#include <cstdint>

#include "platform/event_loop.h"

namespace game {

// Runs the pending events at least once, then until `clock` reaches `target` (or the process
// ends), sleeping in between.
void WaitUntilTick(platform::Clock& clock, platform::EventLoop& events, int32_t target);

}  // namespace game
