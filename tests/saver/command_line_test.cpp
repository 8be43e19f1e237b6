// The command line as the program understands it: the screen-saver switches, the hack's
// options with and without the locker's environment, and the settings command's name.
#include <gtest/gtest.h>

#include <map>

#include "saver/command_line.h"

namespace {

using saver::Invocation;
using saver::UnderstandCommandLine;

// One row of the command-line table.
struct Case {
    const char* what;
    std::vector<std::string> argv;
    const char* xscreensaver_window;  // nullptr: not set
    // The expected command line.
    const char* command_line;
    // Whether the hack mode is expected.
    bool hack;
    // The expected window; std::nullopt stands for the root window.
    std::optional<uint64_t> window;
    // Whether an error is expected.
    bool refused;
};

// Gives UnderstandCommandLine a lookup over a small map instead of the real environment, so no
// variable of the test process is set. The lambda holds the map by reference and is used only
// during the call.
Invocation Understand(const Case& c) {
    std::map<std::string, std::string> environment;
    if (c.xscreensaver_window != nullptr) {
        environment["XSCREENSAVER_WINDOW"] = c.xscreensaver_window;
    }
    return UnderstandCommandLine(c.argv, [&](const std::string& name) {
        auto found = environment.find(name);
        return found != environment.end() ? std::optional<std::string>(found->second)
                                          : std::nullopt;
    });
}

TEST(Invocation, TheLineAsTheHostAndTheHackModeSeeIt) {
    const std::string g = "/opt/grindle/Grindle";
    const std::optional<uint64_t> root;  // the root window
    // The rows show these rules. The words after the program's name are joined by single blanks.
    // -root, --root and -window-id select the hack mode with "/s". A -window-id wins over
    // XSCREENSAVER_WINDOW in either order, and the last one given wins. Decimal or 0x/0X hex is
    // read, with leading zeros and surrounding blanks allowed. 0, a sign, trailing text, an empty
    // value and anything above 0xFFFFFFFF (4294967295) are refused. /c, /p and /a keep priority
    // over hack switches. A program named grindle-settings with no arguments gets "/c".
    const Case cases[] = {
        {"no arguments", {g}, nullptr, "", false, root, false},
        {"not even the program's name", {}, nullptr, "", false, root, false},
        {"arguments joined by blanks", {g, "/s", "x", "y"}, nullptr, "/s x y", false, root, false},
        {"run", {g, "/s"}, nullptr, "/s", false, root, false},
        {"preview", {g, "/p", "4711"}, nullptr, "/p 4711", false, root, false},
        {"settings with parent", {g, "/c:1234"}, nullptr, "/c:1234", false, root, false},
        {"-root without the locker's window", {g, "-root"}, nullptr, "/s", true, root, false},
        {"-root with it in hex", {g, "-root"}, "0x1c00003", "/s", true, 0x1c00003, false},
        {"-root with it in decimal", {g, "-root"}, "29360131", "/s", true, 29360131, false},
        {"-root with it empty", {g, "-root"}, "", "/s", true, root, false},
        {"-root with it garbage", {g, "-root"}, "garbage", "/s", true, root, true},
        {"--root", {g, "--root"}, "77", "/s", true, 77, false},
        {"-window-id hex", {g, "-window-id", "0x2A"}, nullptr, "/s", true, 42, false},
        {"-window-id upper-case hex", {g, "-window-id", "0X2a"}, nullptr, "/s", true, 42, false},
        {"-window-id decimal", {g, "-window-id", "42"}, nullptr, "/s", true, 42, false},
        {"-window-id before -root", {g, "-window-id", "42", "-root"}, "77", "/s", true, 42, false},
        {"-root before -window-id", {g, "-root", "-window-id", "42"}, "77", "/s", true, 42, false},
        {"--window-id=", {g, "--window-id=0x10"}, nullptr, "/s", true, 16, false},
        {"--window-id with its value", {g, "--window-id", "16"}, nullptr, "/s", true, 16, false},
        {"-window-id missing", {g, "-window-id"}, nullptr, "/s", true, root, true},
        {"-window-id 0", {g, "-window-id", "0"}, nullptr, "/s", true, root, true},
        {"-window-id 0x0", {g, "-window-id", "0x0"}, nullptr, "/s", true, root, true},
        {"-window-id garbage", {g, "-window-id", "garbage"}, nullptr, "/s", true, root, true},
        {"-window-id trailing text", {g, "-window-id", "42x"}, nullptr, "/s", true, root, true},
        {"-window-id negative", {g, "-window-id", "-5"}, nullptr, "/s", true, root, true},
        {"-window-id bare 0x", {g, "-window-id", "0x"}, nullptr, "/s", true, root, true},
        {"-window-id over 32 bits",
         {g, "-window-id", "0x100000000"},
         nullptr,
         "/s",
         true,
         root,
         true},
        {"--window-id= empty", {g, "--window-id="}, nullptr, "/s", true, root, true},
        {"-window-id highest hex",
         {g, "-window-id", "0xFFFFFFFF"},
         nullptr,
         "/s",
         true,
         0xFFFFFFFF,
         false},
        {"-window-id highest decimal",
         {g, "-window-id", "4294967295"},
         nullptr,
         "/s",
         true,
         0xFFFFFFFF,
         false},
        {"-window-id decimal over 32 bits",
         {g, "-window-id", "4294967296"},
         nullptr,
         "/s",
         true,
         root,
         true},
        {"-window-id leading zeros", {g, "-window-id", "0042"}, nullptr, "/s", true, 42, false},
        {"-window-id with a sign", {g, "-window-id", "+42"}, nullptr, "/s", true, root, true},
        {"-window-id with blanks", {g, "-window-id", " 42\t"}, nullptr, "/s", true, 42, false},
        {"the last -window-id wins",
         {g, "-window-id", "1", "-window-id", "2"},
         nullptr,
         "/s",
         true,
         2,
         false},
        {"-root with the locker's window padded", {g, "-root"}, " 77 ", "/s", true, 77, false},
        {"-root does not override /c", {g, "/c", "-root"}, "77", "/c", false, root, false},
        {"nor /c after it", {g, "-root", "/C"}, "77", "/C", false, root, false},
        {"nor /p", {g, "-root", "/p", "4711"}, nullptr, "/p 4711", false, root, false},
        {"nor /a", {g, "/a", "-window-id", "garbage"}, nullptr, "/a", false, root, false},
        {"/s with -root", {g, "/s", "-root"}, "77", "/s", true, 77, false},
        {"started as grindle-settings",
         {"/usr/bin/grindle-settings"},
         nullptr,
         "/c",
         false,
         root,
         false},
        {"grindle-settings with a switch",
         {"grindle-settings", "/s"},
         nullptr,
         "/s",
         false,
         root,
         false},
        {"grindle-settings as a hack", {"grindle-settings", "-root"}, "77", "/s", true, 77, false},
    };
    // Each row checks the line, the mode and the refusal.
    for (const Case& c : cases) {
        const Invocation invocation = Understand(c);
        EXPECT_EQ(invocation.command_line, c.command_line) << c.what;
        EXPECT_EQ(invocation.hack, c.hack) << c.what;
        EXPECT_EQ(!invocation.error.empty(), c.refused) << c.what << ": " << invocation.error;
        // The window is compared only for rows that are not refused, since the table gives no
        // window for a refusal.
        if (!c.refused) {
            EXPECT_EQ(invocation.window, c.window) << c.what;
        }
    }
}

TEST(Invocation, ARefusalNamesWhatWasGiven) {
    // The error for a bad -window-id quotes the value given.
    const Invocation invocation = UnderstandCommandLine(
        {"Grindle", "-window-id", "garbage"}, [](const std::string&) { return std::nullopt; });
    EXPECT_NE(invocation.error.find("\"garbage\""), std::string::npos) << invocation.error;
    // An error from the environment names the variable. "0" is refused there too, as it is after
    // -window-id.
    const Invocation from_environment = UnderstandCommandLine(
        {"Grindle", "-root"}, [](const std::string&) { return std::optional<std::string>("0"); });
    EXPECT_NE(from_environment.error.find("XSCREENSAVER_WINDOW"), std::string::npos)
        << from_environment.error;
}

// RunsSaver goes by command_line alone. Lines starting with /c, /p or /a, in either case, after
// leading blanks, are not runs. Any other line, even an empty one, an unknown switch or plain
// text, is a run.
TEST(Invocation, OnlyTheSettingsThePreviewAndThePasswordChangeAreNotRuns) {
    // Builds an Invocation with only its command line set.
    auto line_of = [](const char* line) {
        Invocation invocation;
        invocation.command_line = line;
        return invocation;
    };
    for (const char* line : {"", "/s", "/S", "  /s", "/x", "hello", "-"}) {
        EXPECT_TRUE(line_of(line).RunsSaver()) << line;
    }
    for (const char* line : {"/c", " /C:12", "/p 4711", "/P", "/a", "\t/A 1"}) {
        EXPECT_FALSE(line_of(line).RunsSaver()) << line;
    }
}

}  // namespace
