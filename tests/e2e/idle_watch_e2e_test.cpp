// The idle watcher, `Grindle --watch 2`, on a real desktop: on the X server it starts the saver
// after two seconds without input and ends it at the next input with the statistics saved, and
// stands down for an inhibitor, an XScreenSaver daemon or a second watcher; on each headless
// Wayland compositor the same through the compositor's idle protocol (weston has none: it says
// so and ends).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/program_copy.h"
#include "tests/e2e/wayland_session.h"
#include "tests/support/temp_folder.h"
// Xlib last: its macros (None, Status) clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using e2e::Compositor;
using e2e::WaitUntil;
using e2e::WaylandSession;
namespace fs = std::filesystem;

// The processes `parent` started that still run.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::ifstream file("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                       "/children");
    std::vector<pid_t> children;
    for (pid_t child = 0; file >> child;) {
        children.push_back(child);
    }
    return children;
}

std::string CommandLineOf(pid_t pid) {
    std::string text = testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : text) {
        c = c == '\0' ? ' ' : c;
    }
    return text;
}

// The saver the watcher `watcher` started, once there is one (0 when none came in `limit`).
pid_t WaitForSaver(pid_t watcher, std::chrono::milliseconds limit) {
    pid_t saver = 0;
    WaitUntil(
        [&] {
            const std::vector<pid_t> children = ChildrenOf(watcher);
            saver = children.empty() ? 0 : children.front();
            return saver != 0;
        },
        limit);
    return saver;
}

bool ProcessGone(pid_t pid, std::chrono::milliseconds limit) {
    return WaitUntil(
        [&] {
            return !fs::exists("/proc/" + std::to_string(pid) + "/cmdline") ||
                   testing_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat")
                           .find(") Z") != std::string::npos;
        },
        limit);
}

// ----- X11 -----

class IdleWatchX11 : public testing::Test {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) {
            GTEST_SKIP() << "no X display (scripts/run-tests.sh runs these under Xvfb)";
        }
        // The server's own saver on, as a session starts: a program that ran on this display
        // before (XScreenSaver does) may have left it off, which the watcher takes for an
        // inhibitor.
        e2e::Process on("/usr/bin/xset", {"s", "default"});
        ASSERT_EQ(on.Wait(5s), 0);
        ::chmod(runtime_.path().c_str(), 0700);
    }
    void TearDown() override {
        if (display_ != nullptr) {
            // The server's own saver back as it was, however a test ended.
            e2e::Process restore("/usr/bin/xset", {"s", "default"});
            restore.Wait(5s);
            XCloseDisplay(display_);
        }
    }

    // A watcher with its own private runtime folder, so that it is alone in its "session".
    std::unique_ptr<e2e::Process> Watch(const std::string& program, const std::string& errors,
                                        std::vector<std::string> arguments = {"--watch", "2"}) {
        return std::make_unique<e2e::Process>(
            program, arguments,
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_.path(), "WAYLAND_DISPLAY="},
            errors);
    }
    // Input now: the desktop's idle time starts again.
    static void MovePointer(int x, int y) {
        e2e::Process xdotool("/usr/bin/xdotool",
                             {"mousemove", std::to_string(x), std::to_string(y)});
        xdotool.Wait(5s);
    }
    bool GrindleWindowShows(std::chrono::milliseconds limit) {
        return WaitUntil(
            [&] {
                ::Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                bool found = false;
                if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                               &count) != 0) {
                    for (unsigned i = 0; i < count && !found; ++i) {
                        char* name = nullptr;
                        XWindowAttributes attributes{};
                        if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
                            found = std::string(name) == "Grindle" &&
                                    XGetWindowAttributes(display_, children[i], &attributes) &&
                                    attributes.map_state == IsViewable;
                            XFree(name);
                        }
                    }
                    XFree(children);
                }
                return found;
            },
            limit);
    }

    Display* display_ = nullptr;
    testing_support::TempFolder runtime_;
    testing_support::TempFolder logs_;
};

