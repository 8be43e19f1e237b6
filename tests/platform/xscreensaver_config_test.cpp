// Adding Grindle to ~/.xscreensaver: the edit of the text, the file, the command chosen.
#include "platform/x11/xscreensaver_config.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace xss = platform::xscreensaver;
using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

// The entry WithHackEntry is expected to add. It is a quoted label, then the command, then the
// "\n" and backslash that carry the programs value on to the next line. The expected texts below
// always put it on the line right after "programs:".
const std::string kEntry = "\t\t\"Grindle\"  grindle -root\t\t    \\n\\\n";

// A ~/.xscreensaver as XScreenSaver's settings write it, cut short.
const std::string kHead =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "textProgram:\tfortune\t\\\n"
    "  -s\n"
    "programs:\t\t\t\t\t\t\t      \\\n";
// Three entries, the last with no trailing backslash, so it ends the value. They cover a plain
// entry, one switched off with "-" and marked "GL:", and one with a quoted label.
const std::string kList =
    "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
    "  \"Qix (solid)\" \tqix -root -solid\t\t    \\n\n";
// Lines after the list, so each case also checks that what follows the value is kept byte for
// byte.
const std::string kTail = "\n\npointerHysteresis: 10\n";

// Turns each "\n" into "\r\n", continuations included. For example, "a\\\nb" becomes "a\\\r\nb",
// so a backslash then sits before "\r" rather than before "\n".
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
    // The list used when the text has none. The "no list" cases expect "programs:" followed by
    // this value, with kEntry spliced in after its first line "\t\\\n" and a "\n" added at the
    // end.
    const std::string defaults = "\t\\\n\t\tmaze --root\t\\n\\\n\t\tqix --root\t\\n";
    // An empty expected text means the call must give back its input unchanged. These cases show
    // that an entry is found by its program alone: whatever its label, a leading "-" or "GL:", or
    // the folder of the program. Per the test, "/usr/lib/grindle/Grindle" counts as grindle. A
    // longer name such as grindlestone does not count, nor does a "#" line. A "programs:" that
    // continues another value is not the list either.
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
    // Each case is checked three ways: the text made, that the entry is then found, and that a
    // second call changes nothing.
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
    // The value starts right after the colon of "*programs:", runs on over backslash-newline
    // lines, and stops at the first newline with no backslash before it; that newline is left out.
    // The "!" line and "*other" are not part of it.
    EXPECT_EQ(xss::ProgramsValue(app_defaults),
              "\t\\\n\t\tmaze --root\t\\n\\\n- GL: \t\tsuperquadrics --root\t\\n");
    // A "- GL:" entry, switched off, still names its hack.
    EXPECT_TRUE(xss::ProgramsNameHack(xss::ProgramsValue(app_defaults), "superquadrics"));
    EXPECT_FALSE(xss::ProgramsNameHack(xss::ProgramsValue(app_defaults), "grindle"));
    // With no programs resource the value is empty.
    EXPECT_EQ(xss::ProgramsValue("*other: 1\n"), "");
}

// With no file at the path, AddHack makes one from the defaults file. The second call must find
// the entry and leave the file as it is.
TEST(XScreenSaverConfig, MakesTheFileFromTheDefaultsThenLeavesItAlone) {
    TempFolder folder;
    const std::string defaults = folder.File("XScreenSaver");
    WriteWholeFile(defaults, "*programs:\t\\\n\t\tmaze --root\t\\n\n");
    const std::string path = folder.File("home.xscreensaver");
    std::string error;

    ASSERT_EQ(xss::AddHack(path, "Grindle", "grindle -root", defaults, error), xss::Outcome::kAdded)
        << error;
    const std::string made = ReadWholeFile(path);
    // The defaults' "*programs:" appears in the made file as "programs:", with kEntry first in the
    // list.
    EXPECT_EQ(made.substr(made.find("programs:")),
              "programs:\t\\\n" + kEntry + "\t\tmaze --root\t\\n\n");
    // The made file opens with a "#" line.
    EXPECT_EQ(made.front(), '#');

    EXPECT_EQ(xss::AddHack(path, "Grindle", "grindle -root", defaults, error),
              xss::Outcome::kAlreadyThere);
    EXPECT_EQ(ReadWholeFile(path), made);
    // Only the defaults and the made file are in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left behind
}

