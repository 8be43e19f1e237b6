// Starting other programs: the desktop's default handler for an address, and a program.
#pragma once

#include <string>

namespace platform {

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Opens a web address or file with the desktop's default handler; false when no handler
    // was started.
    virtual bool OpenAddress(const std::string& address) = 0;
    // Starts a program detached, with no arguments, as a normal window; false when it could
    // not be started.
    virtual bool StartProgram(const std::string& path) = 0;
    // Whether the computer is on line.
    virtual bool Online() = 0;
};

}  // namespace platform
