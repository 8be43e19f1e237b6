// The least a frame of the saver can cost on this machine: a program with none of the saver's
// code that wakes once per frame (every 11 ms), moves 25 balls of 38 x 38 pixels in a box at
// the screen's centre and sends the box around each ball's old and new place to the X server
// from a shared-memory image, in the saver's way (merged rectangles, one flush and one reply
// per frame). With --pixels it also does each ball's pixel work as plainly as it can be done:
// its background put back and saved, and its picture drawn through a one-bit mask, all from
// contiguous buffers. Nothing else: no toolkit, no scene, no rules.
//   bench/measure_saver.sh runs it when FLOOR=1 (as "floor", and "floor+pixels");
//   alone: DISPLAY=:n build/bench/present_floor [--pixels] [--scale 1|2|3]   (a key or a click
//   ends it)
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/x11/rect_merge.h"

namespace {

constexpr int kBalls = 25;
// A ball's side and the square at the screen's centre that the balls fly in, in pixels: the
// saver's sizes times the scale (--scale 2 for the saver at 3840 x 2160).
int g_side = 38;
int g_box = 560;
constexpr long kFrameNs = 11'000'000;

struct Ball {
    int x = 0, y = 0, dx = 0, dy = 0;
    int drawn_x = 0, drawn_y = 0;  // where it was drawn last
};

struct Pixels {
    uint32_t* screen = nullptr;
    int stride = 0;  // in pixels
    std::vector<uint32_t> backgrounds = std::vector<uint32_t>(kBalls * g_side * g_side);
    std::vector<uint32_t> pictures = std::vector<uint32_t>(kBalls * g_side * g_side);

    uint32_t* At(int x, int y) const { return screen + static_cast<ptrdiff_t>(y) * stride + x; }
    uint32_t* Background(int ball) { return backgrounds.data() + ball * g_side * g_side; }
    const uint32_t* Picture(int ball) const { return pictures.data() + ball * g_side * g_side; }

