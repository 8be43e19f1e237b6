// A run that nobody can see draws nothing: `Grindle /s` covered by another window or blanked by
// the X server's own screen saver, and a hack whose window is unmapped, stop their frames and
// sleep; seen again, they show the scene whole and play on from where they were. A key still
// ends a covered run at once, with the statistics saved.
#include <gtest/gtest.h>
#include <QImage>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/e2e/program_copy.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include "tests/e2e/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uint32_t kCoverColour = 0xFF00FF;  // a colour the scene never shows

// The times every thread of process `pid` has gone to sleep of its own accord: each frame
// adds at least one, an idle wait one per wake-up.
long SleepsOf(pid_t pid) {
    long sleeps = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                sleeps += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return sleeps;
}

// A run left alone for three seconds while nobody can see it wakes about twice a second; one
// that draws wakes 90 times a second and more. The margin is for the start of the wait.
constexpr long kMostSleepsUnseen = 20;

class VisibilityEndToEnd : public e2e::XDisplayTest {
  protected:
    void SetUp() override {
        XDisplayTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The server's own saver may have been left off (or on) by a program before.
        Xset({"s", "default"});
        Xset({"s", "reset"});
    }
    void TearDown() override {
        if (display != nullptr) {
            Xset({"s", "default"});
            Xset({"s", "reset"});
        }
        XDisplayTest::TearDown();
    }

    static void Xset(const std::vector<std::string>& args) {
        e2e::Process xset("/usr/bin/xset", args);
        xset.Wait(5s);
    }

    // The whole screen as it shows now, 0x00RRGGBB.
    std::vector<uint32_t> Screenshot() {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<size_t>(y) * width + x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
            }
        }
        XDestroyImage(image);
        return pixels;
    }

    bool MachineShows(const QImage& machine, std::chrono::milliseconds limit) {
        return e2e::WaitForPixel(display, DefaultRootWindow(display), MachineLeft(machine) + 300,
                                 MachineTop(machine) + 608, machine.pixel(300, 608) & 0xFFFFFF,
                                 limit);
    }
    int MachineLeft(const QImage& machine) const { return (width - machine.width()) / 2; }
    int MachineTop(const QImage& machine) const { return (height - machine.height()) / 2; }

    // Whether the machine (where the balls move) differs between the two screenshots.
    bool MachineMoved(const QImage& machine, const std::vector<uint32_t>& a,
                      const std::vector<uint32_t>& b) const {
        for (int y = MachineTop(machine); y < MachineTop(machine) + machine.height(); ++y) {
            for (int x = MachineLeft(machine); x < MachineLeft(machine) + machine.width(); ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                if (a[at] != b[at]) {
                    return true;
                }
            }
        }
        return false;
    }

    // Waits until the balls move (the frames go on; the scene is whole, past the pictures shown
    // while the run starts), then a little longer for the screen to settle: the screen then.
    std::vector<uint32_t> SceneInMotion(const QImage& machine) {
        std::vector<uint32_t> last = Screenshot();
        EXPECT_TRUE(e2e::WaitUntil(
            [&] {
                std::vector<uint32_t> now = Screenshot();
                const bool moved = MachineMoved(machine, last, now);
                last = std::move(now);
                return moved;
            },
            5s))
            << "the balls move";
        std::this_thread::sleep_for(300ms);
        return Screenshot();
    }

    // The scene shown again is the one shown before it was hidden: outside the machine nothing
    // moves during the opening pause, so every pixel there is the same; inside, the balls
    // have moved on, but nothing of the window that hid the scene is left anywhere.
    void ExpectTheSameScene(const QImage& machine, const std::vector<uint32_t>& before,
                            const std::vector<uint32_t>& after) const {
        long changed_outside = 0, cover_left = 0;
        const int left = MachineLeft(machine), top = MachineTop(machine);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * width + x;
                const bool inside = x >= left && x < left + machine.width() && y >= top &&
                                    y < top + machine.height();
                changed_outside += !inside && before[at] != after[at] ? 1 : 0;
                cover_left += after[at] == kCoverColour ? 1 : 0;
            }
        }
        EXPECT_EQ(changed_outside, 0) << "pixels outside the machine";
        EXPECT_EQ(cover_left, 0) << "pixels of the cover left on the screen";
    }

    // Stays unseen for three seconds: the process must sleep all along.
    void ExpectNoFrames(pid_t pid, const std::string& what) {
        std::this_thread::sleep_for(300ms);  // the event has reached the run
        const long before = SleepsOf(pid);
        std::this_thread::sleep_for(3s);
        EXPECT_LE(SleepsOf(pid) - before, kMostSleepsUnseen) << what << ": frames went on";
    }

    // An override-redirect window over the whole screen, in the cover's colour.
    ::Window Cover() {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kCoverColour;
        const ::Window cover =
            XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, cover);
        XSync(display, False);
        return cover;
    }
};

