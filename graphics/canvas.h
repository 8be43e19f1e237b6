// A canvas: one surface with its size, which copies itself onto any other DrawingContext. The
// game's back buffer and the tiler's picture are canvases.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace gfx {

class Canvas {
  public:
    Canvas() = default;
    ~Canvas() { Release(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Each frees the surface held, then makes the new one; Width and Height follow only a
    // creation that succeeds.
    bool CreateAtSize(int32_t width, int32_t height, int32_t scale);
    // As CreateAtSize, over pixel_width x pixel_height pixels at `scale` that someone else owns
    // and that outlive this object (the screen's memory, so that the stage needs no copy of its
    // own). Width and Height count the units that cover them.
    bool CreateOver(uint32_t* pixels, int32_t pixel_width, int32_t pixel_height, int32_t stride,
                    int32_t scale);
    bool CreateFromFile(const std::string& file, int32_t scale);
    bool CreateFromPicture(const Picture& picture);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The surface's DrawingContext, nullptr while there is none.
    DrawingContext* dc() const { return surface_.dc.get(); }

    // Copies the whole bitmap onto `target` at (x, y); draws nothing while there is no surface.
    void Draw(DrawingContext& target, int32_t x, int32_t y, Rop rop) const;

  private:
    void Release() { FreeSurface(surface_); }
    void TakeSize();

    Surface surface_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace gfx
