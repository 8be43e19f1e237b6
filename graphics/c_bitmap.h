// cBitmap: one surface with its size, which copies itself onto any other DC. The game's back
// buffer and the tiler's picture are cBitmaps.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/mgdi.h"

namespace gfx {

class cBitmap {
  public:
    cBitmap() = default;
    ~cBitmap() { ReleaseBitmap(); }
    cBitmap(const cBitmap&) = delete;
    cBitmap& operator=(const cBitmap&) = delete;

    // Each frees the surface held, then makes the new one; Width and Height follow only a
    // creation that succeeds.
    bool CreateAtSize(int32_t width, int32_t height);
    // As CreateAtSize, over pixel_width x pixel_height pixels at the screen's scale that
    // someone else owns and that outlive this object (the screen's memory, so that the stage
    // needs no copy of its own). Width and Height count the units that cover them.
    bool CreateOver(uint32_t* pixels, int32_t pixel_width, int32_t pixel_height, int32_t stride);
    bool CreateFromFile(const std::string& file);
    bool CreateFromPicture(const Picture& picture);

    int32_t Width() const { return m_lWidth; }
    int32_t Height() const { return m_lHeight; }
    // The surface's DC, nullptr while there is none.
    DC* hDC() const { return m_surface.hDC.get(); }

    // Copies the whole bitmap onto `target` at (x, y); draws nothing while there is no surface.
    void RenderBitmap(DC& target, int32_t x, int32_t y, Rop rop) const;

  private:
    void ReleaseBitmap() { FreeMemoryBitmap(m_surface); }
    void TakeSize();

    Surface m_surface;
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
};

}  // namespace gfx