TEST_F(IdleWatchX11, StartsTheSaverWhenIdleAndEndsItAtTheNextInputWithTheStatisticsSaved) {
    e2e::ProgramCopy program;
    MovePointer(10, 10);
    const auto input = std::chrono::steady_clock::now();
    auto watcher = Watch(program.Grindle(), logs_.File("watch.log"));

    const pid_t first = WaitForSaver(watcher->pid(), 15s);
    ASSERT_NE(first, 0) << testing_support::ReadWholeFile(logs_.File("watch.log"));
    EXPECT_GE(std::chrono::steady_clock::now() - input, 1500ms) << "started before the wait";
    EXPECT_NE(CommandLineOf(first).find("Grindle /s"), std::string::npos) << CommandLineOf(first);
    EXPECT_TRUE(GrindleWindowShows(5s));

    // One small pointer move does not end a run by itself: the watcher ends it (SIGTERM).
    std::this_thread::sleep_for(1s);
    MovePointer(20, 20);
    const auto second_input = std::chrono::steady_clock::now();
    EXPECT_TRUE(ProcessGone(first, 5s)) << "the saver still runs after the input";
    EXPECT_TRUE(
        WaitUntil([&] { return program.Settings().find("games=") != std::string::npos; }, 5s))
        << program.Settings();

    // Idle again: the next idle period starts the next run.
    const pid_t second = WaitForSaver(watcher->pid(), 15s);
    ASSERT_NE(second, 0) << testing_support::ReadWholeFile(logs_.File("watch.log"));
    EXPECT_GE(std::chrono::steady_clock::now() - second_input, 1500ms);

    // Ending the watcher ends the saver it started first.
    ::kill(watcher->pid(), SIGTERM);
    EXPECT_EQ(watcher->Wait(15s), 0);
    EXPECT_TRUE(ProcessGone(second, 1s));
    const std::string log = testing_support::ReadWholeFile(logs_.File("watch.log"));
    EXPECT_NE(log.find("MIT-SCREEN-SAVER"), std::string::npos) << log;
}

TEST_F(IdleWatchX11, StartsNothingWhileTheServersSaverIsTurnedOffAndStartsOnceItIsOn) {
    e2e::ProgramCopy program;
    e2e::Process off("/usr/bin/xset", {"s", "off"});
    ASSERT_EQ(off.Wait(5s), 0);
    auto watcher = Watch(program.Grindle(), logs_.File("watch.log"));
    std::this_thread::sleep_for(4s);
    EXPECT_TRUE(ChildrenOf(watcher->pid()).empty()) << "a saver started while inhibited";
    e2e::Process on("/usr/bin/xset", {"s", "default"});
    ASSERT_EQ(on.Wait(5s), 0);  // (TearDown turns it on as well, should the test end before)
    // Still idle: the watcher looks again after the wait and starts the saver.
    const pid_t saver = WaitForSaver(watcher->pid(), 10s);
    EXPECT_NE(saver, 0) << testing_support::ReadWholeFile(logs_.File("watch.log"));
    ::kill(watcher->pid(), SIGTERM);
    EXPECT_EQ(watcher->Wait(15s), 0);
    const std::string log = testing_support::ReadWholeFile(logs_.File("watch.log"));
    EXPECT_NE(log.find("holds the screen saver back"), std::string::npos) << log;
}

// The daemon marks a window of its own, a child of the root window, with its version (the
// package's test meets the real daemon).
TEST_F(IdleWatchX11, StandsDownWhereAnXScreenSaverDaemonRuns) {
    e2e::ProgramCopy program;
    const ::Window daemon_window =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom version = XInternAtom(display_, "_SCREENSAVER_VERSION", False);
    const std::string text = "6.06";
    XChangeProperty(display_, daemon_window, version, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
    XSync(display_, False);
    auto watcher = Watch(program.Grindle(), logs_.File("watch.log"));
    const int status = watcher->Wait(10s);
    XDestroyWindow(display_, daemon_window);
    XSync(display_, False);
    EXPECT_EQ(status, 0);
    const std::string log = testing_support::ReadWholeFile(logs_.File("watch.log"));
    EXPECT_NE(log.find("XScreenSaver daemon runs"), std::string::npos) << log;
}

TEST_F(IdleWatchX11, ASecondWatcherInTheSessionRefuses) {
    e2e::ProgramCopy program;
    MovePointer(30, 30);
    auto first = Watch(program.Grindle(), logs_.File("first.log"), {"--watch", "60"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return testing_support::ReadWholeFile(logs_.File("first.log")).find("watching") !=
                   std::string::npos;
        },
        10s));
    auto second = Watch(program.Grindle(), logs_.File("second.log"));
    EXPECT_EQ(second->Wait(10s), 0);
    const std::string log = testing_support::ReadWholeFile(logs_.File("second.log"));
    EXPECT_NE(log.find("another idle watcher runs"), std::string::npos) << log;
    EXPECT_TRUE(first->Running());
    ::kill(first->pid(), SIGINT);
    EXPECT_EQ(first->Wait(10s), 0);
}

