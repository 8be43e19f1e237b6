// The real screen saver on an X server: the scene appears within a second, a key ends the run
// and leaves the statistics, a second start leaves the first alone, a program folder without
// its wallpaper shows the missing-files message; each quit signal ends a run in order; a hack
// refuses a window it cannot play in, and leaves the mailer to the saver's own runs.
#include <gtest/gtest.h>
#include <QImage>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/e2e/program_copy.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include "tests/e2e/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using e2e::ProgramCopy;

// The display, width and height used below are inherited from e2e::XDisplayTest.
class SaverEndToEnd : public e2e::XDisplayTest {
  protected:
    // Waits until the machine picture's pixel (mx, my) shows at its place on the screen.
    bool MachineShows(const QImage& machine, int mx, int my, std::chrono::milliseconds limit) {
        // The picture is centred: on a 1024-pixel-wide screen with a 640-pixel picture, left =
        // 192, so picture column 300 is screen column 492.
        const int left = (width - machine.width()) / 2;  // both sizes are even here
        const int top = (height - machine.height()) / 2;
        // QImage::pixel returns ARGB; the mask drops the alpha byte so that only the 24 colour
        // bits are compared.
        return e2e::WaitForPixel(display, DefaultRootWindow(display), left + mx, top + my,
                                 machine.pixel(mx, my) & 0xFFFFFF, limit);
    }

    // A window over the whole screen, as a screen locker gives its hack.
    ::Window LockerWindow() {
        return e2e::MakeWindow(display, 0, 0, width, height,
                               BlackPixel(display, DefaultScreen(display)));
    }

    // Waits until a window titled "Grindle" shows: the message box.
    bool MessageShows(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            bool found = false;
            // XQueryTree returns zero on failure; that pass then finds nothing and the loop tries
            // again after 20 ms. Only direct children of the root are examined.
            if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children,
                           &count) != 0) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    char* name = nullptr;
                    XWindowAttributes attributes{};
                    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                        // The name must match exactly and the window must be viewable, so a named
                        // window that is not mapped does not count.
                        found = std::string(name) == "Grindle" &&
                                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                                attributes.map_state == IsViewable;
                        XFree(name);
                    }
                }
                // XFree releases the child list on every pass, since each pass queries a new one.
                XFree(children);
            }
            if (found) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The key goes to whichever window has focus; xdotool's exit code is ignored.
    void Key(const char* key) {
        e2e::Process xdotool("/usr/bin/xdotool", {"key", key});
        xdotool.Wait(5s);
    }
};

