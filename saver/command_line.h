// How the program was started: the command line the saver dispatches on, and whether it plays
// as a screen locker's hack ("-root", "-window-id ID") and in which window. No window system
// is needed to understand it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace saver {

struct Invocation {
    std::string command_line;        // for the saver: the arguments joined by blanks
    bool hack = false;               // started as a hack by a screen locker
    std::optional<uint64_t> window;  // the hack's window; none: the root window
    std::string error;               // not empty: the line cannot be used; refuse with this

    // Whether the line runs the saver (a hack does too): anything but "/c", "/p" and "/a".
    bool RunsSaver() const;
};

// Understands `argv` (the program's name first). The hack's options are taken out of the line
// wherever they stand; "/c", "/p" and "/a" keep their meaning next to them. Started as
// "grindle-settings" without arguments, the program opens the settings.
Invocation UnderstandCommandLine(
    const std::vector<std::string>& argv,
    const platform::EnvironmentLookup& environment = platform::ProcessEnvironment);

// A window number as a screen locker writes it, decimal or hexadecimal with "0x"; nothing
// when the text is not one or names no window (0, or more than 32 bits).
std::optional<uint64_t> WindowNumber(const std::string& text);

}  // namespace saver
