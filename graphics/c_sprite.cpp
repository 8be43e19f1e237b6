// The sprite's cycle: restore, move, store, draw, stage.
#include "graphics/c_sprite.h"

#include <cstdlib>

#include "lang/conversions.h"

namespace gfx {

cSprite::cSprite(int32_t start_x, int32_t start_y)
    : m_lDrawnX(start_x), m_lDrawnY(start_y), m_lPreviousX(start_x), m_lPreviousY(start_y) {}

void cSprite::IncrementPosition() {
    m_lX = vb::AddLng(m_lX, m_lXDir);
    m_lY = vb::AddLng(m_lY, m_lYDir);
}

bool cSprite::BltInTwo() const {
    // Both differences are taken in 64 bits so that positions at opposite ends of the 32-bit range
    // cannot overflow. The distance is horizontal plus vertical: from (0, 0) to (20, 10) it is 30,
    // which is more than 24, so two cells are copied; from (0, 0) to (10, 10) it is 20, so one box
    // is copied.
    const int64_t distance = std::llabs(int64_t{m_lPreviousY} - m_lDrawnY) +
                             std::llabs(int64_t{m_lPreviousX} - m_lDrawnX);
    return distance > 24;
}

void cSprite::StageToScreen(DC& screen, DC& stage) const {
    if (BltInTwo()) {
        BitBlt(screen, m_lPreviousX, m_lPreviousY, m_lWidth, m_lHeight, &stage, m_lPreviousX,
               m_lPreviousY, Rop::SRCCOPY);
        BitBlt(screen, m_lDrawnX, m_lDrawnY, m_lWidth, m_lHeight, &stage, m_lDrawnX, m_lDrawnY,
               Rop::SRCCOPY);
        return;
    }
    // The box covers both places. With previous (100, 50), drawn (110, 40) and a 16 x 16 cell, it
    // has its top-left at (100, 40) and is 26 x 26.
    const int32_t left = m_lDrawnX < m_lPreviousX ? m_lDrawnX : m_lPreviousX;
    const int32_t top = m_lDrawnY < m_lPreviousY ? m_lDrawnY : m_lPreviousY;
    const int32_t width = std::abs(m_lDrawnX - m_lPreviousX) + m_lWidth;
    const int32_t height = std::abs(m_lDrawnY - m_lPreviousY) + m_lHeight;
    BitBlt(screen, left, top, width, height, &stage, left, top, Rop::SRCCOPY);
}

void cSprite::StoreBackground(DC& source, int32_t x, int32_t y) {
    if (m_background.hDC) {
        BitBlt(*m_background.hDC, 0, 0, m_lWidth, m_lHeight, &source, x, y, Rop::SRCCOPY);
    }
    // Set even without a background surface; RestoreBackground also checks the DC, so then nothing
    // is restored.
    m_bBackgroundStored = true;
}

void cSprite::TransparentDraw(DC& target, int32_t x, int32_t y, int32_t cell,
                              bool use_build_surface) {
    // The old drawn place must become the previous one before it is overwritten; StageToScreen,
    // BltInTwo and StoodStill compare these two.
    m_lPreviousX = m_lDrawnX;
    m_lPreviousY = m_lDrawnY;
    m_lDrawnX = x;
    m_lDrawnY = y;
    m_lPreviousCell = m_lDrawnCell;
    m_lDrawnCell = cell;
    m_lCell = cell;
    if (m_cSpriteBitmaps) {
        m_cSpriteBitmaps->TransparentDraw(target, x, y, cell, use_build_surface);
    }
}

void cSprite::Create(DC* /*unused*/) {
    ReleaseBackground();
    // The new surface holds nothing yet, so RestoreBackground waits for the next StoreBackground.
    m_bBackgroundStored = false;
    if (m_cSpriteBitmaps) {
        m_lWidth = m_cSpriteBitmaps->CellWidth();
        m_lHeight = m_cSpriteBitmaps->CellHeight();
    }
    // Without a sheet the current width and height are kept, which are 0 until a sheet is given.
    CreateMemoryBitmap(false, m_background, m_lWidth, m_lHeight);
}

void cSprite::RestoreBackground(DC& target) {
    if (m_bBackgroundStored && m_background.hDC) {
        BitBlt(target, m_lDrawnX, m_lDrawnY, m_lWidth, m_lHeight, m_background.hDC.get(), 0, 0,
               Rop::SRCCOPY);
    }
}

void cSprite::SpriteData(std::shared_ptr<cSpriteBitmaps> sheet) {
    m_cSpriteBitmaps = std::move(sheet);
    // Clearing the sheet gives a 0 x 0 cell, so later transfers cover nothing.
    m_lWidth = m_cSpriteBitmaps ? m_cSpriteBitmaps->CellWidth() : 0;
    m_lHeight = m_cSpriteBitmaps ? m_cSpriteBitmaps->CellHeight() : 0;
}

}  // namespace gfx