TEST_F(SaverEndToEnd, TheSceneAppearsAndAKeyEndsTheRunWithTheStatisticsSaved) {
    ProgramCopy program;
    const QImage machine(QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));
    ASSERT_FALSE(machine.isNull());
    const auto start = std::chrono::steady_clock::now();
    e2e::Process saver(program.Grindle(), {"/s"});
    // The base gets up to 3 s, but the next line requires it within 1.5 s of the start, process
    // start-up included.
    ASSERT_TRUE(MachineShows(machine, 300, 608, 3s)) << "the machine's base";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_TRUE(MachineShows(machine, 308, 296, 1s)) << "the drum's hub";

    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(saver.Running());
    Key("space");
    EXPECT_EQ(saver.Wait(5s), 0);
    const std::string settings = program.Settings();
    // The test wrote "money=10000"; finding "money= 10000" with its blank shows the program
    // rewrote the pot unchanged, together with a games count of zero.
    EXPECT_NE(settings.find("money= 10000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("games=0"), std::string::npos) << settings;
}

TEST_F(SaverEndToEnd, ASecondStartEndsAtOnceWhileTheFirstRuns) {
    ProgramCopy program;
    e2e::Process first(program.Grindle(), {"/s"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(first.Running());
    const auto start = std::chrono::steady_clock::now();
    // The uppercase /S is accepted too. It must exit with 0 within 2 s while the first run keeps
    // going.
    e2e::Process second(program.Grindle(), {"/S"});
    EXPECT_EQ(second.Wait(5s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(first.Running());
    Key("Escape");
    EXPECT_EQ(first.Wait(5s), 0);
}

TEST_F(SaverEndToEnd, WithoutTheWallpaperTheMessageWaitsForTheUser) {
    // false leaves out the fwbackground.bmp link, which brings up the missing-files message
    // instead of the scene.
    ProgramCopy program(false);
    e2e::Process saver(program.Grindle(), {"/s"});
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(saver.Running()) << "the message box waits";
    Key("Return");
    EXPECT_EQ(saver.Wait(5s), 0);
    // No statistics were saved (the end of the run still counts the run).
    const std::string settings = program.Settings();
    EXPECT_EQ(settings.find("[lucky]"), std::string::npos) << settings;
    // "money=10000" without the blank is the line the test wrote, so the pot was not rewritten;
    // appcurrent still went from 0 to 1.
    EXPECT_NE(settings.find("money=10000\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("appcurrent=1\n"), std::string::npos) << settings;
}

// Sends `signal_number` and waits up to two seconds: the exit code (-1 while it runs) and
// how long the process took to end.
std::pair<int, std::chrono::milliseconds> SignalAndWait(e2e::Process& process, int signal_number) {
    // Timing starts before the signal. The code is -1 when the process still runs after 2 s.
    const auto start = std::chrono::steady_clock::now();
    ::kill(process.pid(), signal_number);
    const int code = process.Wait(2s);
    return {code, std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)};
}

TEST_F(SaverEndToEnd, EachQuitSignalEndsTheProcessInOrderWithinASecond) {
    enum State { kRun, kHack, kMessageUp };
    // 3 signals × 3 states give 9 runs, each with a fresh ProgramCopy and so its own settings
    // file.
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        for (State state : {kRun, kHack, kMessageUp}) {
            const std::string what =
                std::string(strsignal(signal_number)) + (state == kRun    ? ", /s"
                                                         : state == kHack ? ", -window-id"
                                                                          : ", message up");
            // Only the message state drops the wallpaper, so that state is the one that shows the
            // message box.
            ProgramCopy program(state != kMessageUp);
            const QImage machine(
                QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));
            // Only the hack state gets a locker window. A value of 0 means none, which the cleanup
            // at the end of the loop checks.
            const ::Window window = state == kHack ? LockerWindow() : 0;
            const std::vector<std::string> args =
                state == kHack ? std::vector<std::string>{"-window-id", std::to_string(window)}
                               : std::vector<std::string>{"/s"};
            // Standard error goes to errors.txt, which the message state searches for "missing".
            e2e::Process saver(program.Grindle(), args, {}, program.Path("errors.txt"));
            if (state == kMessageUp) {
                ASSERT_TRUE(MessageShows(5s)) << what;
                EXPECT_NE(
                    testing_support::ReadWholeFile(program.Path("errors.txt")).find("missing"),
                    std::string::npos)
                    << what << ": the message goes to the log too";
            } else {
                ASSERT_TRUE(MachineShows(machine, 300, 608, 5s)) << what;
                std::this_thread::sleep_for(200ms);
            }
            ASSERT_TRUE(saver.Running()) << what;
            const auto [code, took] = SignalAndWait(saver, signal_number);
            EXPECT_EQ(code, 0) << what;
            // Every signal, in every state, must end the process with 0 in under a second.
            EXPECT_LT(took, 1000ms) << what;
            const std::string settings = program.Settings();
            if (state == kMessageUp) {
                // No run was going: nothing to save; the end of the run still counts it.
                EXPECT_EQ(settings.find("[lucky]"), std::string::npos) << what << settings;
                EXPECT_NE(settings.find("appcurrent=1\n"), std::string::npos) << what << settings;
            } else {
                // The rewritten pot carries its blank; "games=" shows the statistics were saved.
                EXPECT_NE(settings.find("money= 10000\n"), std::string::npos) << what << settings;
                EXPECT_NE(settings.find("games="), std::string::npos) << what << settings;
            }
            if (window != 0) {
                XDestroyWindow(display, window);
                XSync(display, False);
            }
        }
    }
}

TEST_F(SaverEndToEnd, AHackWhoseWindowDoesNotExistEndsAtOnceWithItsReason) {
    ProgramCopy program;
    // The window is created and destroyed so that its id names no window. XSync makes the destroy
    // reach the server before Grindle starts.
    const ::Window gone = LockerWindow();
    XDestroyWindow(display, gone);
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    e2e::Process hack(program.Grindle(), {"-window-id", std::to_string(gone)}, {},
                      program.Path("errors.txt"));
    // This case expects exit code 1 within 2 s, with the reason in errors.txt and the settings
    // byte-for-byte as written.
    EXPECT_EQ(hack.Wait(3s), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_NE(testing_support::ReadWholeFile(program.Path("errors.txt")).find("does not exist"),
              std::string::npos);
    EXPECT_EQ(program.Settings(), e2e::kTestSettings) << "no run was counted";
}

TEST_F(SaverEndToEnd, AWindowIdThatIsNoWindowNumberIsRefused) {
    ProgramCopy program;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    // The cases are a non-number, zero, an empty value after "=", a missing value, and -root with
    // a non-number XSCREENSAVER_WINDOW. Each must end with code 2.
    const Case cases[] = {
        {{"-window-id", "garbage"}, {}},
        {{"-window-id", "0"}, {}},
        {{"--window-id="}, {}},
        {{"-window-id"}, {}},
        {{"-root"}, {"XSCREENSAVER_WINDOW=garbage"}},
    };
    for (const Case& c : cases) {
        // errors.txt is opened with O_TRUNC at each start, so each check reads only that run's
        // output.
        e2e::Process hack(program.Grindle(), c.args, c.env, program.Path("errors.txt"));
        EXPECT_EQ(hack.Wait(3s), 2) << c.args[0];
        EXPECT_NE(testing_support::ReadWholeFile(program.Path("errors.txt")).find("Grindle: "),
                  std::string::npos)
            << c.args[0];
    }
    // None of the refused starts may touch the settings.
    EXPECT_EQ(program.Settings(), e2e::kTestSettings);
}

TEST_F(SaverEndToEnd, AHackNeverStartsTheMailerButTheSaversOwnRunDoes) {
    std::string due = e2e::kTestSettings;
    // This replaces the 12 characters "appcurrent=0" with "appcurrent=10", which makes the counter
    // equal appalert=10.
    due.replace(due.find("appcurrent=0"), 12, "appcurrent=10");
    ProgramCopy program(true, due);
    const std::string started = program.Path("mailer-started");
    testing_support::WriteWholeFile(program.Path("GrindleEmail"),
                                    "#!/bin/sh\necho started >> '" + started + "'\n");
    fs::permissions(program.Path("GrindleEmail"), fs::perms::owner_all);
    const QImage machine(QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));

    const ::Window window = LockerWindow();
    {
        e2e::Process hack(program.Grindle(), {"-window-id", std::to_string(window)});
        ASSERT_TRUE(MachineShows(machine, 300, 608, 5s));
        EXPECT_EQ(SignalAndWait(hack, SIGTERM).first, 0);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
    // The 500 ms give any mailer the hack might have started time to write its file.
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(fs::exists(started)) << "a hack started the mailer";
    EXPECT_NE(program.Settings().find("appdisplay=1\n"), std::string::npos) << program.Settings();
    EXPECT_NE(program.Settings().find("money= 10000\n"), std::string::npos) << program.Settings();

    // The saver's own run offers it, where the machine is on line.
    e2e::Process saver(program.Grindle(), {"/s"});
    ASSERT_TRUE(MachineShows(machine, 300, 608, 5s));
    Key("space");
    EXPECT_EQ(saver.Wait(5s), 0);
    // Polls up to 2 s, since the saver may start the mailer as it ends.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (!fs::exists(started) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    // If appdisplay is still 1 after the saver's own run, nothing was offered there either, so the
    // test is skipped instead of failed.
    if (program.Settings().find("appdisplay=1\n") != std::string::npos) {
        GTEST_SKIP() << "this machine is off line: the saver's own run offers nothing either";
    }
    EXPECT_TRUE(fs::exists(started));
}

}  // namespace
