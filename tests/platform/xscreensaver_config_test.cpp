// Adding Grindle to ~/.xscreensaver: the edit of the text, the file, the command chosen.
#include "platform/xscreensaver_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

namespace xss = platform::xscreensaver;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

const std::string kEntry = "\t\t\"Grindle\"  grindle -root\t\t    \\n\\\n";

// A ~/.xscreensaver as XScreenSaver's settings write it, cut short.
const std::string kHead =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "textProgram:\tfortune\t\\\n"
    "  -s\n"
    "programs:\t\t\t\t\t\t\t      \\\n";
const std::string kList =
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix -root -solid\t\t    \\n\n";
const std::string kTail = "\n\npointerHysteresis: 10\n";

std::string Crlf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return result;
}

TEST(XScreenSaverConfig, AddsTheEntryOnceKeepingEveryOtherByte) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // empty: unchanged
    };
    const std::string defaults = "\t\\\n\t\tmaze --root\t\\n\\\n\t\tqix --root\t\\n";
    const Case cases[] = {
        {"the list as XScreenSaver writes it", kHead + kList + kTail,
         kHead + kEntry + kList + kTail},
        {"there already, labelled", kHead + "  \"Grindle\" grindle -root \\n\\\n" + kList, ""},
        {"there already, switched off, by its full path",
         kHead + "-  /home/u/.local/bin/grindle -root \\n\\\n" + kList, ""},
        {"there already, as a GL hack under its program's name",
         kHead + "GL: /usr/lib/grindle/Grindle -root \\n\\\n" + kList, ""},
        {"a similar name is another hack", kHead + "grindlestone -root \\n\n",
         kHead + kEntry + "grindlestone -root \\n\n"},
        {"a commented-out line does not count", "# programs: grindle -root\n" + kHead + kList,
         "# programs: grindle -root\n" + kHead + kEntry + kList},
        {"a value on the colon's line", "programs: maze -root\n",
         "programs:\\\n" + kEntry + " maze -root\n"},
        {"an empty list", "a: 1\nprograms:\nb: 2\n", "a: 1\nprograms:\\\n" + kEntry + "\nb: 2\n"},
        {"no list: the defaults with ours first", "timeout: 0:05:00",
         "timeout: 0:05:00\nprograms:\t\\\n" + kEntry +
             "\t\tmaze --root\t\\n\\\n\t\tqix "
             "--root\t\\n\n"},
        {"a list's continuation is not a list",
         "textProgram: fortune \\\nprograms: grindle -root\n",
         "textProgram: fortune \\\nprograms: grindle -root\nprograms:\t\\\n" + kEntry +
             "\t\tmaze --root\t\\n\\\n\t\tqix --root\t\\n\n"},
        // A file with CRLF line ends keeps them, on the added lines too, and its continuation
        // lines are seen past the "\r".
        {"CRLF line ends", Crlf(kHead + kList + kTail), Crlf(kHead + kEntry + kList + kTail)},
        {"CRLF, there already", Crlf(kHead + "  \"Grindle\" grindle -root \\n\\\n" + kList), ""},
        {"CRLF, a value on the colon's line", "programs: maze -root\r\n",
         "programs:\\\r\n" + Crlf(kEntry) + " maze -root\r\n"},
        {"CRLF, no list: the defaults in CRLF too", "timeout: 0:05:00\r\n",
         "timeout: 0:05:00\r\nprograms:\t\\\r\n" + Crlf(kEntry) +
             "\t\tmaze --root\t\\n\\\r\n\t\tqix --root\t\\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string once = xss::WithHackEntry(c.text, "Grindle", "grindle -root", defaults);
        EXPECT_EQ(once, c.expected.empty() ? c.text : c.expected);
        EXPECT_TRUE(xss::ProgramsNameHack(xss::ProgramsValue(once), "grindle"));
        EXPECT_EQ(xss::WithHackEntry(once, "Grindle", "grindle -root", defaults), once);
    }
}

TEST(XScreenSaverConfig, ReadsTheDefaultListOfTheAppDefaults) {
    const std::string app_defaults =
        "! comment\n*programs:\t\\\n\t\tmaze --root\t\\n\\\n"
        "- GL: \t\tsuperquadrics --root\t\\n\n\n*other: 1\n";
    EXPECT_EQ(xss::ProgramsValue(app_defaults),
              "\t\\\n\t\tmaze --root\t\\n\\\n- GL: \t\tsuperquadrics --root\t\\n");
    EXPECT_TRUE(xss::ProgramsNameHack(xss::ProgramsValue(app_defaults), "superquadrics"));
    EXPECT_FALSE(xss::ProgramsNameHack(xss::ProgramsValue(app_defaults), "grindle"));
    EXPECT_EQ(xss::ProgramsValue("*other: 1\n"), "");
}

TEST(XScreenSaverConfig, MakesTheFileFromTheDefaultsThenLeavesItAlone) {
    TempFolder folder;
    const std::string defaults = folder.File("XScreenSaver");
    WriteWholeFile(defaults, "*programs:\t\\\n\t\tmaze --root\t\\n\n");
    const std::string path = folder.File("home.xscreensaver");
    std::string error;

    ASSERT_EQ(xss::AddHack(path, "Grindle", "grindle -root", defaults, error), xss::Outcome::kAdded)
        << error;
    const std::string made = ReadWholeFile(path);
    EXPECT_EQ(made.substr(made.find("programs:")),
              "programs:\t\\\n" + kEntry + "\t\tmaze --root\t\\n\n");
    EXPECT_EQ(made.front(), '#');

    EXPECT_EQ(xss::AddHack(path, "Grindle", "grindle -root", defaults, error),
              xss::Outcome::kAlreadyThere);
    EXPECT_EQ(ReadWholeFile(path), made);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind
}

