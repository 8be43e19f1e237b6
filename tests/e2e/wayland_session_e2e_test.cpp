// The harness of the Wayland end-to-end tests, on each headless compositor: it starts and takes
// a client, reads the output back as a PNG of the output's size where the compositor can be
// read, adds and removes outputs where it can, holds an idle inhibitor that an idle client
// honours, and leaves neither process nor user behind, even after the compositor crashed.
#include "tests/e2e/wayland_session.h"

#include <gtest/gtest.h>
#include <pwd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::Compositor;
using e2e::WaylandSession;
namespace fs = std::filesystem;

// The size a PNG file states in its header, "WIDTHxHEIGHT", or "" when it is not a PNG.
std::string PngSize(const std::string& path) {
    const std::string data = testing_support::ReadWholeFile(path);
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        data.compare(12, 4, "IHDR") != 0) {
        return "";
    }
    const auto number = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<unsigned char>(data[at + i]);
        }
        return std::to_string(value);
    };
    return number(16) + "x" + number(20);
}

// Where a test's screenshots are kept for a person to look at (they are not checked here
// beyond their size).
std::string ShotPath(Compositor compositor, const std::string& what) {
    const char* folder = std::getenv("GRINDLE_WAYLAND_SHOTS");
    const std::string base = folder != nullptr ? folder : fs::temp_directory_path().string();
    return base + "/wayland-session-" + e2e::NameOf(compositor) + "-" + what + ".png";
}

bool UserExists() {
    return ::getpwnam(e2e::wayland_session_detail::kUser) != nullptr;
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

    const std::string shot = ShotPath(GetParam(), "start");
    if (!session_->Screenshot(outputs[0].first, shot)) {
        EXPECT_TRUE(GetParam() == Compositor::kMutter) << "no screenshot on this compositor";
        return;
    }
    EXPECT_EQ(PngSize(shot), "800x600") << shot;
}

TEST_P(WaylandSessionTest, AnAddedOutputAppearsSecondAndGoesWhenRemoved) {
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
        EXPECT_EQ(PngSize(shot), "640x480");
    }

    if (!session_->RemoveOutput(outputs[1].first)) {
        // sway 1.7 cannot take a headless output away; then it must still be there.
        EXPECT_EQ(session_->Outputs().size(), 2u);
        GTEST_SKIP() << "outputs cannot be removed on this " << e2e::NameOf(GetParam());
    }
    EXPECT_EQ(session_->Outputs(), std::vector<std::string>{first});
}

// swayidle stands for any idle client: it runs its command after a second of idle only while
// no inhibitor is held.
TEST_P(WaylandSessionTest, TheInhibitorClientHoldsOffIdleUntilItIsKilled) {
    auto inhibitor = session_->HoldIdleInhibitor();
    ASSERT_NE(inhibitor, nullptr) << session_->CompositorLog();
    EXPECT_TRUE(inhibitor->Running());
    if (GetParam() != Compositor::kSway && GetParam() != Compositor::kKwin) {
        return;  // no idle protocol a client could watch here
    }
    const std::string idle = session_->home() + "/idle";
    auto watcher = session_->Run({"swayidle", "-w", "timeout", "1", "touch " + idle});
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(fs::exists(idle)) << "idle while an inhibitor is held";

    inhibitor->Kill();
    EXPECT_NE(inhibitor->Wait(10s), -1);
    EXPECT_TRUE(e2e::wayland_session_detail::WaitUntil([&] { return fs::exists(idle); }, 20s))
        << "never idle after the inhibitor went";
}

TEST_P(WaylandSessionTest, NothingIsLeftBehindEvenAfterTheCompositorCrashed) {
    auto client = session_->Run({"/bin/sleep", "600"});
    ASSERT_TRUE(client->Running());
    const std::string folder = fs::path(session_->home()).parent_path().string();
    session_->KillCompositor();
    EXPECT_TRUE(
        e2e::wayland_session_detail::WaitUntil([&] { return session_->Outputs().empty(); }, 20s));

    session_.reset();
    EXPECT_FALSE(client->Running());
    EXPECT_FALSE(UserExists());
    EXPECT_FALSE(fs::exists(folder));
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandSessionTest,
                         ::testing::Values(Compositor::kSway, Compositor::kWeston,
                                           Compositor::kKwin, Compositor::kMutter),
                         [](const auto& test) { return std::string(e2e::NameOf(test.param)); });

// A run interrupted before its destructor leaves its user; the next start removes it.
TEST(WaylandSessionLeftovers, ALeftoverTestUserIsRemovedAtTheNextStart) {
    std::string why_not;
    auto first = WaylandSession::Start(Compositor::kSway, 320, 240, why_not);
    if (first == nullptr) {
        GTEST_SKIP() << why_not;
    }
    auto leftover = first->Run({"/bin/sleep", "600"});
    const std::string folder = fs::path(first->home()).parent_path().string();
    // Starting again while the first session still exists stands for a crashed run.
    auto second = WaylandSession::Start(Compositor::kSway, 320, 240, why_not);
    ASSERT_NE(second, nullptr) << why_not;
    EXPECT_FALSE(leftover->Running());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(second->Outputs().size(), 1u);
}

}  // namespace