// Called through a symbolic link, AddHack must write the link's target. The link stays a link, the
// target keeps mode 0600, and only the two names remain in the folder.
TEST(XScreenSaverConfig, ReplacesALinkedFileKeepingItsModeAndTheLink) {
    TempFolder folder;
    const std::string real = folder.File("dotfiles.xscreensaver");
    WriteWholeFile(real, kHead + kList);
    ::chmod(real.c_str(), 0600);
    const std::string link = folder.File("link.xscreensaver");
    std::filesystem::create_symlink(real, link);
    std::string error;

    // The defaults path does not exist; it is never needed, since the file already has a list.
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

// When the folder does not exist, the call fails and its error names that folder.
TEST(XScreenSaverConfig, FailsWithAReasonWhereTheFileCannotBeWritten) {
    std::string error;
    EXPECT_EQ(xss::AddHack("/nonexistent-folder/.xscreensaver", "Grindle", "grindle -root",
                           "/nonexistent", error),
              xss::Outcome::kFailed);
    EXPECT_NE(error.find("/nonexistent-folder"), std::string::npos);
}

// HackCommandFor picks the command XScreenSaver should run. If nothing else applies, it is the
// program's canonical path. If a "grindle" beside the program's lib folder leads to it, that name
// is used. If a "grindle" in the hacks folder leads to the program, the bare name is used.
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
    // The link's own path is kept, not the path it leads to; only the folders above it are
    // compared in canonical form.
    EXPECT_EQ(xss::HackCommandFor((root / "bin/grindle").string(), (root / "hacks").string()),
              fs::canonical(root).string() + "/bin/grindle -root");
    // In XScreenSaver's folder of hacks: the bare name, as XScreenSaver's own hacks are listed.
    fs::create_symlink("../lib/grindle/Grindle", root / "hacks/grindle");
    // The program itself is passed here, not the link, so the hacks folder is searched for a
    // "grindle" that leads to it.
    EXPECT_EQ(xss::HackCommandFor(program.string(), (root / "hacks").string()), "grindle -root");
}

// An entry matches only if its program's whole path, quotes of either kind taken off, is ours. In
// the third case, "Grindle" against "grindle" still matches.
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
        // The list opens with a line holding only a blank and a backslash. No defaults are given,
        // since the text already has a list.
        const std::string text = "programs: \\\n" + c.programs;
        const std::string once = xss::WithHackEntry(text, "Grindle", c.command, "");
        // Whether the entry was added is judged by whether the text changed.
        EXPECT_EQ(once != text, c.added);
        EXPECT_TRUE(xss::ProgramsNameHack(xss::ProgramsValue(once), "grindle"));
        EXPECT_EQ(xss::WithHackEntry(once, "Grindle", c.command, ""), once);
    }
}

// What /bin/sh makes of a command: its words, one a line.
std::string ShellWords(const std::string& command) {
    // "set --" makes the command's words the shell's arguments, and printf writes each on its own
    // line. Any word split by a blank or expanded by the shell would show up as more lines or
    // changed text.
    FILE* shell = ::popen(("set -- " + command + "; printf '%s\\n' \"$@\"").c_str(), "r");
    std::string words;
    char buffer[512];
    size_t got = 0;
    // If popen fails, the result is empty, and the caller's comparison then fails.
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
    // Folder names holding a blank, a single quote, "$", backticks, "*" and a tab. Each must reach
    // the shell as part of one word, unexpanded.
    for (const std::string folder_name : {"maze games", "it's", "$HOME `id` *", "tab\there"}) {
        SCOPED_TRACE(folder_name);
        TempFolder folder;
        const fs::path root = fs::path(folder.path()) / folder_name;
        fs::create_directories(root / "lib/grindle");
        fs::create_directories(root / "bin");
        const fs::path program = root / "lib/grindle/Grindle";
        WriteWholeFile(program, "");

        const std::string alone = xss::HackCommandFor(program.string(), folder.File("hacks"));
        // Exactly two words: the program's canonical path and "-root".
        EXPECT_EQ(ShellWords(alone), fs::canonical(program).string() + "\n-root\n");
        fs::create_symlink("../lib/grindle/Grindle", root / "bin/grindle");
        const std::string beside = xss::HackCommandFor(program.string(), folder.File("hacks"));
        EXPECT_EQ(ShellWords(beside), fs::canonical(root).string() + "/bin/grindle\n-root\n");

        // Written to the file and read back, the entry is found again by its program.
        const std::string once = xss::WithHackEntry(kHead + kList, "Grindle", beside, "");
        // kList lacks the entry, so the first call must change the text.
        EXPECT_NE(once, kHead + kList);
        // The second call must find the quoted path it wrote and leave the text alone.
        EXPECT_EQ(xss::WithHackEntry(once, "Grindle", beside, ""), once);
    }
}

