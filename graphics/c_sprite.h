// cSprite: one moving object of the scene. A position and direction, the cell of a shared sheet,
// and a one-cell background surface that keeps what lies under it so that it can be erased
// without redrawing the scene. StageToScreen copies only the area that changed to the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/c_sprite_bitmaps.h"
#include "graphics/mgdi.h"

namespace gfx {

class cSprite {
  public:
    // Its previous and drawn places start at (start_x, start_y): the owner gives a place off
    // the screen, so that the first staging copies that place and the real one.
    cSprite(int32_t start_x, int32_t start_y);
    ~cSprite() { ReleaseBackground(); }
    cSprite(const cSprite&) = delete;
    cSprite& operator=(const cSprite&) = delete;

    int32_t XDir() const { return m_lXDir; }
    void XDir(int32_t x_dir) { m_lXDir = x_dir; }
    int32_t YDir() const { return m_lYDir; }
    void YDir(int32_t y_dir) { m_lYDir = y_dir; }
    // X += XDir; Y += YDir (a position leaving the 32-bit range is an overflow error).
    void IncrementPosition();
    bool Active() const { return m_bActive; }
    void Active(bool active) { m_bActive = active; }
    int32_t X() const { return m_lX; }
    void X(int32_t x) { m_lX = x; }
    int32_t Y() const { return m_lY; }
    void Y(int32_t y) { m_lY = y; }

    // Copies the old and the new place from the stage to the screen: as two cells when the
    // last two draws lie more than 24 pixels apart (BltInTwo), else as one box around both.
    void StageToScreen(DC& screen, DC& stage) const;

    int32_t Cell() const { return m_lCell; }
    void Cell(int32_t cell) { m_lCell = cell; }
    int32_t PreviousX() const { return m_lPreviousX; }
    int32_t PreviousY() const { return m_lPreviousY; }
    int32_t DrawnX() const { return m_lDrawnX; }
    int32_t DrawnY() const { return m_lDrawnY; }
    // The last two draws were the same cell at the same place.
    bool StoodStill() const {
        return m_lDrawnX == m_lPreviousX && m_lDrawnY == m_lPreviousY &&
               m_lDrawnCell == m_lPreviousCell;
    }
    bool BltInTwo() const;
    int32_t Width() const { return m_lWidth; }
    int32_t Height() const { return m_lHeight; }

    // Saves the cell-sized area at (x, y) of `source`.
    void StoreBackground(DC& source, int32_t x, int32_t y);
    // Draws cell `cell` of the sheet at (x, y); the place becomes the drawn one, the drawn one
    // the previous one. X and Y are not changed. With `use_build_surface` the sheet puts the
    // cell together off the destination first.
    void TransparentDraw(DC& target, int32_t x, int32_t y, int32_t cell, bool use_build_surface);
    // Makes the background surface at the sheet's cell size (the DC is not used).
    void Create(DC* unused);
    // Puts the saved background back at the drawn place, once one was saved.
    void RestoreBackground(DC& target);
    // The sheet this sprite draws from; it lives while any sprite holds it.
    void SpriteData(std::shared_ptr<cSpriteBitmaps> sheet);

  private:
    void ReleaseBackground() { FreeMemoryBitmap(m_background); }

    Surface m_background;
    std::shared_ptr<cSpriteBitmaps> m_cSpriteBitmaps;
    int32_t m_lCell = 0;
    int32_t m_lX = 0;
    int32_t m_lY = 0;
    int32_t m_lDrawnX = 0;
    int32_t m_lDrawnY = 0;
    int32_t m_lPreviousX = 0;
    int32_t m_lPreviousY = 0;
    int32_t m_lDrawnCell = 0;     // the cell of the last draw
    int32_t m_lPreviousCell = 0;  // and of the one before
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    bool m_bBackgroundStored = false;
    bool m_bActive = false;
    int32_t m_lXDir = 0;
    int32_t m_lYDir = 0;
};

}  // namespace gfx
