// `Grindle /s` on a headless Wayland compositor: the scene on the primary output and the tiled
// wallpaper on the others (also one added during the run), a key or a click ending the run
// with the statistics saved, the compositor's death ending it the same way with a line on
// standard error, and no frame drawn while the compositor asks for none.
#include <gtest/gtest.h>
#include <signal.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/wayland_session.h"

namespace {

using namespace std::chrono_literals;
using e2e::Compositor;
using e2e::Process;
using e2e::WaylandSession;
namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return e2e::WaitUntil(done, limit);
}

// Where a test's screenshots are kept for a person to look at.
std::string ShotPath(Compositor compositor, const std::string& what) {
    const char* folder = std::getenv("GRINDLE_WAYLAND_SHOTS");
    const std::string base = folder != nullptr ? folder : fs::temp_directory_path().string();
    return base + "/wayland-saver-" + e2e::NameOf(compositor) + "-" + what + ".png";
}

// The share of the pixels of `area` in `shot` that equal the wallpaper tiled from the top-left.
double WallpaperShare(const QImage& shot, const QImage& tile, const QRect& area) {
    long long same = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++all;
            if ((shot.pixel(x, y) & 0xFFFFFF) ==
                (tile.pixel(x % tile.width(), y % tile.height()) & 0xFFFFFF)) {
                ++same;
            }
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(same) / static_cast<double>(all);
}

// The CPU time a process has used, in clock ticks.
long long CpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoll(field);
        } else if (i == 15) {
            stime = std::stoll(field);
        }
    }
    return utime + stime;
}

class WaylandSaverTest : public ::testing::TestWithParam<Compositor> {
  protected:
    void SetUp() override { StartSession(1); }

    // A session of the compositor with `outputs` outputs, and a program folder in it.
    void StartSession(int outputs) {
        run_.reset();
        session_.reset();
        std::string why_not;
        session_ = WaylandSession::Start(GetParam(), kWidth, kHeight, why_not, outputs);
        if (session_ == nullptr) {
            GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot run here: " << why_not;
        }
        grindle_ = session_->CopyProgramFolder(GRINDLE);
        settings_ = fs::path(grindle_).parent_path() / "vexolottery.ini";
        errors_ = fs::path(session_->home()) / "grindle.err";
        wallpaper_ = QImage(QString::fromStdString(fs::path(grindle_).parent_path().string() +
                                                   "/vexosoftware/lottery/fwbackground.bmp"));
        ASSERT_FALSE(wallpaper_.isNull());
        MarkTheStatistics();
    }

    // A games count no run writes: the statistics saved at the end replace it.
    void MarkTheStatistics() {
        std::string text = testing_support::ReadWholeFile(settings_);
        const size_t games = text.find("\ngames=");
        ASSERT_NE(games, std::string::npos) << text;
        text.replace(games + 7, text.find('\n', games + 1) - games - 7, "777");
        std::ofstream(settings_, std::ios::binary) << text;
    }

    void TearDown() override {
        if (run_ && run_->Running()) {
            run_->Kill();
        }
    }

    // Starts the run and waits for its first frame.
    void StartRun() {
        run_ = session_->Run({grindle_, "/s"}, {"GRINDLE_TIMING=1"}, errors_.string());
        ASSERT_TRUE(Eventually(
            [&] { return Errors().find("first frame") != std::string::npos || !run_->Running(); },
            30s))
            << Errors();
        ASSERT_TRUE(run_->Running()) << Errors();
    }

    std::string Errors() const { return testing_support::ReadWholeFile(errors_); }

    bool StatisticsSaved() const {
        const std::string text = testing_support::ReadWholeFile(settings_);
        return text.find("\ngames=777") == std::string::npos &&
               text.find("\ngames=") != std::string::npos &&
               text.find("\nmoney=") != std::string::npos;
    }

    // What `output` shows, or a null image where the compositor cannot be read.
    QImage Shot(const std::string& output, const std::string& what) {
        const std::string path = ShotPath(GetParam(), what);
        if (!session_->Screenshot(output, path)) {
            return QImage();
        }
        return QImage(QString::fromStdString(path));
    }

    std::unique_ptr<WaylandSession> session_;
    std::string grindle_;
    fs::path settings_;
    fs::path errors_;
    QImage wallpaper_;
    std::unique_ptr<Process> run_;
};

