// Surface creation and release.
#include "graphics/surface.h"

#include "graphics/bmp_file.h"

namespace gfx {

bool CreateSurface(bool mono, Surface& surface, int32_t width, int32_t height, int32_t scale) {
    // Cleared first so nothing from an earlier surface survives; the context is made before the
    // size checks, which is why a refused size still leaves one in the surface.
    surface = Surface{};
    surface.dc = std::make_unique<DrawingContext>();
    // The products are taken in 64 bits. For example, 20000 x 20000 at scale 1 passes each side
    // test, but 400,000,000 exceeds 2^28 = 268,435,456, so the size is refused.
    const int64_t pixel_width = int64_t{width} * scale, pixel_height = int64_t{height} * scale;
    // Each side alone first, so that their product cannot overflow.
    if (width <= 0 || height <= 0 || scale < 1 || pixel_width > kMaxSurfacePixels ||
        pixel_height > kMaxSurfacePixels || pixel_width * pixel_height > kMaxSurfacePixels) {
        return false;
    }
    // Both sides were checked against 2^28, so the casts to 32 bits lose nothing.
    surface.bitmap = std::make_shared<Bitmap>(static_cast<int32_t>(pixel_width),
                                              static_cast<int32_t>(pixel_height), mono);
    surface.bitmap->SetScale(scale);
    surface.dc->Select(surface.bitmap);
    return true;
}

bool LoadSurface(const std::string& file, Surface& surface, int32_t scale) {
    // A loaded picture keeps its own (colour) format whatever the reference DrawingContext.
    surface = Surface{};
    std::optional<platform::Image> image = bmp::Load(file);
    // Scale is tested before the remainders, so a zero scale fails instead of dividing by zero. A
    // 100 x 60 picture at scale 3 fails because 100 % 3 = 1.
    if (!image || scale < 1 || image->width % scale != 0 || image->height % scale != 0) {
        return false;
    }
    surface.bitmap = std::make_shared<Bitmap>(std::move(*image));
    surface.bitmap->SetScale(scale);
    // Made only after the load and size checks succeed, so a failed load leaves the surface empty.
    surface.dc = std::make_unique<DrawingContext>();
    surface.dc->Select(surface.bitmap);
    return true;
}

bool CopyPictureSurface(bool mono, const Picture& picture, Surface& surface) {
    surface = Surface{};
    if (!picture) {
        return false;
    }
    // A colour picture always gives a colour surface; asking for mono only keeps a picture that is
    // already monochrome.
    const bool keep_mono = mono && picture->mono();
    DrawingContext picture_dc;
    picture_dc.Select(std::const_pointer_cast<Bitmap>(picture));
    const BitmapSize size = SizeOf(*picture);
    if (!CreateSurface(keep_mono, surface, size.width, size.height, picture->scale())) {
        return false;
    }
    Blit(*surface.dc, 0, 0, size.width, size.height, &picture_dc, 0, 0, Rop::kCopy);
    return true;
}

void FreeSurface(Surface& surface) {
    if (!surface.dc) {
        return;
    }
    if (surface.bitmap) {
        surface.dc->Select(nullptr);
        surface.bitmap.reset();
    }
    surface.dc.reset();
}

}  // namespace gfx
