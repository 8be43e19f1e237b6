// Surface creation and release.
#include "graphics/mgdi.h"

#include "platform/platform.h"

namespace gfx {

bool CreateMemoryBitmap(bool bMono, Surface& surface, int32_t lWidth, int32_t lHeight) {
    surface = Surface{};
    surface.hDC = std::make_unique<DC>();
    if (lWidth <= 0 || lHeight <= 0 || int64_t{lWidth} * lHeight > kMaxSurfacePixels) {
        return false;
    }
    surface.hBitmap = std::make_shared<Bitmap>(lWidth, lHeight, bMono);
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

bool LoadBitmapFile(bool /*bMono*/, const std::string& sFile, Surface& surface) {
    // A loaded picture keeps its own (colour) format whatever the reference DC.
    surface = Surface{};
    std::optional<platform::Image> image = platform::Current().LoadPicture(sFile);
    if (!image) {
        return false;
    }
    surface.hBitmap = std::make_shared<Bitmap>(std::move(*image));
    surface.hDC = std::make_unique<DC>();
    surface.hDC->SelectObject(surface.hBitmap);
    return true;
}

bool CopyPictureBitmap(bool bMono, const Picture& oPicture, Surface& surface) {
    surface = Surface{};
    if (!oPicture) {
        return false;
    }
    const bool mono = bMono && oPicture->mono();
    DC picture_dc;
    picture_dc.SelectObject(std::const_pointer_cast<Bitmap>(oPicture));
    if (!CreateMemoryBitmap(mono, surface, oPicture->width(), oPicture->height())) {
        return false;
    }
    BitBlt(*surface.hDC, 0, 0, oPicture->width(), oPicture->height(), &picture_dc, 0, 0,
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