TEST(IdleWatch, TheXServerGoingAwayEndsTheSaverAndTheWatcher) {
    if (!fs::exists("/usr/bin/Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    e2e::ProgramCopy program;
    testing_support::TempFolder logs;
    testing_support::TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    const std::string display = ":" + std::to_string(500 + ::getpid() % 400);
    e2e::Process server("/usr/bin/Xvfb",
                        {display, "-screen", "0", "640x480x24", "-nolisten", "tcp"}, {},
                        logs.File("xvfb.log"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            Display* ready = XOpenDisplay(display.c_str());
            if (ready != nullptr) {
                XCloseDisplay(ready);
            }
            return ready != nullptr;
        },
        20s))
        << testing_support::ReadWholeFile(logs.File("xvfb.log"));
    e2e::Process watcher(
        program.Grindle(), {"--watch", "1"},
        {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime.path()},
        logs.File("watch.log"));
    const pid_t saver = WaitForSaver(watcher.pid(), 15s);
    ASSERT_NE(saver, 0) << testing_support::ReadWholeFile(logs.File("watch.log"));
    server.Kill(SIGTERM);
    EXPECT_EQ(watcher.Wait(15s), 1);
    EXPECT_TRUE(ProcessGone(saver, 5s));
    const std::string log = testing_support::ReadWholeFile(logs.File("watch.log"));
    EXPECT_NE(log.find("went away"), std::string::npos) << log;
}

TEST(IdleWatch, ACommandLineItCannotUseAndASessionWithoutDisplay) {
    e2e::ProgramCopy program;
    testing_support::TempFolder logs;
    testing_support::TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--watch", "soon"}, 2, "is not a wait in seconds"},
        {{"--watch", "0"}, 2, "is not a wait in seconds"},
        {{"--watch", "2", "3"}, 2, "one value at most"},
        {{"--watch", "2"}, 1, "no Wayland compositor and no X display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        e2e::Process watcher(program.Grindle(), c.arguments,
                             {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime.path()},
                             logs.File("watch.log"));
        EXPECT_EQ(watcher.Wait(10s), c.status);
        const std::string log = testing_support::ReadWholeFile(logs.File("watch.log"));
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
}

TEST(IdleWatch, OffInTheSettingsItEndsAtOnce) {
    e2e::ProgramCopy program(true, std::string(e2e::kTestSettings) + "[watch]\nminutes=off\n");
    testing_support::TempFolder logs;
    e2e::Process watcher(program.Grindle(), {"--watch"}, {}, logs.File("watch.log"));
    EXPECT_EQ(watcher.Wait(10s), 0);
    const std::string log = testing_support::ReadWholeFile(logs.File("watch.log"));
    EXPECT_NE(log.find("off in the settings"), std::string::npos) << log;
}

// ----- Wayland -----

class IdleWatchWayland : public testing::TestWithParam<Compositor> {
  protected:
    void SetUp() override {
        std::string why_not;
        session_ = WaylandSession::Start(GetParam(), 1024, 768, why_not);
        if (!session_) {
            GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot run here: " << why_not;
        }
        grindle_ = session_->CopyProgramFolder(GRINDLE);
        log_ = session_->home() + "/watch.log";
        // The test's own settings file, the test user's like the rest of the copy.
        const std::string settings = fs::path(grindle_).parent_path() / "vexolottery.ini";
        testing_support::WriteWholeFile(settings, e2e::kTestSettings);
        struct stat home {};
        ASSERT_EQ(::stat(session_->home().c_str(), &home), 0);
        ASSERT_EQ(::chown(settings.c_str(), home.st_uid, home.st_gid), 0);
    }
    std::unique_ptr<e2e::Process> Watch() {
        return session_->Run({grindle_, "--watch", "2"}, {}, log_);
    }
    std::string Log() const { return testing_support::ReadWholeFile(log_); }
    std::string Settings() const {
        return testing_support::ReadWholeFile(fs::path(grindle_).parent_path() / "vexolottery.ini");
    }

    std::unique_ptr<WaylandSession> session_;
    std::string grindle_;
    std::string log_;
};

TEST_P(IdleWatchWayland, StartsTheSaverAfterTheWaitAndAKeyEndsItWithTheStatisticsSaved) {
    // Input first: GNOME's monitor counts the idle time from the last input, which may lie
    // long before the watcher starts (the others count from the watcher's request).
    session_->MovePointer(5, 5);
    const auto start = std::chrono::steady_clock::now();
    auto watcher = Watch();
    if (GetParam() == Compositor::kWeston) {
        EXPECT_EQ(watcher->Wait(15s), 1);
        EXPECT_NE(Log().find("no idle source"), std::string::npos) << Log();
        return;
    }
    const pid_t saver = WaitForSaver(watcher->pid(), 20s);
    ASSERT_NE(saver, 0) << Log();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms) << "started before the wait";
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(session_->PressKey());
    EXPECT_TRUE(ProcessGone(saver, 10s)) << Log();
    EXPECT_TRUE(WaitUntil([&] { return Settings().find("games=") != std::string::npos; }, 5s))
        << Settings() << Log();
    EXPECT_TRUE(watcher->Running()) << Log();
    watcher->Kill(SIGTERM);
    EXPECT_EQ(watcher->Wait(15s), 0) << Log();
}

