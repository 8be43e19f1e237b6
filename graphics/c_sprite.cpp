// The sprite's cycle: restore, move, store, draw, stage.
#include "graphics/c_sprite.h"

#include <cstdlib>

#include "lang/conversions.h"
#include "platform/platform.h"

namespace gfx {

cSprite::cSprite() {
    platform::Platform& system = platform::Current();
    m_lPreviousX = m_lDrawnX = vb::IntDiv(-system.ScreenWidthTwips(), system.TwipsPerPixelX());
    m_lPreviousY = m_lDrawnY = vb::IntDiv(-system.ScreenHeightTwips(), system.TwipsPerPixelY());
}

void cSprite::IncrementPosition() {
    m_lX = vb::AddLng(m_lX, m_lXDir);
    m_lY = vb::AddLng(m_lY, m_lYDir);
}

bool cSprite::BltInTwo() const {
    const int64_t distance = std::llabs(int64_t{m_lPreviousY} - m_lDrawnY) +
                             std::llabs(int64_t{m_lPreviousX} - m_lDrawnX);
    return distance > 24;
}

void cSprite::StageToScreen(DC& lHDC, DC& lStageHDC) const {
    if (BltInTwo()) {
        BitBlt(lHDC, m_lPreviousX, m_lPreviousY, m_lWidth, m_lHeight, &lStageHDC, m_lPreviousX,
               m_lPreviousY, Rop::SRCCOPY);
        BitBlt(lHDC, m_lDrawnX, m_lDrawnY, m_lWidth, m_lHeight, &lStageHDC, m_lDrawnX, m_lDrawnY,
               Rop::SRCCOPY);
        return;
    }
    const int32_t left = m_lDrawnX < m_lPreviousX ? m_lDrawnX : m_lPreviousX;
    const int32_t top = m_lDrawnY < m_lPreviousY ? m_lDrawnY : m_lPreviousY;
    const int32_t width = std::abs(m_lDrawnX - m_lPreviousX) + m_lWidth;
    const int32_t height = std::abs(m_lDrawnY - m_lPreviousY) + m_lHeight;
    BitBlt(lHDC, left, top, width, height, &lStageHDC, left, top, Rop::SRCCOPY);
}

void cSprite::StoreBackground(DC& hDC, int32_t lX, int32_t lY) {
    if (m_background.hDC) {
        BitBlt(*m_background.hDC, 0, 0, m_lWidth, m_lHeight, &hDC, lX, lY, Rop::SRCCOPY);
    }
    m_bBackgroundStored = true;
}

void cSprite::TransparentDraw(DC& hDCDest, int32_t lX, int32_t lY, int32_t lCell,
                              bool bUseBuildDC) {
    m_lPreviousX = m_lDrawnX;
    m_lPreviousY = m_lDrawnY;
    m_lDrawnX = lX;
    m_lDrawnY = lY;
    m_lCell = lCell;
    if (m_cSpriteBitmaps) {
        m_cSpriteBitmaps->TransparentDraw(hDCDest, lX, lY, lCell, bUseBuildDC);
    }
}

void cSprite::Create(DC* /*hDC*/) {
    ReleaseBackground();
    m_bBackgroundStored = false;
    if (m_cSpriteBitmaps) {
        m_lWidth = m_cSpriteBitmaps->CellWidth();
        m_lHeight = m_cSpriteBitmaps->CellHeight();
    }
    CreateMemoryBitmap(false, m_background, m_lWidth, m_lHeight);
}

void cSprite::RestoreBackground(DC& hDC) {
    if (m_bBackgroundStored && m_background.hDC) {
        BitBlt(hDC, m_lDrawnX, m_lDrawnY, m_lWidth, m_lHeight, m_background.hDC.get(), 0, 0,
               Rop::SRCCOPY);
    }
}

void cSprite::SpriteData(std::shared_ptr<cSpriteBitmaps> cSpriteData) {
    m_cSpriteBitmaps = std::move(cSpriteData);
    m_lWidth = m_cSpriteBitmaps ? m_cSpriteBitmaps->CellWidth() : 0;
    m_lHeight = m_cSpriteBitmaps ? m_cSpriteBitmaps->CellHeight() : 0;
}

}  // namespace gfx