TEST(XScreenSaverConfig, RefusesACommandThatWouldBreakTheFilesLine) {
    TempFolder folder;
    const std::string path = folder.File("home.xscreensaver");
    WriteWholeFile(path, kHead + kList);
    // A newline in the command would end the programs line part-way. A backslash would be read by
    // the file's own continuation rules. AddHack must refuse both, name the path, and leave the
    // file unchanged.
    for (const char* command : {"/opt/a\nb/grindle -root", "/opt/a\\b/grindle -root"}) {
        std::string error;
        EXPECT_EQ(xss::AddHack(path, "Grindle", command, folder.File("none"), error),
                  xss::Outcome::kFailed);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(ReadWholeFile(path), kHead + kList);
    }
}

// Each entry of a folder with its kind, owner, mode, inode, size and time, and the text of the
// regular files and links: what must not change when a file is refused.
std::string Snapshot(const std::string& folder) {
    std::ostringstream out;
    // Names are gathered into a set so they come out sorted, whatever order the directory is read
    // in.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().string());
    }
    for (const std::string& name : names) {
        struct stat info {};
        ::lstat(name.c_str(), &info);
        // The inode and the time reveal a file that was replaced or rewritten with the same text;
        // the listing of names reveals a leftover temporary file.
        out << name << " " << std::oct << info.st_mode << std::dec << " " << info.st_uid << " "
            << info.st_ino << " " << info.st_size << " " << info.st_mtim.tv_sec << "."
            << info.st_mtim.tv_nsec << "\n";
        if (S_ISLNK(info.st_mode)) {
            out << std::filesystem::read_symlink(name).string() << "\n";
        } else if (S_ISREG(info.st_mode)) {
            out << ReadWholeFile(name) << "\n";
        }
    }
    return out.str();
}

struct ChildRun {
    int status = 0;      // as waitpid gives it
    std::string errors;  // what it wrote to standard error
    // Wall time from the fork to the child's end, measured by the parent.
    double seconds = 0;
};

// Runs `body` in a child process, so that a hang or a crash fails the test instead of taking
// the suite down: a timer ends it after 10 s, and a bound on its memory stops a read without
// end early (but not under the address sanitizer, whose shadow memory needs more).
ChildRun InChild(const std::function<int()>& body) {
    int pipe_fds[2];
    // The pipe carries the child's standard error back to the parent.
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
#ifndef __SANITIZE_ADDRESS__
        // 1 << 30 bytes, that is 1 GiB of address space.
        const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        ::alarm(10);
        ::_exit(body());
    }
    ::close(pipe_fds[1]);
    ChildRun run;
    char buffer[512];
    ssize_t got = 0;
    // The pipe is read to its end before waitpid, so a child writing much to a full pipe cannot
    // block while the parent waits.
    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        run.errors.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipe_fds[0]);
    ::waitpid(pid, &run.status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// A hostile or careless ~/.xscreensaver: `make` makes it in the home folder (answering a
// descriptor the test keeps open while the command runs, or -1), and the refusal must give
// `reason`.
struct HostileFile {
    // Used as the test's name, both in the generated test names and in PrintTo.
    const char* name;
    // Returns a descriptor to keep open for the whole run, or -1.
    std::function<int(const std::string& home)> make;
    // Text the one-line error must contain.
    const char* reason;
    // Set for cases that need chown to another user, which only root may do.
    bool needs_root;
};

// Lets gtest show a case by its name instead of its bytes.
void PrintTo(const HostileFile& file, std::ostream* out) {
    *out << file.name;
}

class HostileFileTest : public testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, IsRefusedWithAReasonAndLeftUntouched) {
    const HostileFile& file = GetParam();
    if (file.needs_root && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user takes root";
    }
    TempFolder home;
    const std::string path = home.path() + "/.xscreensaver";
    // The file is made before the snapshot, so the snapshot records it as it must stay.
    const int held = file.make(home.path());
    const std::string before = Snapshot(home.path());