TEST_P(WaylandSaverTest, TheSceneOnThePrimaryOutputAndTheWallpaperOnTheOthers) {
    const bool second = session_->AddOutput(1024, 768);
    StartRun();
    const std::vector<std::string> outputs = session_->Outputs();
    ASSERT_FALSE(outputs.empty());
    const QImage scene = Shot(outputs[0], "scene");
    if (scene.isNull()) {
        GTEST_SKIP() << e2e::NameOf(GetParam()) << ": no screenshot can be taken here";
    }
    ASSERT_EQ(scene.size(), QSize(kWidth, kHeight));
    // The left edge holds nothing but the wallpaper; the middle holds the machine.
    EXPECT_GT(WallpaperShare(scene, wallpaper_, QRect(0, 100, 100, kHeight - 200)), 0.99);
    EXPECT_LT(WallpaperShare(scene, wallpaper_, QRect(kWidth / 2 - 60, kHeight / 2 - 60, 120, 120)),
              0.2);
    if (!second) {
        return;  // one output only here
    }
    ASSERT_EQ(outputs.size(), 2u);
    const QImage other = Shot(outputs[1], "second-output");
    ASSERT_EQ(other.size(), QSize(1024, 768));
    EXPECT_EQ(WallpaperShare(other, wallpaper_, other.rect()), 1.0);

    // An output that comes during the run is covered too.
    ASSERT_TRUE(session_->AddOutput(800, 600));
    const std::vector<std::string> now = session_->Outputs();
    ASSERT_EQ(now.size(), 3u);
    QImage added;
    EXPECT_TRUE(Eventually(
        [&] {
            added = Shot(now[2], "added-output");
            return !added.isNull() && added.size() == QSize(800, 600) &&
                   WallpaperShare(added, wallpaper_, added.rect()) == 1.0;
        },
        10s));
    EXPECT_TRUE(run_->Running()) << Errors();
}

// Whether sway's seat has a pointer: without one (a headless sway with no input devices) no
// click can reach a client, whatever the compositor is told.
bool SwayHasAPointer(WaylandSession& session) {
    const std::string listing = session.home() + "/inputs.json";
    auto list = session.Run({"/bin/sh", "-c", "swaymsg -t get_inputs > " + listing});
    list->Wait(10s);
    return testing_support::ReadWholeFile(listing).find("\"type\": \"pointer\"") !=
           std::string::npos;
}

TEST_P(WaylandSaverTest, AKeyEndsTheRunWithTheStatisticsSaved) {
    StartRun();
    if (!session_->PressKey()) {
        GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot be given a key here";
    }
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s)) << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_TRUE(StatisticsSaved()) << testing_support::ReadWholeFile(settings_);
}

TEST_P(WaylandSaverTest, AClickEndsTheRunWithTheStatisticsSaved) {
    StartRun();
    if ((GetParam() == Compositor::kSway && !SwayHasAPointer(*session_)) || !session_->Click()) {
        GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot be given a click here";
    }
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s)) << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_TRUE(StatisticsSaved()) << testing_support::ReadWholeFile(settings_);
}

// Five pointer moves within two seconds end the run; the pointer's place reaches the game in
// the surface's pixels.
TEST_P(WaylandSaverTest, QuickPointerMovesEndTheRunWithTheStatisticsSaved) {
    StartRun();
    if (GetParam() == Compositor::kSway && !SwayHasAPointer(*session_)) {
        GTEST_SKIP() << "sway cannot move a pointer here";
    }
    for (int move = 1; move <= 8 && run_->Running(); ++move) {
        if (!session_->MovePointer(100 + 60 * move, 100 + 40 * (move % 3))) {
            GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot move a pointer here";
        }
    }
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s)) << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_TRUE(StatisticsSaved()) << testing_support::ReadWholeFile(settings_);
}

TEST_P(WaylandSaverTest, TheCompositorGoneEndsTheRunWithTheStatisticsSaved) {
    StartRun();
    session_->KillCompositor();
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s)) << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_NE(Errors().find("Grindle: the Wayland compositor has gone away."), std::string::npos)
        << Errors();
    EXPECT_TRUE(StatisticsSaved()) << testing_support::ReadWholeFile(settings_);
}

// The pids of the processes whose command line holds `argument`.
std::vector<pid_t> ProcessesWith(const std::string& argument) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string command = testing_support::ReadWholeFile(entry.path().string() + "/cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (command.find(" " + argument + " ") != std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return found;
}

