// cSpriteBitmaps: a sprite sheet. One picture cut into a grid of equal cells (animation frames,
// or the ten digits of a number font) with a transparency mask and a one-cell build surface;
// draws any cell with transparency or opaque. Many sprites share one sheet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "graphics/mgdi.h"

namespace gfx {

class cSpriteBitmaps {
  public:
    cSpriteBitmaps() = default;
    ~cSpriteBitmaps() { ReleaseSurfaces(); }
    cSpriteBitmaps(const cSpriteBitmaps&) = delete;
    cSpriteBitmaps& operator=(const cSpriteBitmaps&) = delete;

    // Draws cell lCell with its top-left at (lX, lY): transparent where the mask says so.
    // With bUseBuildDC the cell is put together on the build surface and copied in one go.
    void TransparentDraw(DC& hDCDest, int32_t lX, int32_t lY, int32_t lCell, bool bUseBuildDC);

    // Makes the sheet from a picture (or a file): lXImageCount x lYImageCount cells, and a
    // mask picture (or file) or, without one, the transparent colour lTransColor. Cell counts
    // below 1 are refused.
    bool CreateFromPicture(const Picture& oPic, int32_t lXImageCount, int32_t lYImageCount,
                           const Picture& oMaskPic, COLORREF lTransColor);
    bool CreateFromFile(const std::string& sSpriteBitmap, int32_t lXImageCount,
                        int32_t lYImageCount, const std::string& sMaskBitmap, COLORREF lTransColor);

    int32_t CellWidth() const { return m_lCellWidth; }
    int32_t CellHeight() const { return m_lCellHeight; }

    // Copies cell lCell opaque onto lHDC at (lX, lY); transparent parts arrive white.
    void DirectBltSprite(DC& lHDC, int32_t lX, int32_t lY, int32_t lCell);

  private:
    bool BuildMask(int32_t width, int32_t height, COLORREF lTransColor);
    void FoldMaskIntoImage();
    std::pair<int32_t, int32_t> CellOrigin(int32_t lCell) const;
    bool FinishCreation(int32_t lXImageCount, int32_t lYImageCount);
    void ReleaseSurfaces();

    Surface m_image;
    Surface m_mask;
    Surface m_build;
    // The image with the mask folded into each pixel's top bit, for one-pass transparent
    // draws; only for masks built from a colour (the image is then white where transparent).
    std::unique_ptr<Bitmap> m_folded;
    int32_t m_lCellWidth = 0;
    int32_t m_lCellHeight = 0;
    int32_t m_lXImageCount = 0;
    int32_t m_lYImageCount = 0;
};

}  // namespace gfx