    const ChildRun run = InChild([&] {
        ::setenv("HOME", home.path().c_str(), 1);
        // HOME is set only in the child, so the file looked for is the one in the temporary home.
        return xss::AddRunningProgramToUserFile();
    });
    // The descriptor is closed only after the child has ended, so a lock taken on it lasts the
    // whole run.
    if (held >= 0) {
        ::close(held);
    }

    // A child ended by the 10 s alarm, or by a crash, fails here.
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.errors.find("grindle-settings: "), 0u) << run.errors;
    // The only newline is the last character, so the message is one line.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    EXPECT_NE(run.errors.find(path), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(file.reason), std::string::npos) << run.errors;
    // Kept well under the 10 s alarm: a wait that blocks or only gives up late fails here.
    EXPECT_LT(run.seconds, 5.0);
    EXPECT_EQ(Snapshot(home.path()), before);
}

// For a `make` that holds nothing open: checks the call that made the file, answers -1.
int Made(int result) {
    EXPECT_EQ(result, 0) << std::strerror(errno);
    return -1;
}

// A user id other than root's 0, given to the file or folder when the test runs as root.
const uid_t kOtherUser = 65534;

INSTANTIATE_TEST_SUITE_P(
    XScreenSaverConfig, HostileFileTest,
    testing::Values(
        HostileFile{"Folder",
                    [](const std::string& home) {
                        return Made(::mkdir((home + "/.xscreensaver").c_str(), 0700));
                    },
                    "it is a folder", false},
        // Opening a pipe for reading waits for a writer, for ever.
        HostileFile{"Fifo",
                    [](const std::string& home) {
                        // Made in place of the file, a pipe must be refused before it is opened.
                        return Made(::mkfifo((home + "/.xscreensaver").c_str(), 0600));
                    },
                    "not a regular file", false},
        // A device read without end.
        HostileFile{"LinkToDevZero",
                    [](const std::string& home) {
                        // Leads to a device that yields bytes without end; it must be refused as
                        // not a regular file.
                        return Made(::symlink("/dev/zero", (home + "/.xscreensaver").c_str()));
                    },
                    "not a regular file", false},
        HostileFile{"LinkToNothing",
                    [](const std::string& home) {
                        // A relative link to a name that does not exist in the home folder.
                        return Made(::symlink("nowhere", (home + "/.xscreensaver").c_str()));
                    },
                    "link to a missing file", false},
        HostileFile{"LargerThan1MiB",
                    [](const std::string& home) {
                        // 1 << 20 is 1048576 "!" bytes, plus the header and list, so the file
                        // passes 1 MiB.
                        WriteWholeFile(home + "/.xscreensaver",
                                       kHead + kList + std::string(1 << 20, '!') + "\n");
                        return -1;
                    },
                    "larger than 1 MiB", false},
        HostileFile{"ReadOnly",
                    [](const std::string& home) {
                        WriteWholeFile(home + "/.xscreensaver", kHead + kList);
                        // The case runs as root too, and is expected to be refused either way.
                        return Made(::chmod((home + "/.xscreensaver").c_str(), 0444));
                    },
                    "read-only", false},
        // Run as root with the user's HOME: the user's file must not become root's.
        HostileFile{"AnotherUsersFile",
                    [](const std::string& home) {
                        WriteWholeFile(home + "/.xscreensaver", kHead + kList);
                        return Made(
                            ::chown((home + "/.xscreensaver").c_str(), kOtherUser, kOtherUser));
                    },
                    "belongs to", true},
        HostileFile{"AnotherUsersFolder",
                    [](const std::string& home) {
                        // Here the home folder itself, not the file, belongs to the other user.
                        return Made(::chown(home.c_str(), kOtherUser, kOtherUser));
                    },
                    "belongs to", true},
        // Another writer of ours holds the file for longer than the wait.
        HostileFile{"HeldByAnotherWriter",
                    [](const std::string& home) {
                        WriteWholeFile(home + "/.xscreensaver", kHead + kList);
                        const int fd = ::open((home + "/.xscreensaver").c_str(), O_RDONLY);
                        // The lock belongs to this open descriptor; it is returned so it stays
                        // held until the child has ended.
                        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
                        return fd;
                    },
                    "another grindle-settings is editing it", false}),
    [](const testing::TestParamInfo<HostileFile>& param_info) {
        return std::string(param_info.param.name);
    });