    void Restore(int ball, int x, int y) {
        for (int r = 0; r < g_side; ++r) {
            std::memcpy(At(x, y + r), Background(ball) + r * g_side,
                        static_cast<size_t>(g_side) * 4);
        }
    }
    void Store(int ball, int x, int y) {
        for (int r = 0; r < g_side; ++r) {
            std::memcpy(Background(ball) + r * g_side, At(x, y + r),
                        static_cast<size_t>(g_side) * 4);
        }
    }
    // The picture's top bit marks a transparent pixel.
    void Draw(int ball, int x, int y) const {
        for (int r = 0; r < g_side; ++r) {
            uint32_t* d = At(x, y + r);
            const uint32_t* s = Picture(ball) + r * g_side;
            for (int i = 0; i < g_side; ++i) {
                const uint32_t keep = 0u - (s[i] >> 31);
                d[i] = (d[i] & keep) | (s[i] & ~keep);
            }
        }
    }
};

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    bool pixels = false;
    for (int i = 1; i < argc; ++i) {
        pixels = pixels || std::string_view(argv[i]) == "--pixels";
        if (std::string_view(argv[i]) == "--scale" && i + 1 < argc) {
            const int scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 3) {
                std::fprintf(stderr, "present_floor: --scale takes 1, 2 or 3\n");
                return 2;
            }
            g_side *= scale;
            g_box *= scale;
        }
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "present_floor: no X server\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, 1,
                               XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, window);

    const int id = shmget(IPC_PRIVATE, static_cast<size_t>(width) * height * 4, IPC_CREAT | 0600);
    auto* memory = static_cast<uint32_t*>(shmat(id, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    std::free(
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<uint32_t>(id), 0)));
    shmctl(id, IPC_RMID, nullptr);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);

    // A patterned screen, distinct pictures with transparent corners.
    Pixels px;
    px.screen = memory;
    px.stride = width;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            memory[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>((x * 7) ^ (y * 13)) & 0xFFFFFF;
        }
    }
    for (int b = 0; b < kBalls; ++b) {
        for (int y = 0; y < g_side; ++y) {
            for (int x = 0; x < g_side; ++x) {
                const int cx = 2 * x - g_side + 1, cy = 2 * y - g_side + 1;
                const bool inside = cx * cx + cy * cy <= g_side * g_side;
                px.pictures[static_cast<size_t>(b * g_side * g_side + y * g_side + x)] =
                    inside ? static_cast<uint32_t>(b * 0x0A0B0C + x * 0x30 + y * 0x3000) & 0xFFFFFF
                           : 0x80FFFFFFu;
            }
        }
    }
    Ball balls[kBalls];
    const int left = (width - g_box) / 2, top = (height - g_box) / 2;
    std::srand(1);
    for (int b = 0; b < kBalls; ++b) {
        Ball& ball = balls[b];
        ball.x = left + std::rand() % (g_box - g_side);
        ball.y = top + std::rand() % (g_box - g_side);
        ball.dx = (1 + std::rand() % 4) * g_side / 38;
        ball.dy = -(1 + std::rand() % 4) * g_side / 38;
        ball.drawn_x = ball.x;
        ball.drawn_y = ball.y;
        if (pixels) {
            px.Store(b, ball.x, ball.y);
        }
    }
    std::vector<platform::PixelRect> rects;  // the first frame sends the whole screen
    rects.push_back(platform::PixelRect{0, 0, width, height});

    xcb_get_input_focus_cookie_t read{};
    bool reading = false;
    long long deadline = Now();
    long long frames = 0;
    const long long start = Now();
    for (;;) {
        // One wake-up a frame: input waits in the socket until the frame reads it.
        if (reading) {
            std::free(xcb_get_input_focus_reply(c, read, nullptr));
        }
        bool end = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const uint8_t type = event->response_type & 0x7F;
            end = end || type == XCB_KEY_PRESS || type == XCB_BUTTON_PRESS;
            std::free(event);
        }
        if (end || xcb_connection_has_error(c) != 0) {
            break;
        }
        if (frames > 0) {
            rects.clear();
            if (pixels) {
                for (int b = 0; b < kBalls; ++b) {
                    px.Restore(b, balls[b].drawn_x, balls[b].drawn_y);
                }
            }
            for (int b = 0; b < kBalls; ++b) {
                Ball& ball = balls[b];
                if (ball.x + ball.dx < left || ball.x + ball.dx + g_side > left + g_box) {
                    ball.dx = -ball.dx;
                }
                if (ball.y + ball.dy < top || ball.y + ball.dy + g_side > top + g_box) {
                    ball.dy = -ball.dy;
                }
                ball.x += ball.dx;
                ball.y += ball.dy;
                if (pixels) {
                    px.Store(b, ball.x, ball.y);
                }
            }
            for (int b = 0; b < kBalls; ++b) {
                Ball& ball = balls[b];
                if (pixels) {
                    px.Draw(b, ball.x, ball.y);
                }
                const int x0 = ball.x < ball.drawn_x ? ball.x : ball.drawn_x;
                const int y0 = ball.y < ball.drawn_y ? ball.y : ball.drawn_y;
                rects.push_back(platform::PixelRect{x0, y0,
                                                    x0 + g_side + std::abs(ball.x - ball.drawn_x),
                                                    y0 + g_side + std::abs(ball.y - ball.drawn_y)});
                ball.drawn_x = ball.x;
                ball.drawn_y = ball.y;
            }
            platform::MergeRects(rects);
        }
        for (const platform::PixelRect& r : rects) {
            xcb_shm_put_image(c, window, gc, static_cast<uint16_t>(width),
                              static_cast<uint16_t>(height), static_cast<uint16_t>(r.left),
                              static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.right - r.left),
                              static_cast<uint16_t>(r.bottom - r.top), static_cast<int16_t>(r.left),
                              static_cast<int16_t>(r.top), screen->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        }
        read = xcb_get_input_focus(c);
        reading = true;
        xcb_flush(c);
        ++frames;
        deadline += kFrameNs;
        const timespec until{static_cast<time_t>(deadline / 1'000'000'000LL),
                             static_cast<long>(deadline % 1'000'000'000LL)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
    const double seconds = static_cast<double>(Now() - start) / 1e9;
    std::fprintf(stderr, "present_floor: %lld frames in %.1f s (%.1f per second)\n", frames,
                 seconds, static_cast<double>(frames) / seconds);
    xcb_shm_detach(c, segment);
    xcb_disconnect(c);
    shmdt(memory);
    return 0;
}
