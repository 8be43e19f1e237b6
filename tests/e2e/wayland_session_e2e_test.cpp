// The harness of the Wayland end-to-end tests, on each headless compositor: it starts and takes
// a client, reads the output back as a PNG of the output's size where the compositor can be
// read, adds and removes outputs where it can, holds an idle inhibitor that an idle client
// honours, and leaves neither process nor user behind, even after the compositor crashed.
#include "tests/e2e/wayland_session.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::Compositor;
using e2e::WaylandSession;
namespace fs = std::filesystem;

// Where a test's screenshots are kept for a person to look at (they are not checked here
// beyond their size).
std::string ShotPath(Compositor compositor, const std::string& what) {
    const char* folder = std::getenv("GRINDLE_WAYLAND_SHOTS");
    const std::string base = folder != nullptr ? folder : fs::temp_directory_path().string();
    return base + "/wayland-session-" + e2e::NameOf(compositor) + "-" + what + ".png";
}

// Waits for `line` in the input recorder's log.
bool Logged(const std::string& log, const std::string& line) {
    return e2e::WaitUntil(
        [&] { return testing_support::ReadWholeFile(log).find(line + "\n") != std::string::npos; },
        20s);
}

bool UserExists(const std::string& name) {
    return ::getpwnam(name.c_str()) != nullptr;
}

class WaylandSessionTest : public ::testing::TestWithParam<Compositor> {
  protected:
    void SetUp() override {
        std::string why_not;
        session_ = WaylandSession::Start(GetParam(), 800, 600, why_not);
        if (session_ == nullptr) {
            GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot run here: " << why_not;
        }
    }
    std::unique_ptr<WaylandSession> session_;
};

TEST_P(WaylandSessionTest, StartsWithOneOutputOfTheSizeAskedThatAClientAndTheScreenshotSee) {
    const auto outputs = session_->OutputSizes();
    ASSERT_EQ(outputs.size(), 1u) << session_->CompositorLog();
    EXPECT_EQ(outputs[0].second, "800x600");
    EXPECT_EQ(session_->Outputs(), std::vector<std::string>{outputs[0].first});

    // The client environment is the session's, with no X display.
    const std::string env = session_->home() + "/env";
    auto printenv = session_->Run({"/bin/sh", "-c", "env > " + env});
    ASSERT_EQ(printenv->Wait(20s), 0);
    const std::string seen = testing_support::ReadWholeFile(env);
    EXPECT_NE(seen.find("WAYLAND_DISPLAY=wayland-"), std::string::npos) << seen;
    EXPECT_NE(seen.find("XDG_RUNTIME_DIR=" + session_->RuntimeDir()), std::string::npos) << seen;
    EXPECT_NE(seen.find("DBUS_SESSION_BUS_ADDRESS=unix:path="), std::string::npos) << seen;
    EXPECT_EQ(seen.find("DISPLAY=:"), std::string::npos) << seen;
    struct stat info {};
    ASSERT_EQ(::stat(session_->RuntimeDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(info.st_uid, 0u);

    // A full-screen client's colour, read back from the output.
    const std::string log = session_->home() + "/input.log";
    auto recorder = session_->Run({session_->ClientPath(GRINDLE_INPUT_RECORDER), log});
    ASSERT_TRUE(Logged(log, "shown")) << session_->CompositorLog();
    const std::string shot = ShotPath(GetParam(), "client");
    bool shown = false;
    // The first frame may still be on its way to the output: a few reads.
    for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        ASSERT_TRUE(session_->Screenshot(outputs[0].first, shot))
            << "no screenshot: " << session_->LastError();
        const QImage image(QString::fromStdString(shot));
        ASSERT_EQ(image.size(), QSize(800, 600)) << shot;
        shown = image.pixel(400, 300) == qRgb(0x20, 0x80, 0x40);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(shown) << "the client's colour is not in " << shot;
}

TEST_P(WaylandSessionTest, AnAddedOutputAppearsSecondAndGoesWhenItCanBeRemoved) {
    const std::string first = session_->Outputs().at(0);
    if (!session_->AddOutput(640, 480)) {
        EXPECT_NE(GetParam(), Compositor::kSway);
        GTEST_SKIP() << "no outputs can be added on " << e2e::NameOf(GetParam());
    }
    const auto outputs = session_->OutputSizes();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].first, first);
    EXPECT_EQ(outputs[1].second, "640x480");
    const std::string shot = ShotPath(GetParam(), "second-output");
    if (session_->Screenshot(outputs[1].first, shot)) {
        EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), QSize(640, 480));
    }

    if (session_->RemoveOutput(outputs[1].first)) {
        EXPECT_EQ(session_->Outputs(), std::vector<std::string>{first});
    } else {
        // sway 1.7 cannot take a headless output away: then it says so, and the output stays.
        EXPECT_EQ(session_->Outputs().size(), 2u);
    }
}