TEST_P(IdleWatchWayland, StartsNothingWhileAnIdleInhibitorIsHeld) {
    if (GetParam() == Compositor::kWeston) {
        GTEST_SKIP() << "weston has no idle protocol";
    }
    std::unique_ptr<e2e::Process> inhibitor = session_->HoldIdleInhibitor();
    if (!inhibitor) {
        GTEST_SKIP() << "no idle inhibitor can be held on " << e2e::NameOf(GetParam());
    }
    auto watcher = Watch();
    std::this_thread::sleep_for(5s);
    EXPECT_TRUE(ChildrenOf(watcher->pid()).empty()) << "a saver started while inhibited";
    if (GetParam() == Compositor::kMutter) {
        // mutter learns of the inhibitor's end from the session manager's changed
        // InhibitedActions; the test's stand-in manager only vanishes, so mutter stays held.
        watcher->Kill(SIGTERM);
        EXPECT_EQ(watcher->Wait(15s), 0) << Log();
        return;
    }
    inhibitor->Kill(SIGTERM);
    inhibitor->Wait(5s);
    EXPECT_NE(WaitForSaver(watcher->pid(), 15s), 0) << Log();
    watcher->Kill(SIGTERM);
    EXPECT_EQ(watcher->Wait(15s), 0) << Log();
}

TEST_P(IdleWatchWayland, TheCompositorGoingAwayEndsTheSaverAndTheWatcher) {
    if (GetParam() == Compositor::kWeston) {
        GTEST_SKIP() << "weston has no idle protocol";
    }
    auto watcher = Watch();
    const pid_t saver = WaitForSaver(watcher->pid(), 20s);
    ASSERT_NE(saver, 0) << Log();
    session_->KillCompositor();
    EXPECT_EQ(watcher->Wait(20s), 1) << Log();
    EXPECT_TRUE(ProcessGone(saver, 1s));
    EXPECT_NE(Log().find("went away"), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Compositors, IdleWatchWayland,
                         testing::Values(Compositor::kSway, Compositor::kKwin, Compositor::kMutter,
                                         Compositor::kWeston),
                         [](const testing::TestParamInfo<Compositor>& param) {
                             return std::string(e2e::NameOf(param.param));
                         });

}  // namespace
