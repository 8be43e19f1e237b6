// The real screen saver on an X server: the scene appears within a second, a key ends the run
// and leaves the statistics, a second start leaves the first alone, and a program folder
// without its wallpaper shows the missing-files message.
#include <gtest/gtest.h>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A copy of the program folder, so that a test's run changes only its own settings file.
class ProgramCopy {
  public:
    explicit ProgramCopy(bool with_wallpaper = true) {
        const fs::path source = fs::path(GRINDLE).parent_path();
        fs::copy_file(source / "Grindle", Path("Grindle"));
        testing_support::WriteWholeFile(
            Path("vexolottery.ini"),
            "[balls]\none=7\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\n[max]\nmax=59\n"
            "[money]\nmoney=10000\n[sound]\nsoundWin=1\nsoundPick=1\n[applic]\n"
            "appcurrent=0\nappalert=10\nappdisplay=1\n");
        fs::create_directories(Path("vexosoftware/lottery"));
        for (const auto& entry : fs::directory_iterator(source / "vexosoftware/lottery")) {
            if (with_wallpaper || entry.path().filename() != "fwbackground.bmp") {
                fs::create_symlink(entry.path(),
                                   Path("vexosoftware/lottery") / entry.path().filename());
            }
        }
    }
    std::string Path(const std::string& tail) const { return folder_.File(tail); }
    std::string Grindle() const { return Path("Grindle"); }
    std::string Settings() const { return testing_support::ReadWholeFile(Path("vexolottery.ini")); }

  private:
    testing_support::TempFolder folder_;
};

class SaverEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            GTEST_SKIP() << "no X display";
        }
        width = DisplayWidth(display, DefaultScreen(display));
        height = DisplayHeight(display, DefaultScreen(display));
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    uint32_t ScreenPixel(int x, int y) {
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        uint32_t pixel = image ? static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF : 0;
        if (image) {
            XDestroyImage(image);
        }
        return pixel;
    }

    // Waits until the machine picture's pixel (mx, my) shows at its place on the screen.
    bool MachineShows(const QImage& machine, int mx, int my, std::chrono::milliseconds limit) {
        const int left = (width - machine.width()) / 2;  // both sizes are even here
        const int top = (height - machine.height()) / 2;
        const uint32_t expected = machine.pixel(mx, my) & 0xFFFFFF;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (ScreenPixel(left + mx, top + my) == expected) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    void Key(const char* key) {
        e2e::Process xdotool("/usr/bin/xdotool", {"key", key});
        xdotool.Wait(5s);
    }

    Display* display = nullptr;
    int width = 0, height = 0;
};

TEST_F(SaverEndToEnd, TheSceneAppearsAndAKeyEndsTheRunWithTheStatisticsSaved) {
    ProgramCopy program;
    const QImage machine(QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));
    ASSERT_FALSE(machine.isNull());
    const auto start = std::chrono::steady_clock::now();
    e2e::Process saver(program.Grindle(), {"/s"});
    ASSERT_TRUE(MachineShows(machine, 300, 608, 3s)) << "the machine's base";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_TRUE(MachineShows(machine, 308, 296, 1s)) << "the drum's hub";

    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(saver.Running());
    Key("space");
    EXPECT_EQ(saver.Wait(5s), 0);
    const std::string settings = program.Settings();
    EXPECT_NE(settings.find("money= 10000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("games=0"), std::string::npos) << settings;
}

TEST_F(SaverEndToEnd, ASecondStartEndsAtOnceWhileTheFirstRuns) {
    ProgramCopy program;
    e2e::Process first(program.Grindle(), {"/s"});
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(first.Running());
    const auto start = std::chrono::steady_clock::now();
    e2e::Process second(program.Grindle(), {"/S"});
    EXPECT_EQ(second.Wait(5s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_TRUE(first.Running());
    Key("Escape");
    EXPECT_EQ(first.Wait(5s), 0);
}

TEST_F(SaverEndToEnd, WithoutTheWallpaperTheMessageWaitsForTheUser) {
    ProgramCopy program(false);
    e2e::Process saver(program.Grindle(), {"/s"});
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(saver.Running()) << "the message box waits";
    Key("Return");
    EXPECT_EQ(saver.Wait(5s), 0);
    // No statistics were saved (the end of the run still counts the run).
    const std::string settings = program.Settings();
    EXPECT_EQ(settings.find("[lucky]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("money=10000\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("appcurrent=1\n"), std::string::npos) << settings;
}

}  // namespace
