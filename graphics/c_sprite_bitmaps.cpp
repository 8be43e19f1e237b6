// Sprite sheets: the mask is built once with transfers; a transparent draw is the mask ORed
// in (the cell's opaque part turns white) and the image ANDed over it.
#include "graphics/c_sprite_bitmaps.h"

namespace gfx {

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

}  // namespace

bool cSpriteBitmaps::CreateFromFile(const std::string& sSpriteBitmap, int32_t lXImageCount,
                                    int32_t lYImageCount, const std::string& sMaskBitmap,
                                    COLORREF lTransColor) {
    ReleaseSurfaces();
    if (lXImageCount < 1 || lYImageCount < 1) {
        return false;
    }
    if (!LoadBitmapFile(false, sSpriteBitmap, m_image)) {
        return false;
    }
    BITMAP info = GetObject(*m_image.hBitmap);
    bool masked = sMaskBitmap.empty() ? BuildMask(info.bmWidth, info.bmHeight, lTransColor)
                                      : LoadBitmapFile(true, sMaskBitmap, m_mask);
    if (!masked) {
        return false;
    }
    if (sMaskBitmap.empty()) {
        FoldMaskIntoImage();
    }
    return FinishCreation(lXImageCount, lYImageCount);
}

bool cSpriteBitmaps::CreateFromPicture(const Picture& oPic, int32_t lXImageCount,
                                       int32_t lYImageCount, const Picture& oMaskPic,
                                       COLORREF lTransColor) {
    ReleaseSurfaces();
    if (lXImageCount < 1 || lYImageCount < 1) {
        return false;
    }
    if (!CopyPictureBitmap(false, oPic, m_image)) {
        return false;
    }
    BITMAP info = GetObject(*m_image.hBitmap);
    bool masked = !oMaskPic ? BuildMask(info.bmWidth, info.bmHeight, lTransColor)
                            : CopyPictureBitmap(true, oMaskPic, m_mask);
    if (!masked) {
        return false;
    }
    if (!oMaskPic) {
        FoldMaskIntoImage();
    }
    return FinishCreation(lXImageCount, lYImageCount);
}

bool cSpriteBitmaps::FinishCreation(int32_t lXImageCount, int32_t lYImageCount) {
    BITMAP info = GetObject(*m_image.hBitmap);
    m_lXImageCount = lXImageCount;
    m_lYImageCount = lYImageCount;
    m_lCellWidth = info.bmWidth / lXImageCount;
    m_lCellHeight = info.bmHeight / lYImageCount;
    return CreateMemoryBitmap(false, m_build, m_lCellWidth, m_lCellHeight);
}

bool cSpriteBitmaps::BuildMask(int32_t width, int32_t height, COLORREF lTransColor) {
    if (!CreateMemoryBitmap(true, m_mask, width, height)) {
        return false;
    }
    DC& mask = *m_mask.hDC;
    DC& image = *m_image.hDC;
    if (lTransColor == kWhite) {
        // The image DC's background is white: white pixels read as 1, so the mask ends 0 there.
        BitBlt(mask, 0, 0, width, height, nullptr, 0, 0, Rop::WHITENESS);
        BitBlt(mask, 0, 0, width, height, &image, 0, 0, Rop::SRCINVERT);
        return true;
    }
    Surface temp;
    if (!CreateMemoryBitmap(true, temp, width, height)) {
        return false;
    }
    COLORREF previous = image.SetBkColor(lTransColor);
    BitBlt(*temp.hDC, 0, 0, width, height, &image, 0, 0, Rop::SRCCOPY);  // 1 where transparent
    image.SetBkColor(previous);
    BitBlt(image, 0, 0, width, height, temp.hDC.get(), 0, 0, Rop::SRCPAINT);  // those turn white
    BitBlt(mask, 0, 0, width, height, nullptr, 0, 0, Rop::WHITENESS);
    BitBlt(mask, 0, 0, width, height, temp.hDC.get(), 0, 0, Rop::SRCINVERT);  // 1 where opaque
    FreeMemoryBitmap(temp);
    return true;
}

void cSpriteBitmaps::FoldMaskIntoImage() {
    const Bitmap& image = *m_image.hBitmap;
    const Bitmap& mask = *m_mask.hBitmap;
    m_folded = std::make_unique<Bitmap>(image.width(), image.height(), false);
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const bool opaque = mask.pixel(x, y) != 0;
            m_folded->set_pixel(x, y, image.pixel(x, y) | (opaque ? 0u : 0x80000000u));
        }
    }
}

std::pair<int32_t, int32_t> cSpriteBitmaps::CellOrigin(int32_t lCell) const {
    if (m_lXImageCount < 1) {
        return {0, 0};
    }
    // Truncating division and a remainder with the dividend's sign: cell 0 lies one cell to
    // the left of the sheet (or above a one-column sheet), so it draws nothing.
    const int32_t column = (lCell - 1) % m_lXImageCount;
    const int32_t row = (lCell - 1) / m_lXImageCount;
    return {column * m_lCellWidth, row * m_lCellHeight};
}

void cSpriteBitmaps::TransparentDraw(DC& hDCDest, int32_t lX, int32_t lY, int32_t lCell,
                                     bool bUseBuildDC) {
    if (!m_image.hDC || !m_mask.hDC) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(lCell);
    const int32_t w = m_lCellWidth;
    const int32_t h = m_lCellHeight;
    // The usual case in one pass over the destination, taken only where it gives the same
    // pixels as the two transfers: a colour destination with the default colours (a monochrome
    // one needs the image's conversion to 1 bit).
    const Bitmap* dest = hDCDest.bitmap();
    if (!bUseBuildDC && m_folded && dest != nullptr && !dest->mono() &&
        hDCDest.GetBkColor() == kWhite && hDCDest.GetTextColor() == 0) {
        MaskedCopy(hDCDest, lX, lY, w, h, *m_folded, src_x, src_y);
        return;
    }
    DC* target = &hDCDest;
    int32_t x = lX;
    int32_t y = lY;
    if (bUseBuildDC && m_build.hDC) {
        BitBlt(*m_build.hDC, 0, 0, w, h, &hDCDest, lX, lY, Rop::SRCCOPY);
        target = m_build.hDC.get();
        x = 0;
        y = 0;
    }
    BitBlt(*target, x, y, w, h, m_mask.hDC.get(), src_x, src_y, Rop::SRCPAINT);
    BitBlt(*target, x, y, w, h, m_image.hDC.get(), src_x, src_y, Rop::SRCAND);
    if (target != &hDCDest) {
        BitBlt(hDCDest, lX, lY, w, h, target, 0, 0, Rop::SRCCOPY);
    }
}

void cSpriteBitmaps::DirectBltSprite(DC& lHDC, int32_t lX, int32_t lY, int32_t lCell) {
    if (!m_image.hDC) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(lCell);
    BitBlt(lHDC, lX, lY, m_lCellWidth, m_lCellHeight, m_image.hDC.get(), src_x, src_y,
           Rop::SRCCOPY);
}

void cSpriteBitmaps::ReleaseSurfaces() {
    m_folded.reset();
    FreeMemoryBitmap(m_image);
    FreeMemoryBitmap(m_mask);
    FreeMemoryBitmap(m_build);
}

}  // namespace gfx
