// The tiling loop and the tile's picture.
#include "graphics/c_tile.h"

namespace gfx {

void cTile::TileObject() {
    if (!ObjectReady()) {
        return;
    }
    DC* dc = m_objRender->hDC();
    if (dc == nullptr) {
        return;
    }
    TileDC(*dc, m_objRender->PixelWidth(), m_objRender->PixelHeight());
}

void cTile::TileDC(DC& target, int32_t width, int32_t height) {
    if (!m_cBitmap) {
        return;
    }
    const int32_t tile_width = m_cBitmap->Width();
    const int32_t tile_height = m_cBitmap->Height();
    if (tile_width <= 0 || tile_height <= 0) {
        return;  // an empty tile would never advance the loop
    }
    // The last column starts at or before `width` and the last row at or before `height`.
    for (int64_t y = 0; y <= height; y += tile_height) {
        for (int64_t x = 0; x <= width; x += tile_width) {
            m_cBitmap->RenderBitmap(target, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                    Rop::SRCCOPY);
        }
    }
}

void cTile::Filename(const std::string& filename) {
    if (filename == m_sFilename) {
        return;
    }
    if (filename.empty()) {
        ReleaseTile();
        return;
    }
    if (!ObjectReady()) {
        return;
    }
    if (!m_cBitmap) {
        m_cBitmap = std::make_unique<cBitmap>();
    }
    if (m_cBitmap->CreateFromFile(filename)) {
        m_sFilename = filename;
    }
}

void cTile::Picture(const gfx::Picture& picture) {
    ReleaseTile();
    m_cBitmap = std::make_unique<cBitmap>();
    m_cBitmap->CreateFromPicture(picture);
}

void cTile::ReleaseTile() {
    m_cBitmap.reset();
    m_objRender = nullptr;
    m_sFilename.clear();
}

}  // namespace gfx
