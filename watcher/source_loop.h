// What an idle source needs from the watcher's event loop: a way to report, to be woken when
// its connection has something to read, and a timer.
#pragma once

#include <chrono>
#include <functional>

#include "watcher/idle_watch.h"

namespace watcher {

class SourceLoop {
  public:
    virtual ~SourceLoop() = default;
    // Queues `happening` for the watcher.
    virtual void Report(Happening happening) = 0;
    // Runs `action` each time `descriptor` can be read (or has been closed by the other end),
    // until it returns false.
    virtual void WhenReadable(int descriptor, std::function<bool()> action) = 0;
    // Runs `action` once after `delay`, in place of what an earlier call set up.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}  // namespace watcher
