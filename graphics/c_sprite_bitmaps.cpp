// Sprite sheets: the mask is built once with transfers; a transparent draw is the mask ORed
// in (the cell's opaque part turns white) and the image ANDed over it.
#include "graphics/c_sprite_bitmaps.h"

namespace gfx {

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;

}  // namespace

bool cSpriteBitmaps::CreateFromFile(const std::string& file, int32_t cells_across,
                                    int32_t cells_down, const std::string& mask_file,
                                    COLORREF transparent) {
    ReleaseSurfaces();
    if (cells_across < 1 || cells_down < 1) {
        return false;
    }
    if (!LoadBitmapFile(false, file, m_image)) {
        return false;
    }
    BITMAP info = GetObject(*m_image.hBitmap);
    bool masked = mask_file.empty() ? BuildMask(info.bmWidth, info.bmHeight, transparent)
                                    : LoadBitmapFile(true, mask_file, m_mask);
    if (!masked) {
        return false;
    }
    if (mask_file.empty()) {
        FoldMaskIntoImage();
    }
    return FinishCreation(cells_across, cells_down);
}

bool cSpriteBitmaps::CreateFromPicture(const Picture& picture, int32_t cells_across,
                                       int32_t cells_down, const Picture& mask_picture,
                                       COLORREF transparent) {
    ReleaseSurfaces();
    if (cells_across < 1 || cells_down < 1) {
        return false;
    }
    if (!CopyPictureBitmap(false, picture, m_image)) {
        return false;
    }
    BITMAP info = GetObject(*m_image.hBitmap);
    bool masked = !mask_picture ? BuildMask(info.bmWidth, info.bmHeight, transparent)
                                : CopyPictureBitmap(true, mask_picture, m_mask);
    if (!masked) {
        return false;
    }
    if (!mask_picture) {
        FoldMaskIntoImage();
    }
    return FinishCreation(cells_across, cells_down);
}

bool cSpriteBitmaps::FinishCreation(int32_t cells_across, int32_t cells_down) {
    BITMAP info = GetObject(*m_image.hBitmap);
    m_lXImageCount = cells_across;
    m_lYImageCount = cells_down;
    m_lCellWidth = info.bmWidth / cells_across;
    m_lCellHeight = info.bmHeight / cells_down;
    return CreateMemoryBitmap(false, m_build, m_lCellWidth, m_lCellHeight);
}

bool cSpriteBitmaps::BuildMask(int32_t width, int32_t height, COLORREF transparent) {
    if (!CreateMemoryBitmap(true, m_mask, width, height)) {
        return false;
    }
    DC& mask = *m_mask.hDC;
    DC& image = *m_image.hDC;
    if (transparent == kWhite) {
        // The image DC's background is white: white pixels read as 1, so the mask ends 0 there.
        BitBlt(mask, 0, 0, width, height, nullptr, 0, 0, Rop::WHITENESS);
        BitBlt(mask, 0, 0, width, height, &image, 0, 0, Rop::SRCINVERT);
        return true;
    }
    Surface temp;
    if (!CreateMemoryBitmap(true, temp, width, height)) {
        return false;
    }
    COLORREF previous = image.SetBkColor(transparent);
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
    m_folded->SetScale(image.scale());
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width(); ++x) {
            const bool opaque = mask.pixel(x, y) != 0;
            m_folded->set_pixel(x, y, image.pixel(x, y) | (opaque ? 0u : 0x80000000u));
        }
    }
}

std::pair<int32_t, int32_t> cSpriteBitmaps::CellOrigin(int32_t cell) const {
    if (m_lXImageCount < 1) {
        return {0, 0};
    }
    // Truncating division and a remainder with the dividend's sign: cell 0 lies one cell to
    // the left of the sheet (or above a one-column sheet), so it draws nothing.
    const int32_t column = (cell - 1) % m_lXImageCount;
    const int32_t row = (cell - 1) / m_lXImageCount;
    return {column * m_lCellWidth, row * m_lCellHeight};
}

void cSpriteBitmaps::TransparentDraw(DC& target, int32_t x, int32_t y, int32_t cell,
                                     bool use_build_surface) {
    if (!m_image.hDC || !m_mask.hDC) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(cell);
    const int32_t w = m_lCellWidth;
    const int32_t h = m_lCellHeight;
    // The usual case in one pass over the destination, taken only where it gives the same
    // pixels as the two transfers: a colour destination with the default colours (a monochrome
    // one needs the image's conversion to 1 bit).
    const Bitmap* dest = target.bitmap();
    if (!use_build_surface && m_folded && dest != nullptr && !dest->mono() &&
        target.GetBkColor() == kWhite && target.GetTextColor() == 0) {
        MaskedCopy(target, x, y, w, h, *m_folded, src_x, src_y);
        return;
    }
    DC* build = &target;
    int32_t build_x = x;
    int32_t build_y = y;
    if (use_build_surface && m_build.hDC) {
        BitBlt(*m_build.hDC, 0, 0, w, h, &target, x, y, Rop::SRCCOPY);
        build = m_build.hDC.get();
        build_x = 0;
        build_y = 0;
    }
    BitBlt(*build, build_x, build_y, w, h, m_mask.hDC.get(), src_x, src_y, Rop::SRCPAINT);
    BitBlt(*build, build_x, build_y, w, h, m_image.hDC.get(), src_x, src_y, Rop::SRCAND);
    if (build != &target) {
        BitBlt(target, x, y, w, h, build, 0, 0, Rop::SRCCOPY);
    }
}

void cSpriteBitmaps::DirectBltSprite(DC& target, int32_t x, int32_t y, int32_t cell) {
    if (!m_image.hDC) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(cell);
    BitBlt(target, x, y, m_lCellWidth, m_lCellHeight, m_image.hDC.get(), src_x, src_y,
           Rop::SRCCOPY);
}

void cSpriteBitmaps::ReleaseSurfaces() {
    m_folded.reset();
    FreeMemoryBitmap(m_image);
    FreeMemoryBitmap(m_mask);
    FreeMemoryBitmap(m_build);
}

}  // namespace gfx
