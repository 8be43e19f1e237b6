// Off-screen drawing surfaces: a device context with a bitmap selected into it, made at a
// size, loaded from a picture file or copied from a picture, and freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/raster.h"

namespace gfx {

// A picture object: a decoded picture that its owner shares.
using Picture = std::shared_ptr<const Bitmap>;

// One surface: the DC and the bitmap selected into it (either may be missing).
struct Surface {
    std::unique_ptr<DC> hDC;
    std::shared_ptr<Bitmap> hBitmap;
};

// Surfaces larger than this many pixels are refused rather than allocated.
constexpr int64_t kMaxSurfacePixels = int64_t{1} << 28;

// The screen is the reference of every surface made or loaded here, and its scale (pixels per
// unit on each axis, 1 unless set) is theirs: sizes below are in units. The game sets it for
// its run; a test sets it for its own lifetime.
int32_t ScreenScale();
class ScopedScreenScale {
  public:
    explicit ScopedScreenScale(int32_t scale);
    ~ScopedScreenScale();
    ScopedScreenScale(const ScopedScreenScale&) = delete;
    ScopedScreenScale& operator=(const ScopedScreenScale&) = delete;

  private:
    int32_t previous_;
};

// A new surface of width x height: screen-compatible colour, or monochrome when `mono`.
// True when the DC and the bitmap exist and the bitmap is selected. On failure a DC that was
// made stays in the surface until it is freed.
bool CreateMemoryBitmap(bool mono, Surface& surface, int32_t width, int32_t height);

// The picture `file` at its own size, as a colour surface. False when it does not load, or
// when its size is not a whole number of units at the screen's scale.
bool LoadBitmapFile(bool mono, const std::string& file, Surface& surface);

// A copy of the picture at the picture's scale: screen-compatible colour, or in the picture's
// own format when `mono`.
bool CopyPictureBitmap(bool mono, const Picture& picture, Surface& surface);

// Frees the surface; a surface without a DC is left as it is.
void FreeMemoryBitmap(Surface& surface);

}  // namespace gfx