TEST(XScreenSaverConfig, AKilledOrFailedWriteLeavesNothingBehind) {
    struct Case {
        const char* what;
        // The handler set for SIGXFSZ: SIG_DFL or SIG_IGN.
        void (*on_too_large)(int);
    };
    // The file size limit stops the write of the new file half-way: by default the signal kills
    // the process; ignored, the write fails.
    for (const Case& c :
         {Case{"killed while writing", SIG_DFL}, Case{"the write fails", SIG_IGN}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("home.xscreensaver");
        WriteWholeFile(path, kHead + kList + kTail);
        const std::string before = Snapshot(folder.path());

        const ChildRun run = InChild([&] {
            ::signal(SIGXFSZ, c.on_too_large);
            // 64 bytes is less than the text already in the file, so writing a whole new copy must
            // pass the limit.
            const rlimit size{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &size);
            std::string error;
            // 1 on kFailed, so in the ignored case an exit status of 1 shows that the failure was
            // reported.
            return xss::AddHack(path, "Grindle", "grindle -root", folder.File("none"), error) ==
                           xss::Outcome::kFailed
                       ? 1
                       : 0;
        });

        if (c.on_too_large == SIG_DFL) {
            ASSERT_TRUE(WIFSIGNALED(run.status));
            EXPECT_EQ(WTERMSIG(run.status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(run.status));
            EXPECT_EQ(WEXITSTATUS(run.status), 1);
        }
        // In both cases the old file must be intact and no new name left in the folder.
        EXPECT_EQ(Snapshot(folder.path()), before);
    }
}

TEST(XScreenSaverConfig, WritersAtTheSameTimeLoseNoEntry) {
    TempFolder folder;
    const std::string path = folder.File("home.xscreensaver");
    WriteWholeFile(path, kHead + kList);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    // Six processes each add their own hack, "hack0" to "hack5", to the same file.
    constexpr int kWriters = 6;
    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(start[1]);
            char go = 0;
            // Each child blocks here until every write end of the pipe is closed. The children
            // close their own, and the parent's close below releases them all together.
            while (::read(start[0], &go, 1) > 0) {
            }
            ::alarm(10);
            const std::string name = "hack" + std::to_string(i);
            std::string error;
            ::_exit(xss::AddHack(path, name, name + " -root", folder.File("none"), error) ==
                            xss::Outcome::kAdded
                        ? 0
                        : 1);
        }
        writers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);  // all of them go at once
    for (const pid_t pid : writers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Each writer must report kAdded.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    // Every writer's entry must be in the final list, along with maze from before.
    const std::string programs = xss::ProgramsValue(ReadWholeFile(path));
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_TRUE(xss::ProgramsNameHack(programs, "hack" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(xss::ProgramsNameHack(programs, "maze"));
    // Only the file itself remains, with no temporary files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
