// The clock and the event loop every part of a run waits in.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the process started, from a monotonic clock.
    virtual int32_t Milliseconds() = 0;
    // Seconds since local midnight, with a fraction (the clock the game seeds its random
    // numbers from and times mouse moves with).
    virtual double SecondsSinceMidnight() = 0;
};

class EventLoop {
  public:
    virtual ~EventLoop() = default;
    // Runs the window events that are pending, then returns.
    virtual void ProcessPendingEvents() {}
    // Sleeps until a window event arrives or `milliseconds` have passed (events that arrive
    // may run here already).
    virtual void WaitForEvents(int32_t /*milliseconds*/) {}
    // WaitForEvents, then ProcessPendingEvents: a loop that can sleep and run what woke it in
    // one pass does both at once.
    virtual void WaitForAndProcessEvents(int32_t milliseconds) {
        WaitForEvents(milliseconds);
        ProcessPendingEvents();
    }
    // Ends the process in order: the event loop is told to stop and every caller returns.
    virtual void EndProcess() = 0;
    virtual bool ProcessEnding() = 0;
};

}  // namespace platform