// Sessions started with two outputs: side by side, the same size, each read back where the
// compositor can be read.
TEST(WaylandSessionOutputs, StartsWithTwoOutputsWhereAsked) {
    std::string not_here;
    for (Compositor compositor : {Compositor::kSway, Compositor::kKwin, Compositor::kMutter}) {
        SCOPED_TRACE(e2e::NameOf(compositor));
        std::string why_not;
        auto session = WaylandSession::Start(compositor, 640, 480, why_not, 2);
        if (session == nullptr) {
            not_here += std::string(e2e::NameOf(compositor)) + ": " + why_not + "\n";
            continue;
        }
        const auto outputs = session->OutputSizes();
        ASSERT_EQ(outputs.size(), 2u);
        for (const auto& [name, size] : outputs) {
            EXPECT_EQ(size, "640x480") << name;
            const std::string shot = ShotPath(compositor, "two-outputs-" + name);
            ASSERT_TRUE(session->Screenshot(name, shot)) << session->LastError();
            EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), QSize(640, 480));
        }
        // Where an output can be taken away, the other stays.
        if (session->RemoveOutput(outputs[1].first)) {
            EXPECT_EQ(session->Outputs(), std::vector<std::string>{outputs[0].first});
        } else {
            EXPECT_NE(compositor, Compositor::kKwin) << session->LastError();
            EXPECT_EQ(session->Outputs().size(), 2u);
        }
    }
    std::string why_not;
    EXPECT_EQ(WaylandSession::Start(Compositor::kWeston, 640, 480, why_not, 2), nullptr);
    if (!not_here.empty()) {
        GTEST_SKIP() << "not started here:\n" << not_here;
    }
}

// What a client of the session gets from PressKey, MovePointer and Click.
TEST_P(WaylandSessionTest, KeysPointerMovesAndClicksReachAFullScreenClient) {
    const std::string log = session_->home() + "/input.log";
    auto recorder = session_->Run({session_->ClientPath(GRINDLE_INPUT_RECORDER), log});
    const auto logged = [&](const std::string& line) { return Logged(log, line); };
    ASSERT_TRUE(logged("shown")) << session_->CompositorLog();
    if (!session_->PressKey()) {
        EXPECT_EQ(GetParam(), Compositor::kWeston);
        GTEST_SKIP() << "no input on " << e2e::NameOf(GetParam());
    }
    // The key's code depends on the keymap of the compositor's keyboard (wtype brings its own).
    const auto pressed_and_released = [&] {
        return e2e::WaitUntil(
            [&] {
                const std::string text = testing_support::ReadWholeFile(log);
                return std::regex_search(text, std::regex("\nkey ([0-9]+) 1\n(.*\n)*key \\1 0\n"));
            },
            20s);
    };
    EXPECT_TRUE(pressed_and_released()) << testing_support::ReadWholeFile(log);

    ASSERT_TRUE(session_->MovePointer(100, 50));
    ASSERT_TRUE(session_->MovePointer(300, 200));
    EXPECT_TRUE(logged("motion 300 200")) << testing_support::ReadWholeFile(log);
    ASSERT_TRUE(session_->Click());
    EXPECT_TRUE(logged("button 272 1") && logged("button 272 0"))
        << testing_support::ReadWholeFile(log);
}

