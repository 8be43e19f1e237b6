// The X server as end-to-end tests see it: a connection opened with patience, windows made on
// it, and pixels read back. Include it after Qt's headers: Xlib's macros clash with Qt's names.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

// Opens the display `name` (nullptr: $DISPLAY), trying again for up to `limit`: a server
// resets when its last client leaves, or may still be starting. nullptr when it never answers.
inline Display* OpenDisplay(const char* name,
                            std::chrono::milliseconds limit = std::chrono::seconds(1)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    Display* display = XOpenDisplay(name);
    while (display == nullptr && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = XOpenDisplay(name);
    }
    return display;
}

// A window of the given place, size and background colour on the default screen, mapped.
inline ::Window MakeWindow(Display* display, int x, int y, int width, int height,
                           unsigned long background) {
    const int screen = DefaultScreen(display);
    const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                                static_cast<unsigned>(width),
                                                static_cast<unsigned>(height), 0, 0, background);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// The colour (0x00RRGGBB) of the pixel (x, y) of `window`; 0 when it cannot be read.
inline uint32_t PixelOf(Display* display, ::Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Waits up to `limit` for the pixel (x, y) of `window` to show `expected`.
inline bool WaitForPixel(Display* display, ::Window window, int x, int y, uint32_t expected,
                         std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (PixelOf(display, window, x, y) == expected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A test on the X server of $DISPLAY, skipped when there is none.
class XDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        display = OpenDisplay(nullptr);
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

    Display* display = nullptr;
    int width = 0, height = 0;  // the screen's, in pixels
};

}  // namespace e2e
