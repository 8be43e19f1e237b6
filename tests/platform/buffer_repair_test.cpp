// The repair of the Wayland game surface's two buffers: what each lacks after the canvas
// changed, and that a buffer repaired before it is shown always shows the whole canvas.
#include "platform/wayland/buffer_repair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::PixelRect;
using platform::wayland::BufferRepair;

struct Step {
    std::vector<PixelRect> changed;  // applied first
    int repaired = -1;               // then this buffer repaired (-1: none)
};

struct RepairCase {
    const char* name;
    size_t capacity;
    std::vector<Step> steps;
    std::vector<PixelRect> missing0;
    std::vector<PixelRect> missing1;
};

constexpr PixelRect kWhole{0, 0, 40, 30};
constexpr PixelRect kA{1, 2, 5, 6};
constexpr PixelRect kB{10, 10, 20, 12};

TEST(BufferRepairTest, WhatEachBufferLacks) {
    const std::vector<RepairCase> cases = {
        {"new buffers lack everything", 8, {}, {kWhole}, {kWhole}},
        {"a buffer lacking everything lacks nothing more", 8, {{{kA}, -1}}, {kWhole}, {kWhole}},
        {"a change after a repair", 8, {{{}, 0}, {{kA}, -1}}, {kA}, {kWhole}},
        {"buffers taking turns", 8, {{{}, 0}, {{}, 1}, {{kA}, 0}, {{kB}, -1}}, {kB}, {kA, kB}},
        {"clipped to the surface; empty and outside dropped",
         8,
         {{{}, 0},
          {{{-5, -5, 3, 4}, {35, 25, 60, 60}, {3, 3, 3, 9}, {50, 50, 60, 60}, {7, 8, 6, 9}}, -1}},
         {{0, 0, 3, 4}, {35, 25, 40, 30}},
         {kWhole}},
        {"more rectangles than listed: the whole surface",
         2,
         {{{}, 0}, {{}, 1}, {{kA, kB, kA}, -1}},
         {kWhole},
         {kWhole}},
    };
    for (const RepairCase& c : cases) {
        BufferRepair repair(kWhole.right, kWhole.bottom, c.capacity);
        for (const Step& step : c.steps) {
            repair.Changed(step.changed);
            if (step.repaired >= 0) {
                repair.Repaired(step.repaired);
            }
        }
        EXPECT_EQ(repair.Missing(0), c.missing0) << c.name;
        EXPECT_EQ(repair.Missing(1), c.missing1) << c.name;
    }
}

// The window's use of it: each frame paints the canvas, then the next buffer receives what it
// lacks and is shown; the buffers take turns, and a frame may be skipped while a buffer is
// held. Every buffer shown must equal the canvas, pixel for pixel.
TEST(BufferRepairTest, EveryBufferShownHoldsTheWholeCanvas) {
    constexpr int32_t kWidth = 23, kHeight = 17;
    std::vector<uint32_t> canvas(kWidth * kHeight, 0);
    std::vector<std::vector<uint32_t>> buffers(2, std::vector<uint32_t>(kWidth * kHeight, 0xDEAD));
    BufferRepair repair(kWidth, kHeight, 4);  // small: the overflow path is taken too
    uint32_t seed = 12345;
    const auto next = [&seed](int32_t limit) {
        seed = seed * 1103515245 + 12345;
        return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(limit));
    };
    int buffer = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        std::vector<PixelRect> painted;
        for (int n = next(6); n > 0; --n) {
            const int32_t left = next(kWidth), top = next(kHeight);
            const PixelRect r{left, top, left + 1 + next(8), top + 1 + next(6)};
            for (int32_t y = r.top; y < std::min(r.bottom, kHeight); ++y) {
                for (int32_t x = r.left; x < std::min(r.right, kWidth); ++x) {
                    canvas[y * kWidth + x] = static_cast<uint32_t>(frame);
                }
            }
            painted.push_back(r);
        }
        repair.Changed(painted);
        if (frame % 7 == 0) {
            continue;  // the buffer was still held: nothing shown this frame
        }
        for (const PixelRect& r : repair.Missing(buffer)) {
            for (int32_t y = r.top; y < r.bottom; ++y) {
                for (int32_t x = r.left; x < r.right; ++x) {
                    buffers[buffer][y * kWidth + x] = canvas[y * kWidth + x];
                }
            }
        }
        repair.Repaired(buffer);
        ASSERT_EQ(buffers[buffer], canvas) << "frame " << frame;
        buffer = 1 - buffer;
    }
}

}  // namespace
