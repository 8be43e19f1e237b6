// Tiny surfaces for pixel-exact graphics tests.
#pragma once

#include <memory>
#include <vector>

#include "graphics/raster.h"

namespace graphics_test {

// A DrawingContext with a w x h bitmap selected, filled from `pixels` (row by row) when given.
struct TestSurface {
    // `pixels` is read row by row, index i going to (i % w, i / w); a short list leaves the
    // remaining pixels as the new bitmap has them. `mono` asks for a monochrome bitmap.
    TestSurface(int32_t w, int32_t h, bool mono = false, std::vector<uint32_t> pixels = {})
        : bitmap(std::make_shared<gfx::Bitmap>(w, h, mono)) {
        for (size_t i = 0; i < pixels.size(); ++i) {
            bitmap->set_pixel(static_cast<int32_t>(i) % w, static_cast<int32_t>(i) / w, pixels[i]);
        }
        // The DrawingContext and `bitmap` share one Bitmap, so pixels set directly are what draws
        // through `dc` meet, and the reverse.
        dc.Select(bitmap);
    }
    void Fill(uint32_t value) {
        for (int32_t y = 0; y < bitmap->height(); ++y) {
            for (int32_t x = 0; x < bitmap->width(); ++x) {
                bitmap->set_pixel(x, y, value);
            }
        }
    }
    // Row-major, the same order the constructor reads, so a literal vector reads as the picture
    // row by row.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < bitmap->height(); ++y) {
            for (int32_t x = 0; x < bitmap->width(); ++x) {
                out.push_back(bitmap->pixel(x, y));
            }
        }
        return out;
    }
    uint32_t At(int32_t x, int32_t y) const { return bitmap->pixel(x, y); }

    std::shared_ptr<gfx::Bitmap> bitmap;
    gfx::DrawingContext dc;
};

// The value a monochrome bitmap holds for a set pixel, used to write and compare mono surfaces.
constexpr uint32_t kOne = gfx::Bitmap::kMonoOne;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;

}  // namespace graphics_test
