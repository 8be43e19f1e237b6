// Pictures and rectangles as the platform hands them over.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A half-open rectangle of pixels.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelRect&) const = default;
};

// A decoded picture: pixels 0x00RRGGBB, row by row from the top, no padding.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace platform
