// cTile: repeats one picture over a rectangle of a DC, left to right and top to bottom from
// the top-left corner. The game tiles its wallpaper into the back buffer with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/c_bitmap.h"

namespace gfx {

// What the tiler can tile whole: something with a size in twips and a DC.
class RenderObject {
  public:
    virtual ~RenderObject() = default;
    virtual double ScaleWidth() = 0;   // twips
    virtual double ScaleHeight() = 0;  // twips
    virtual DC* hDC() = 0;
};

class cTile {
  public:
    cTile() : m_cBitmap(std::make_unique<cBitmap>()) {}
    ~cTile() { ReleaseTile(); }
    cTile(const cTile&) = delete;
    cTile& operator=(const cTile&) = delete;

    // Tiles the whole render object.
    void TileObject();
    // Tiles the picture over (0, 0)-(lWidth, lHeight) of lHDC. An empty tile draws nothing.
    void TileDC(DC& lHDC, int32_t lWidth, int32_t lHeight);
    // Loads the tile picture from a file (only once a render object is given); "" releases it.
    void Filename(const std::string& sFilename);
    // Uses a copy of the picture as the tile; the render object must be given again after.
    void Picture(const gfx::Picture& oPic);
    // The render object; not owned, it must outlive its use by the tiler.
    void Initialise(RenderObject* objRender) { m_objRender = objRender; }

  private:
    bool ObjectReady() const { return m_objRender != nullptr; }
    void ReleaseTile();

    std::string m_sFilename;
    std::unique_ptr<cBitmap> m_cBitmap;
    RenderObject* m_objRender = nullptr;
};

}  // namespace gfx