// swayidle stands for any idle client: it runs its command after a second of idle only while
// no inhibitor is held.
TEST_P(WaylandSessionTest, TheInhibitorClientHoldsOffIdleUntilItIsKilled) {
    auto inhibitor = session_->HoldIdleInhibitor();
    if (GetParam() == Compositor::kWeston) {
        EXPECT_EQ(inhibitor, nullptr);
        GTEST_SKIP() << "weston has neither idle nor idle inhibitors";
    }
    ASSERT_NE(inhibitor, nullptr) << session_->CompositorLog();
    EXPECT_TRUE(inhibitor->Running());
    if (GetParam() == Compositor::kMutter) {
        // The session manager's stand-in holds idle off until SIGTERM, then lets go.
        const auto inhibited = [&] {
            const std::string answer = session_->home() + "/answer";
            auto ask = session_->Run(
                {"/bin/sh", "-c",
                 "dbus-send --session --print-reply --dest=org.gnome.SessionManager "
                 "/org/gnome/SessionManager org.gnome.SessionManager.IsInhibited uint32:8 > " +
                     answer});
            ask->Wait(10s);
            return testing_support::ReadWholeFile(answer).find("boolean true") != std::string::npos;
        };
        EXPECT_TRUE(inhibited());
        inhibitor->Kill(SIGTERM);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !inhibited(); }, 10s));
        EXPECT_EQ(inhibitor->Wait(10s), 0);
        return;
    }
    const std::string idle = session_->home() + "/idle";
    auto watcher = session_->Run({"swayidle", "-w", "timeout", "1", "touch " + idle});
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(fs::exists(idle)) << "idle while an inhibitor is held";

    inhibitor->Kill();
    EXPECT_NE(inhibitor->Wait(10s), -1);
    EXPECT_TRUE(e2e::WaitUntil([&] { return fs::exists(idle); }, 20s))
        << "never idle after the inhibitor went";
}

TEST_P(WaylandSessionTest, NothingIsLeftBehindEvenAfterTheCompositorCrashed) {
    auto client = session_->Run({"/bin/sleep", "600"});
    ASSERT_TRUE(client->Running());
    // Something of the user's in the temporary folder, as a program's run marker.
    const std::string marker =
        fs::temp_directory_path() / ("grindle-wl-marker-" + session_->user());
    auto mark = session_->Run({"/bin/mkdir", marker});
    ASSERT_EQ(mark->Wait(10s), 0);
    const std::string folder = fs::path(session_->home()).parent_path().string();
    const std::string user = session_->user();
    session_->KillCompositor();
    EXPECT_TRUE(e2e::WaitUntil([&] { return session_->Outputs().empty(); }, 20s));

    session_.reset();
    EXPECT_FALSE(client->Running());
    EXPECT_FALSE(UserExists(user));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandSessionTest,
                         ::testing::Values(Compositor::kSway, Compositor::kWeston,
                                           Compositor::kKwin, Compositor::kMutter),
                         [](const auto& test) { return std::string(e2e::NameOf(test.param)); });

// A test program killed before the session's destructor leaves its user, its processes and
// its folder; the next start removes them.
TEST(WaylandSessionLeftovers, AKilledRunsUserIsRemovedAtTheNextStart) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t run = ::fork();
    ASSERT_GE(run, 0);
    if (run == 0) {
        std::string why_not;
        auto session = WaylandSession::Start(Compositor::kSway, 320, 240, why_not);
        const std::string user = session != nullptr ? session->user() : "";
        (void)!::write(pipe[1], user.c_str(), user.size());
        ::_exit(0);  // as if killed: no destructor runs
    }
    ::close(pipe[1]);
    char name[64] = {};
    (void)!::read(pipe[0], name, sizeof name - 1);
    ::close(pipe[0]);
    ::waitpid(run, nullptr, 0);
    const std::string leftover = name;
    if (leftover.empty()) {
        GTEST_SKIP() << "sway cannot run here";
    }
    ASSERT_TRUE(UserExists(leftover));
    const std::string folder = fs::path(::getpwnam(leftover.c_str())->pw_dir).parent_path();

    std::string why_not;
    auto next = WaylandSession::Start(Compositor::kSway, 320, 240, why_not);
    ASSERT_NE(next, nullptr) << why_not;
    EXPECT_FALSE(UserExists(leftover));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(next->Outputs().size(), 1u);
}

}  // namespace
