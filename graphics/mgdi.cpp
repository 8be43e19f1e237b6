// Surface creation and release.
#include "graphics/mgdi.h"

#include "platform/platform.h"

namespace gfx {

namespace {

// One value for the whole process, not per thread; it stays 1 until a ScopedScreenScale changes
// it.
int32_t g_screen_scale = 1;

// A new surface of width x height units at `scale`.
bool CreateAtScale(bool mono, Surface& surface, int32_t width, int32_t height, int32_t scale) {
    // The assignment drops whatever the surface held before, so a failure never leaves an old
    // bitmap behind.
    surface = Surface{};
    surface.hDC = std::make_unique<DC>();
    // The products are taken in 64 bits. For example, 20000 x 20000 units at scale 1 pass the
    // check on each side, but their product of 400,000,000 is above 2^28 = 268,435,456, so the
    // surface is refused.
    const int64_t pixel_width = int64_t{width} * scale, pixel_height = int64_t{height} * scale;
    // Each side alone first, so that their product cannot overflow.
    if (width <= 0 || height <= 0 || pixel_width > kMaxSurfacePixels ||
        pixel_height > kMaxSurfacePixels || pixel_width * pixel_height > kMaxSurfacePixels) {
        return false;
    }
    surface.hBitmap = std::make_shared<Bitmap>(static_cast<int32_t>(pixel_width),
                                               static_cast<int32_t>(pixel_height), mono);
    surface.hBitmap->SetScale(scale);
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

}  // namespace

int32_t ScreenScale() {
    return g_screen_scale;
}

// The old value is saved so that nested scopes restore in reverse order.
ScopedScreenScale::ScopedScreenScale(int32_t scale) : previous_(g_screen_scale) {
    // Values of 0 or below become 1, so sizes never divide or multiply by zero.
    g_screen_scale = scale < 1 ? 1 : scale;
}

ScopedScreenScale::~ScopedScreenScale() {
    g_screen_scale = previous_;
}

bool CreateMemoryBitmap(bool mono, Surface& surface, int32_t width, int32_t height) {
    return CreateAtScale(mono, surface, width, height, g_screen_scale);
}

bool LoadBitmapFile(bool /*mono*/, const std::string& file, Surface& surface) {
    // A loaded picture keeps its own (colour) format whatever the reference DC.
    surface = Surface{};
    std::optional<platform::Image> image = platform::Current().LoadPicture(file);
    // For example, a 100 x 60 image at scale 3 is refused, because 100 % 3 is 1.
    if (!image || image->width % g_screen_scale != 0 || image->height % g_screen_scale != 0) {
        return false;
    }
    // The decoded image is moved into the bitmap rather than copied.
    surface.hBitmap = std::make_shared<Bitmap>(std::move(*image));
    surface.hBitmap->SetScale(g_screen_scale);
    surface.hDC = std::make_unique<DC>();
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

bool CopyPictureBitmap(bool mono, const Picture& picture, Surface& surface) {
    surface = Surface{};
    if (!picture) {
        return false;
    }
    // Monochrome is kept only when it is both asked for and the picture already is monochrome.
    const bool keep_mono = mono && picture->mono();
    DC picture_dc;
    // The cast lets the shared picture be selected; it serves only as a transfer source.
    picture_dc.SelectObject(std::const_pointer_cast<Bitmap>(picture));
    const BITMAP size = GetObject(*picture);
    // The size is in the picture's units at its own scale, not the screen's.
    if (!CreateAtScale(keep_mono, surface, size.bmWidth, size.bmHeight, picture->scale())) {
        return false;
    }
    BitBlt(*surface.hDC, 0, 0, size.bmWidth, size.bmHeight, &picture_dc, 0, 0, Rop::SRCCOPY);
    return true;
}

void FreeMemoryBitmap(Surface& surface) {
    if (!surface.hDC) {
        return;
    }
    if (surface.hBitmap) {
        // The bitmap is deselected before the surface drops its reference.
        surface.hDC->SelectObject(nullptr);
        surface.hBitmap.reset();
    }
    surface.hDC.reset();
}

}  // namespace gfx
