// The command line as the saver and the hack mode see it: the arguments, the hack's options
// and the name the program was started by.
#include "saver/command_line.h"

#include <cctype>
#include <limits>

#include "conversions/conversions.h"

namespace saver {

namespace {

// Strips only blanks and tabs from both ends. A text of nothing but those gives "", so the substr
// below never sees npos.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The mode as the saver chooses it: the first two characters of the trimmed, upper-cased line.
std::string ModeOf(const std::string& command_line) {
    // An empty or all-blank line gives an empty mode, which RunsSaver counts as a saver run.
    return conv::UCase(conv::Trim(command_line)).substr(0, 2);
}

std::string Refusal(const std::string& source, const std::string& text) {
    return "Grindle: " + source + " \"" + text +
           "\" is not a window: give the number of an existing window, in decimal or in "
           "hexadecimal with 0x.";
}

}  // namespace

bool Invocation::RunsSaver() const {
    const std::string mode = ModeOf(command_line);
    // Any mode other than these three runs the saver, including the empty mode and "/S".
    return mode != "/C" && mode != "/P" && mode != "/A";
}

// For example, "0x1A" gives 26. "0x" alone is at most two characters, so it is read as decimal and
// fails on 'x'.
std::optional<uint64_t> WindowNumber(const std::string& text) {
    const std::string number = Trimmed(text);
    const bool hex =
        number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X');
    const std::string digits = hex ? number.substr(2) : number;
    // Leading zeros count towards the 16 characters, so a longer text is refused even if its value
    // is small.
    if (digits.empty() || digits.size() > 16) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : digits) {
        const bool ok = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                            : std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok) {
            return std::nullopt;
        }
        // Reached only for valid digits, so a letter here is always a hex letter a to f.
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after every digit, so the value stays at most 2^32-1 before the next multiply by
        // 16 or 10, and the uint64_t never wraps.
        if (value > std::numeric_limits<uint32_t>::max()) {
            return std::nullopt;  // X window numbers have 32 bits
        }
    }
    // Zero is refused in both bases, so "0" and "0x0" both name no window.
    if (value == 0) {
        return std::nullopt;
    }
    return value;
}

Invocation UnderstandCommandLine(const std::vector<std::string>& argv,
                                 const platform::EnvironmentLookup& environment) {
    Invocation invocation;
    const std::string program = argv.empty() ? "" : argv[0];
    // With no slash, npos + 1 wraps to 0 and the whole program path is the name.
    const std::string name = program.substr(program.find_last_of('/') + 1);
    bool root = false;
    std::optional<std::string> window_text;  // as given to -window-id
    bool window_missing = false;
    std::vector<std::string> rest;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& arg = argv[i];
        if (arg == "-root" || arg == "--root") {
            root = true;
        } else if (arg == "-window-id" || arg == "--window-id") {
            if (i + 1 < argv.size()) {
                // The next argument is taken as the number even if it looks like an option. A
                // later -window-id overrides an earlier one.
                window_text = argv[++i];
            } else {
                window_missing = true;
            }
        } else if (arg.rfind("--window-id=", 0) == 0) {
            // 12 is the length of "--window-id=".
            window_text = arg.substr(12);
        } else {
            rest.push_back(arg);
        }
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        invocation.command_line += (i > 0 ? " " : "") + rest[i];
    }
    // This applies only when there are no arguments at all after the program name.
    if (name == "grindle-settings" && argv.size() <= 1) {
        invocation.command_line = "/c";
    }
    const bool hack_options = root || window_text || window_missing;
    if (!hack_options || !invocation.RunsSaver()) {
        return invocation;  // the settings, the preview and the password change win
    }
    invocation.hack = true;
    // A hack always runs as "/s", and the other arguments are dropped.
    invocation.command_line = "/s";
    // The order decides the source: a missing value beats any given text, and a given option beats
    // the environment.
    if (window_missing) {
        invocation.error = "Grindle: -window-id needs the number of the window to play in.";
    } else if (window_text) {
        invocation.window = WindowNumber(*window_text);
        if (!invocation.window) {
            invocation.error = Refusal("the window id", *window_text);
        }
    } else if (const std::optional<std::string> given = environment("XSCREENSAVER_WINDOW");
               given && !Trimmed(*given).empty()) {
        invocation.window = WindowNumber(*given);
        if (!invocation.window) {
            invocation.error = Refusal("$XSCREENSAVER_WINDOW", *given);
        }
    }
    return invocation;
}

}  // namespace saver