// A run's message (here: the pictures are missing) is shown on the desktop by a process of its
// own, since the run keeps Qt off the compositor; answering it (a key on its OK) ends the run,
// and so does SIGTERM while it waits.
TEST_P(WaylandSaverTest, ARunsMessageShowsOnTheDesktopAndAnsweringItEndsTheRun) {
    fs::remove(fs::path(grindle_).parent_path() / "vexosoftware/lottery/fwbackground.bmp");
    run_ = session_->Run({grindle_, "/s"}, {}, errors_.string());
    ASSERT_TRUE(Eventually([&] { return !ProcessesWith("--message").empty(); }, 20s)) << Errors();
    EXPECT_NE(Errors().find("missing"), std::string::npos) << Errors();
    std::this_thread::sleep_for(1500ms);  // the box maps and takes the keyboard
    Shot(session_->Outputs().front(), "message");
    const bool answered = session_->PressKey();
    if (!answered) {
        ::kill(run_->pid(), SIGTERM);
    }
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s))
        << (answered ? "answered by a key" : "SIGTERM") << "\n"
        << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_TRUE(Eventually([&] { return ProcessesWith("--message").empty(); }, 5s));
}

// A compositor that stops asking for frames (as for a surface nobody can see) gets none: the
// game waits where it is and goes on when frames are asked for again.
TEST_P(WaylandSaverTest, NoFrameIsDrawnWhileTheCompositorAsksForNone) {
    StartRun();
    const pid_t compositor = session_->CompositorPid();
    ASSERT_GT(compositor, 0);
    const pid_t grindle = run_->pid();
    std::this_thread::sleep_for(1s);  // past the start's work
    ASSERT_EQ(::kill(compositor, SIGSTOP), 0);
    std::this_thread::sleep_for(500ms);  // the last frame asked for is drawn
    const long long before = CpuTicks(grindle);
    std::this_thread::sleep_for(6s);
    const long long after = CpuTicks(grindle);
    ::kill(compositor, SIGCONT);
    // Waiting costs well under a tick in 6 s (two wake-ups a second); frames drawn regardless
    // cost several, even when each waits for a buffer the stopped compositor never releases.
    EXPECT_LE(after - before, 2) << "CPU ticks while no frame was asked for";

    const long long resumed = CpuTicks(grindle);
    EXPECT_TRUE(Eventually([&] { return CpuTicks(grindle) > resumed + 3; }, 10s))
        << "the run drew nothing after frames were asked for again: " << Errors();
    EXPECT_TRUE(run_->Running()) << Errors();
}

// Another output taken away only loses its surface; the primary one taken away ends the run as
// a key would, with a line on standard error.
// Another output taken away only loses its wallpaper; the game's output taken away ends the run
// with the statistics saved. (A compositor keeps its last output: three outputs, so that one is
// left.)
TEST_P(WaylandSaverTest, OutputsTakenAwayDuringTheRun) {
    StartSession(3);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    StartRun();
    const std::vector<std::string> outputs = session_->Outputs();
    ASSERT_EQ(outputs.size(), 3u);
    if (!session_->RemoveOutput(outputs[2])) {
        GTEST_SKIP() << e2e::NameOf(GetParam()) << " cannot take an output away here";
    }
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(run_->Running()) << Errors();
    ASSERT_TRUE(session_->RemoveOutput(outputs[0]));
    ASSERT_TRUE(Eventually([&] { return !run_->Running(); }, 15s)) << Errors();
    EXPECT_EQ(run_->Wait(1s), 0) << Errors();
    EXPECT_NE(Errors().find("Grindle: the screen the game played on has gone away."),
              std::string::npos)
        << Errors();
    EXPECT_TRUE(StatisticsSaved()) << testing_support::ReadWholeFile(settings_);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandSaverTest,
                         ::testing::Values(Compositor::kSway, Compositor::kKwin,
                                           Compositor::kMutter, Compositor::kWeston),
                         [](const auto& test) { return std::string(e2e::NameOf(test.param)); });

// An unknown window system is refused before anything starts.
TEST(WaylandSaverChoiceTest, AnUnknownBackendIsRefused) {
    const std::string errors = (fs::temp_directory_path() / "grindle-backend.err").string();
    Process run(GRINDLE, {"/s"}, {"GRINDLE_BACKEND=mir", "PATH=/usr/bin:/bin"}, errors);
    EXPECT_EQ(run.Wait(30s), 2);
    EXPECT_NE(testing_support::ReadWholeFile(errors).find(
                  "GRINDLE_BACKEND must be x11 or wayland, not \"mir\""),
              std::string::npos)
        << testing_support::ReadWholeFile(errors);
}

}  // namespace
