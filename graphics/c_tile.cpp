// The tiling loop and the tile's picture.
#include "graphics/c_tile.h"

#include "lang/conversions.h"
#include "platform/platform.h"

namespace gfx {

void cTile::TileObject() {
    if (!ObjectReady()) {
        return;
    }
    DC* dc = m_objRender->hDC();
    if (dc == nullptr) {
        return;
    }
    platform::Platform& system = platform::Current();
    TileDC(*dc, vb::IntDiv(m_objRender->ScaleWidth(), system.TwipsPerPixelX()),
           vb::IntDiv(m_objRender->ScaleHeight(), system.TwipsPerPixelY()));
}

void cTile::TileDC(DC& lHDC, int32_t lWidth, int32_t lHeight) {
    if (!m_cBitmap) {
        return;
    }
    const int32_t w = m_cBitmap->Width();
    const int32_t h = m_cBitmap->Height();
    if (w <= 0 || h <= 0) {
        return;  // an empty tile would never advance the loop
    }
    // The last column starts at or before lWidth and the last row at or before lHeight.
    for (int64_t y = 0; y <= lHeight; y += h) {
        for (int64_t x = 0; x <= lWidth; x += w) {
            m_cBitmap->RenderBitmap(lHDC, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                    Rop::SRCCOPY);
        }
    }
}

void cTile::Filename(const std::string& sFilename) {
    if (sFilename == m_sFilename) {
        return;
    }
    if (sFilename.empty()) {
        ReleaseTile();
        return;
    }
    if (!ObjectReady()) {
        return;
    }
    if (!m_cBitmap) {
        m_cBitmap = std::make_unique<cBitmap>();
    }
    if (m_cBitmap->CreateFromFile(sFilename)) {
        m_sFilename = sFilename;
    }
}

void cTile::Picture(const gfx::Picture& oPic) {
    ReleaseTile();
    m_cBitmap = std::make_unique<cBitmap>();
    m_cBitmap->CreateFromPicture(oPic);
}

void cTile::ReleaseTile() {
    m_cBitmap.reset();
    m_objRender = nullptr;
    m_sFilename.clear();
}

}  // namespace gfx
