// cTile: repeats one picture over a rectangle of a DC, left to right and top to bottom from
// the top-left corner. The game tiles its wallpaper into the back buffer with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/c_bitmap.h"

namespace gfx {

// What the tiler can tile whole: something with a size in pixels and a DC.
class RenderObject {
  public:
    virtual ~RenderObject() = default;
    virtual int32_t PixelWidth() = 0;
    virtual int32_t PixelHeight() = 0;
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
    // Tiles the picture over (0, 0)-(width, height) of `target`. An empty tile draws nothing.
    void TileDC(DC& target, int32_t width, int32_t height);
    // Loads the tile picture from a file (only once a render object is given); "" releases it.
    void Filename(const std::string& filename);
    // Uses a copy of the picture as the tile; the render object must be given again after.
    void Picture(const gfx::Picture& picture);
    // The render object; not owned, it must outlive its use by the tiler.
    void Initialise(RenderObject* render) { m_objRender = render; }

  private:
    bool ObjectReady() const { return m_objRender != nullptr; }
    void ReleaseTile();

    std::string m_sFilename;
    std::unique_ptr<cBitmap> m_cBitmap;
    RenderObject* m_objRender = nullptr;
};

}  // namespace gfx
