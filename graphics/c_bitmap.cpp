// cBitmap's creations and its copy onto another DC.
#include "graphics/c_bitmap.h"

namespace gfx {

bool cBitmap::CreateAtSize(int32_t lDX, int32_t lDY) {
    ReleaseBitmap();
    if (!CreateMemoryBitmap(false, m_surface, lDX, lDY)) {
        return false;
    }
    m_lWidth = lDX;
    m_lHeight = lDY;
    return true;
}

bool cBitmap::CreateOver(uint32_t* pixels, int32_t lDX, int32_t lDY, int32_t stride) {
    ReleaseBitmap();
    if (pixels == nullptr || lDX <= 0 || lDY <= 0 || stride < lDX) {
        return false;
    }
    m_surface.hBitmap = std::make_shared<Bitmap>(pixels, lDX, lDY, stride);
    m_surface.hDC = std::make_unique<DC>();
    m_surface.hDC->SelectObject(m_surface.hBitmap);
    m_lWidth = lDX;
    m_lHeight = lDY;
    return true;
}

bool cBitmap::CreateFromFile(const std::string& sBitmapBitmap) {
    ReleaseBitmap();
    if (!LoadBitmapFile(false, sBitmapBitmap, m_surface)) {
        return false;
    }
    TakeSize();
    return true;
}

bool cBitmap::CreateFromPicture(const Picture& picThis) {
    ReleaseBitmap();
    if (!CopyPictureBitmap(false, picThis, m_surface)) {
        return false;
    }
    TakeSize();
    return true;
}

void cBitmap::TakeSize() {
    BITMAP info = GetObject(*m_surface.hBitmap);
    m_lWidth = info.bmWidth;
    m_lHeight = info.bmHeight;
}

void cBitmap::RenderBitmap(DC& lHDC, int32_t lX, int32_t lY, Rop OpCode) const {
    if (m_surface.hDC) {
        BitBlt(lHDC, lX, lY, m_lWidth, m_lHeight, m_surface.hDC.get(), 0, 0, OpCode);
    }
}

}  // namespace gfx