TEST(XScreenSaverConfig, ReplacesALinkedFileKeepingItsModeAndTheLink) {
    TempFolder folder;
    const std::string real = folder.File("dotfiles.xscreensaver");
    WriteWholeFile(real, kHead + kList);
    ::chmod(real.c_str(), 0600);
    const std::string link = folder.File("link.xscreensaver");
    std::filesystem::create_symlink(real, link);
    std::string error;

    ASSERT_EQ(xss::AddHack(link, "Grindle", "grindle -root", folder.File("none"), error),
              xss::Outcome::kAdded)
        << error;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), kHead + kEntry + kList);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(XScreenSaverConfig, FailsWithAReasonWhereTheFileCannotBeWritten) {
    std::string error;
    EXPECT_EQ(xss::AddHack("/nonexistent-folder/.xscreensaver", "Grindle", "grindle -root",
                           "/nonexistent", error),
              xss::Outcome::kFailed);
    EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos);
}

TEST(XScreenSaverConfig, NamesTheCommandXScreenSaverFinds) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path root = folder.path();
    fs::create_directories(root / "lib/grindle");
    fs::create_directories(root / "hacks");
    fs::create_directories(root / "bin");
    const fs::path program = root / "lib/grindle/Grindle";
    WriteWholeFile(program, "");

    // Not installed anywhere: the program itself.
    EXPECT_EQ(xss::HackCommandFor(program.string(), (root / "hacks").string()),
              fs::canonical(program).string() + " -root");
    // Installed with its commands: the "grindle" command beside it.
    fs::create_symlink("../lib/grindle/Grindle", root / "bin/grindle");
    EXPECT_EQ(xss::HackCommandFor((root / "bin/grindle").string(), (root / "hacks").string()),
              fs::canonical(root).string() + "/bin/grindle -root");
    // In XScreenSaver's folder of hacks: the bare name, as XScreenSaver's own hacks are listed.
    fs::create_symlink("../lib/grindle/Grindle", root / "hacks/grindle");
    EXPECT_EQ(xss::HackCommandFor(program.string(), (root / "hacks").string()), "grindle -root");
}

TEST(XScreenSaverConfig, ComparesEntriesByTheProgramsWholePath) {
    struct Case {
        const char* what;
        std::string programs;
        std::string command;
        bool added;
    };
    const Case cases[] = {
        {"ours in a folder with a blank: the list's maze is another hack", "  maze -root \\n\n",
         "'/opt/maze games/grindle' -root", true},
        {"ours there already, quoted",
         "  \"Grindle\"  '/opt/maze games/grindle' -root \\n\\\n"
         "  maze -root \\n\n",
         "'/opt/maze games/grindle' -root", false},
        {"ours there already, in double quotes", "  \"G\" \"/opt/maze games/Grindle\" -root \\n\n",
         "'/opt/maze games/grindle' -root", false},
        {"another hack in a folder named like ours", "  '/opt/grindle games/maze' -root \\n\n",
         "grindle -root", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "programs: \\\n" + c.programs;
        const std::string once = xss::WithHackEntry(text, "Grindle", c.command, "");
        EXPECT_EQ(once != text, c.added);
        EXPECT_TRUE(xss::ProgramsNameHack(xss::ProgramsValue(once), "grindle"));
        EXPECT_EQ(xss::WithHackEntry(once, "Grindle", c.command, ""), once);
    }
}

// What /bin/sh makes of a command: its words, one a line.
std::string ShellWords(const std::string& command) {
    FILE* shell = ::popen(("set -- " + command + "; printf '%s\\n' \"$@\"").c_str(), "r");
    std::string words;
    char buffer[512];
    size_t got = 0;
    while (shell != nullptr && (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0) {
        words.append(buffer, got);
    }
    if (shell != nullptr) {
        ::pclose(shell);
    }
    return words;
}

TEST(XScreenSaverConfig, QuotesTheCommandSoTheShellGetsTheWholePath) {
    namespace fs = std::filesystem;
    for (const std::string folder_name : {"maze games", "it's", "$HOME `id` *", "tab\there"}) {
        SCOPED_TRACE(folder_name);
        TempFolder folder;
        const fs::path root = fs::path(folder.path()) / folder_name;
        fs::create_directories(root / "lib/grindle");
        fs::create_directories(root / "bin");
        const fs::path program = root / "lib/grindle/Grindle";
        WriteWholeFile(program, "");

        const std::string alone = xss::HackCommandFor(program.string(), folder.File("hacks"));
        EXPECT_EQ(ShellWords(alone), fs::canonical(program).string() + "\n-root\n");
        fs::create_symlink("../lib/grindle/Grindle", root / "bin/grindle");
        const std::string beside = xss::HackCommandFor(program.string(), folder.File("hacks"));
        EXPECT_EQ(ShellWords(beside), fs::canonical(root).string() + "/bin/grindle\n-root\n");

        // Written to the file and read back, the entry is found again by its program.
        const std::string once = xss::WithHackEntry(kHead + kList, "Grindle", beside, "");
        EXPECT_NE(once, kHead + kList);
        EXPECT_EQ(xss::WithHackEntry(once, "Grindle", beside, ""), once);
    }
}

}  // namespace
