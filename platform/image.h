// A decoded picture: pixels 0x00RRGGBB, row by row from the top, no padding.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

}  // namespace platform
