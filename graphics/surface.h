// Off-screen drawing surfaces: a device context with a bitmap selected into it, made at a
// size, loaded from a picture file or copied from a picture, and freed. Every surface has a
// scale (pixels per unit on each axis): sizes are given in units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/raster.h"

namespace gfx {

// A picture object: a decoded picture that its owner shares.
using Picture = std::shared_ptr<const Bitmap>;

// One surface: the DrawingContext and the bitmap selected into it (either may be missing).
struct Surface {
    std::unique_ptr<DrawingContext> dc;
    std::shared_ptr<Bitmap> bitmap;
};

// Surfaces larger than this many pixels are refused rather than allocated.
constexpr int64_t kMaxSurfacePixels = int64_t{1} << 28;

// A new surface of width x height units at `scale`: colour, or monochrome when `mono`.
// True when the DrawingContext and the bitmap exist and the bitmap is selected. On failure a
// DrawingContext that was made stays in the surface until it is freed.
bool CreateSurface(bool mono, Surface& surface, int32_t width, int32_t height, int32_t scale);

// The picture `file` at its own size, as a colour surface at `scale`. False when it does not
// load, or when its size is not a whole number of units at that scale.
bool LoadSurface(const std::string& file, Surface& surface, int32_t scale);

// A copy of the picture at the picture's scale: colour, or in the picture's own format when
// `mono`.
bool CopyPictureSurface(bool mono, const Picture& picture, Surface& surface);

// Frees the surface; a surface without a DrawingContext is left as it is.
void FreeSurface(Surface& surface);

}  // namespace gfx
