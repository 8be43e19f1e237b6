// Fuzz target for the picture reader: any bytes are decoded without harm, and a picture that
// comes back is within the size bounds, holds exactly its pixels, and only 0x00RRGGBB values.
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "graphics/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace bmp = gfx::bmp;
    const auto image =
        gfx::bmp::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image) {
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > gfx::bmp::kMaxSide ||
        image->height > gfx::bmp::kMaxSide ||
        int64_t{image->width} * image->height > gfx::bmp::kMaxPixels) {
        FuzzFailure("a picture beyond the bounds came back", size);
    }
    if (image->pixels.size() != static_cast<size_t>(image->width) * image->height) {
        FuzzFailure("the pixel count does not match the size", size);
    }
    for (uint32_t pixel : image->pixels) {
        if (pixel > 0xFFFFFFu) {
            FuzzFailure("a pixel has bits above 0x00RRGGBB", size);
        }
    }
    return 0;
}
