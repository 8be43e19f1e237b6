// The real Grindle under an X server: the preview lands in a window made here and stays there
// after the program has ended; the other quick modes end at once.
#include <gtest/gtest.h>
#include <QImage>

#include <chrono>

#include "tests/e2e/process.h"
// Xlib last: its macros clash with Qt's and GoogleTest's names.
#include "tests/e2e/x_display.h"

namespace {

using namespace std::chrono_literals;

class HostEndToEnd : public e2e::XDisplayTest {
  protected:
    ::Window MakeWindow(int window_width, int window_height) {
        return e2e::MakeWindow(display, 10, 10, window_width, window_height,
                               WhitePixel(display, DefaultScreen(display)));
    }
    uint32_t PixelAt(::Window window, int x, int y) { return e2e::PixelOf(display, window, x, y); }
};

TEST_F(HostEndToEnd, ThePreviewStaysInItsCornerAfterTheProgramEnds) {
    // Larger than the picture, so that the rest of the host's window can be seen.
    ::Window window = MakeWindow(320, 240);
    e2e::Process grindle(GRINDLE, {"/p", std::to_string(window)});
    ASSERT_EQ(grindle.Wait(15s), 0);

    const QImage still = QImage(PREVIEW_PNG).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(still.width(), 151);
    ASSERT_EQ(still.height(), 119);
    auto check = [&](const char* when) {
        for (auto [x, y] : {std::pair{5, 5}, {75, 60}, {150, 118}, {40, 100}}) {
            EXPECT_EQ(PixelAt(window, x, y), still.pixel(x, y) & 0xFFFFFF)
                << when << ": " << x << "," << y;
        }
        for (auto [x, y] : {std::pair{151, 60}, {155, 60}, {75, 119}, {200, 200}, {319, 0}}) {
            EXPECT_EQ(PixelAt(window, x, y), 0xFFFFFFu)
                << when << ": the host's white beyond the picture at " << x << "," << y;
        }
    };
    check("drawn");
    // Cover and uncover the window: the server repaints it from the background left behind.
    XUnmapWindow(display, window);
    XSync(display, False);
    XMapWindow(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
    check("exposed again");
    XDestroyWindow(display, window);
}

TEST_F(HostEndToEnd, ThePreviewAndThePasswordChangeKeepTheirMeaningNextToRoot) {
    ::Window window = MakeWindow(160, 120);
    e2e::Process preview(GRINDLE, {"-root", "/p", std::to_string(window)},
                         {"XSCREENSAVER_WINDOW=" + std::to_string(window)});
    EXPECT_EQ(preview.Wait(5s), 0) << "a hack never ends on its own";
    const QImage still = QImage(PREVIEW_PNG).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(window, 75, 60), still.pixel(75, 60) & 0xFFFFFF);
    e2e::Process password(GRINDLE, {"/a", "4711", "-root"});
    EXPECT_EQ(password.Wait(5s), 0);
    XDestroyWindow(display, window);
}

TEST_F(HostEndToEnd, APreviewWithoutAUsableWindowEndsQuietly) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"/p"}, {"/p", "0"}, {"/p", "abc"}, {"/p", "123456789"}}) {
        e2e::Process grindle(GRINDLE, args);
        EXPECT_EQ(grindle.Wait(15s), 0) << args.back();
    }
}

TEST_F(HostEndToEnd, ThePasswordChangeEndsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    e2e::Process grindle(GRINDLE, {"/a", "4711"});
    EXPECT_EQ(grindle.Wait(10s), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

}  // namespace
