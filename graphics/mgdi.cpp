// Surface creation and release.
#include "graphics/mgdi.h"

#include "platform/platform.h"

namespace gfx {

bool CreateMemoryBitmap(bool mono, Surface& surface, int32_t width, int32_t height) {
    surface = Surface{};
    surface.hDC = std::make_unique<DC>();
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxSurfacePixels) {
        return false;
    }
    surface.hBitmap = std::make_shared<Bitmap>(width, height, mono);
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

bool LoadBitmapFile(bool /*mono*/, const std::string& file, Surface& surface) {
    // A loaded picture keeps its own (colour) format whatever the reference DC.
    surface = Surface{};
    std::optional<platform::Image> image = platform::Current().LoadPicture(file);
    if (!image) {
        return false;
    }
    surface.hBitmap = std::make_shared<Bitmap>(std::move(*image));
    surface.hDC = std::make_unique<DC>();
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

bool CopyPictureBitmap(bool mono, const Picture& picture, Surface& surface) {
    surface = Surface{};
    if (!picture) {
        return false;
    }
    const bool keep_mono = mono && picture->mono();
    DC picture_dc;
    picture_dc.SelectObject(std::const_pointer_cast<Bitmap>(picture));
    if (!CreateMemoryBitmap(keep_mono, surface, picture->width(), picture->height())) {
        return false;
    }
    BitBlt(*surface.hDC, 0, 0, picture->width(), picture->height(), &picture_dc, 0, 0,
           Rop::SRCCOPY);
    return true;
}

void FreeMemoryBitmap(Surface& surface) {
    if (!surface.hDC) {
        return;
    }
    if (surface.hBitmap) {
        surface.hDC->SelectObject(nullptr);
        surface.hBitmap.reset();
    }
    surface.hDC.reset();
}

}  // namespace gfx
