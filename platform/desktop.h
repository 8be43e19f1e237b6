// The desktop around a run: the pointer, messages to the user, the run marker, and the
// desktop's own state while a screen saver runs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Desktop {
  public:
    virtual ~Desktop() = default;
    // Moves the pointer's display counter one step and returns its new value; the pointer
    // shows while the counter is 0 or more.
    virtual int32_t ShowPointer(bool show) = 0;
    // Shows a message and waits until the user has read it.
    virtual void ShowMessage(const std::string& text, const std::string& title, bool warning) = 0;

    // Whether another instance of this program already runs a screen saver. The first caller
    // holds the run marker from then on, until the process ends.
    virtual bool AnotherRunHoldsTheMarker() = 0;

    // The desktop in screen-saver state while the run's window `window` shows, and given back
    // after it. Where the system asks for a password to end a run, it asks in EndOfRunAllowed:
    // false means the run goes on. Nothing to do on a desktop that locks the screen itself.
    virtual void EnterRunState(int64_t /*window*/) {}
    virtual bool EndOfRunAllowed(int64_t /*window*/) { return true; }
    virtual void LeaveRunState(int64_t /*window*/) {}
    // The system's dialog that changes the screen saver's password, over `window`.
    virtual void ChangePassword(int64_t /*window*/) {}
};

}  // namespace platform