enum class Hider { kWindowAbove, kServerSaver };

// A window of the test's own, destroyed when the test ends however it ends: left on the
// screen, it would hide the next test's runs.
class OwnWindow {
  public:
    OwnWindow(Display* display, ::Window window) : display_(display), window_(window) {}
    ~OwnWindow() {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    ::Window id() const { return window_; }

  private:
    Display* display_;
    ::Window window_;
};

// Hides the run's window from sight, and shows it again.
class Hiding {
  public:
    Hiding(Hider hider, std::function<::Window()> cover, Display* display)
        : hider_(hider), cover_(std::move(cover)), display_(display) {}
    void Hide() {
        if (hider_ == Hider::kWindowAbove) {
            window_ = std::make_unique<OwnWindow>(display_, cover_());
        } else {
            e2e::Process blank("/usr/bin/xset", {"s", "blank"});
            blank.Wait(5s);
            e2e::Process activate("/usr/bin/xset", {"s", "activate"});
            activate.Wait(5s);
        }
    }
    void Show() {
        if (hider_ == Hider::kWindowAbove) {
            window_.reset();
        } else {
            e2e::Process reset("/usr/bin/xset", {"s", "reset"});
            reset.Wait(5s);
        }
    }

  private:
    Hider hider_;
    std::function<::Window()> cover_;
    Display* display_;
    std::unique_ptr<OwnWindow> window_;  // the window above
};

TEST_F(VisibilityEndToEnd, AHiddenRunDrawsNothingAndShowsTheSceneWholeWhenSeenAgain) {
    for (const Hider hider : {Hider::kWindowAbove, Hider::kServerSaver}) {
        const std::string what =
            hider == Hider::kWindowAbove ? "a window above" : "the server's saver";
        SCOPED_TRACE(what);
        e2e::ProgramCopy program;
        const QImage machine(
            QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));
        ASSERT_FALSE(machine.isNull());
        e2e::Process saver(program.Grindle(), {"/s"});
        ASSERT_TRUE(MachineShows(machine, 5s));
        Hiding hiding(
            hider, [this] { return Cover(); }, display);

        const std::vector<uint32_t> before = SceneInMotion(machine);
        ASSERT_EQ(std::count(before.begin(), before.end(), kCoverColour), 0);
        hiding.Hide();
        ExpectNoFrames(saver.pid(), what);
        ASSERT_TRUE(saver.Running());

        hiding.Show();
        ExpectTheSameScene(machine, before, SceneInMotion(machine));

        // A key ends a hidden run at once (the server's saver ends with it: keys are input).
        hiding.Hide();
        std::this_thread::sleep_for(300ms);
        e2e::Process xdotool("/usr/bin/xdotool", {"key", "space"});
        xdotool.Wait(5s);
        EXPECT_EQ(saver.Wait(2s), 0);
        hiding.Show();
        const std::string settings = program.Settings();
        EXPECT_NE(settings.find("money= 10000\n"), std::string::npos) << settings;
        EXPECT_NE(settings.find("games=0"), std::string::npos) << settings;
    }
}

TEST_F(VisibilityEndToEnd, AHackDrawsNothingWhileItsWindowIsUnmapped) {
    e2e::ProgramCopy program;
    const QImage machine(QString::fromStdString(program.Path("vexosoftware/lottery/machine.bmp")));
    OwnWindow owner(display, e2e::MakeWindow(display, 0, 0, width, height, kCoverColour));
    const ::Window window = owner.id();
    e2e::Process hack(program.Grindle(), {"-window-id", std::to_string(window)});
    ASSERT_TRUE(MachineShows(machine, 5s));
    const std::vector<uint32_t> before = SceneInMotion(machine);

    XUnmapWindow(display, window);
    XSync(display, False);
    ExpectNoFrames(hack.pid(), "unmapped");
    ASSERT_TRUE(hack.Running());

    // Mapped again, its background shows first: the run paints over all of it.
    XMapWindow(display, window);
    XSync(display, False);
    ExpectTheSameScene(machine, before, SceneInMotion(machine));

    ::kill(hack.pid(), SIGTERM);
    EXPECT_EQ(hack.Wait(2s), 0);
    EXPECT_NE(program.Settings().find("money= 10000\n"), std::string::npos) << program.Settings();
}

}  // namespace
