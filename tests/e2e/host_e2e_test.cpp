// The real Grindle under an X server: the preview lands in a window made here and stays there
// after the program has ended; the other quick modes end at once.
#include <gtest/gtest.h>
#include <QImage>

#include <chrono>

#include "tests/e2e/process.h"
// Xlib last: its macros (None, Bool, Status) clash with Qt's and GoogleTest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

class HostEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // The server resets when its last client leaves: a first attempt may come too early.
        for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt) {
            display = XOpenDisplay(nullptr);
            if (display == nullptr) {
                std::this_thread::sleep_for(20ms);
            }
        }
        if (display == nullptr) {
            GTEST_SKIP() << "no X display";
        }
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    ::Window MakeWindow(int width, int height) {
        const int screen = DefaultScreen(display);
        ::Window window = XCreateSimpleWindow(
            display, RootWindow(display, screen), 10, 10, static_cast<unsigned>(width),
            static_cast<unsigned>(height), 0, 0, WhitePixel(display, screen));
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }

    uint32_t PixelAt(::Window window, int x, int y) {
        XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        uint32_t pixel =
            image != nullptr ? static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF : 0;
        if (image != nullptr) {
            XDestroyImage(image);
        }
        return pixel;
    }

    Display* display = nullptr;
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
