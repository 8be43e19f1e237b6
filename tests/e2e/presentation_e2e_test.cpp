// The game window under a real X server: after many frames of overlapping, neighbouring and
// far apart rectangles, the window shows exactly the surface the game drew; and the frame's
// wait keeps its deadline yet ends as soon as the X server sends something.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/qt/game_window.h"
#include "platform/qt/qt_platform.h"
// Xlib after Qt: its macros clash with Qt's names.
#include "platform/x11/shm_surface.h"

#include <X11/Xatom.h>

namespace {

struct IgnoredInput : platform::WindowEvents {
    void OnKeyDown() override {}
    void OnMouseDown() override {}
    void OnMouseMove(float, float) override {}
    void OnClockTick() override {}
};

void ProcessEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Fills a rectangle of the surface with colours that differ from pixel to pixel and frame
// to frame, so that a pixel sent from the wrong place or at the wrong time shows.
void Paint(platform::GameWindow& window, const platform::PixelRect& r, uint32_t frame) {
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = window.Pixels() + static_cast<size_t>(y) * window.Stride();
        for (int x = r.left; x < r.right; ++x) {
            row[x] = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u ^
                      frame * 97u) &
                     0xFFFFFF;
        }
    }
}

// A shown game window on the X server of $DISPLAY, in an application of its own.
class Presentation : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X server (the test suite runs this under Xvfb)";
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        app = std::make_unique<QApplication>(argc, argv);
        game_window = std::make_unique<platform::QtGameWindow>(input, QString());
        game_window->Show();
        ProcessEventsFor(300);
    }
    void TearDown() override {
        if (game_window) {
            game_window->Hide();
        }
    }

    int argc = 1;
    char name[22] = "presentation_e2e_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    IgnoredInput input;
    std::unique_ptr<platform::QtGameWindow> game_window;
};

TEST_F(Presentation, TheWindowShowsExactlyTheSurfaceAfterManyFrames) {
    platform::QtGameWindow& window = *game_window;
    const int width = window.Width(), height = window.Height();
    ASSERT_GT(width, 0);

    // The whole surface once, as the game starts; then sprites: balls that move a little and
    // overlap, strips side by side, and rectangles here and there.
    Paint(window, {0, 0, width, height}, 0);
    window.Present({{0, 0, width, height}});
    std::mt19937 random(11);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    struct Ball {
        int x, y;
    };
    std::vector<Ball> balls(30);
    for (Ball& ball : balls) {
        ball = {200 + below(300), 200 + below(300)};
    }
    std::vector<platform::PixelRect> staged;
    for (uint32_t frame = 1; frame <= 150; ++frame) {
        window.BeginDrawing();
        staged.clear();
        for (Ball& ball : balls) {
            const Ball old = ball;
            ball.x = std::clamp(ball.x + below(9) - 4, 0, width - 38);
            ball.y = std::clamp(ball.y + below(9) - 4, 0, height - 38);
            staged.push_back({std::min(old.x, ball.x), std::min(old.y, ball.y),
                              std::max(old.x, ball.x) + 38, std::max(old.y, ball.y) + 38});
        }
        for (int i = 0; i < 4; ++i) {
            const int x = below(width - 60), y = below(height - 20);
            staged.push_back({x, y, x + 20, y + 20});
            staged.push_back({x + 20, y, x + 60, y + 20});
        }
        staged.push_back({5, 5, 5, 40});  // empty
        for (const platform::PixelRect& r : staged) {
            Paint(window, r, frame);
        }
        window.Present(staged);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    window.BeginDrawing();  // the server has read the last frame
    ProcessEventsFor(100);

    Display* display = platform::X11Display();
    ASSERT_NE(display, nullptr);
    XImage* shown =
        XGetImage(display, static_cast<::Window>(window.Handle()), 0, 0,
                  static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    long wrong = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = window.Pixels() + static_cast<size_t>(y) * window.Stride();
        for (int x = 0; x < width; ++x) {
            if ((static_cast<uint32_t>(XGetPixel(shown, x, y)) & 0xFFFFFF) != row[x]) {
                if (wrong++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
        }
    }
    XDestroyImage(shown);
    EXPECT_EQ(wrong, 0) << "pixels that differ from the surface, the first at " << first_x << ","
                        << first_y;
}

TEST_F(Presentation, TheFramesWaitKeepsItsDeadlineAndEndsWhenTheXServerSendsSomething) {
    platform::QtPlatform system;
    // The plain wait, and the one the frame loop uses, which runs the events as well.
    const std::pair<const char*, std::function<void(int32_t)>> waits[] = {
        {"WaitForEvents", [&](int32_t ms) { system.WaitForEvents(ms); }},
        {"WaitForAndProcessEvents", [&](int32_t ms) { system.WaitForAndProcessEvents(ms); }},
    };
    for (const auto& [which, wait] : waits) {
        SCOPED_TRACE(which);
        QElapsedTimer clock;
        clock.start();
        wait(200);
        EXPECT_GE(clock.elapsed(), 195) << "nothing arrived: the whole wait";
        EXPECT_LT(clock.elapsed(), 1000);

        // Another client changes a property of the window: the X server tells Qt's connection.
        const auto target = static_cast<::Window>(game_window->Handle());
        std::thread poke([target] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Display* other = XOpenDisplay(nullptr);
            ASSERT_NE(other, nullptr);
            const long value = 1;
            XChangeProperty(other, target, XInternAtom(other, "GRINDLE_POKE", False), XA_INTEGER,
                            32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
            XCloseDisplay(other);
        });
        clock.restart();
        wait(5000);
        const qint64 waited = clock.elapsed();
        poke.join();
        EXPECT_GE(waited, 90);
        EXPECT_LT(waited, 2500) << "the wait ends when the X server sends something";
    }
}

}  // namespace
