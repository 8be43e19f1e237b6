// cBitmap's creations and its copy onto another DC.
#include "graphics/c_bitmap.h"

namespace gfx {

bool cBitmap::CreateAtSize(int32_t width, int32_t height) {
    ReleaseBitmap();
    // Width and height are in units; the bitmap gets width x height units at the current
    // ScreenScale, so each side in pixels is the unit count times that scale.
    if (!CreateMemoryBitmap(false, m_surface, width, height)) {
        return false;
    }
    m_lWidth = width;
    m_lHeight = height;
    return true;
}

bool cBitmap::CreateOver(uint32_t* pixels, int32_t pixel_width, int32_t pixel_height,
                         int32_t stride) {
    ReleaseBitmap();
    if (pixels == nullptr || pixel_width <= 0 || pixel_height <= 0 || stride < pixel_width) {
        return false;
    }
    // The bitmap wraps the caller's pixels with their stride rather than allocating its own, so
    // the pixels must stay valid while this surface lives.
    m_surface.hBitmap = std::make_shared<Bitmap>(pixels, pixel_width, pixel_height, stride);
    // The scale is set before TakeSize so that the size read back is in units. For example, 1920 x
    // 1080 pixels at scale 2 give Width 960 and Height 540.
    m_surface.hBitmap->SetScale(ScreenScale());
    m_surface.hDC = std::make_unique<DC>();
    m_surface.hDC->SelectObject(m_surface.hBitmap);
    TakeSize();
    return true;
}

bool cBitmap::CreateFromFile(const std::string& file) {
    ReleaseBitmap();
    if (!LoadBitmapFile(false, file, m_surface)) {
        return false;
    }
    TakeSize();
    return true;
}

bool cBitmap::CreateFromPicture(const Picture& picture) {
    ReleaseBitmap();
    if (!CopyPictureBitmap(false, picture, m_surface)) {
        return false;
    }
    TakeSize();
    return true;
}

void cBitmap::TakeSize() {
    // Runs only after a creation succeeded, so hBitmap is present; the size comes from the bitmap
    // because a file or picture fixes it.
    BITMAP info = GetObject(*m_surface.hBitmap);
    m_lWidth = info.bmWidth;
    m_lHeight = info.bmHeight;
}

void cBitmap::RenderBitmap(DC& target, int32_t x, int32_t y, Rop rop) const {
    if (m_surface.hDC) {
        // Always the whole surface from its own origin (0, 0); the caller clips nothing.
        BitBlt(target, x, y, m_lWidth, m_lHeight, m_surface.hDC.get(), 0, 0, rop);
    }
}

}  // namespace gfx
