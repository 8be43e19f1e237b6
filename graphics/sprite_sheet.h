// A sprite sheet: one picture cut into a grid of equal cells (animation frames,
// or the ten digits of a number font) with a transparency mask and a one-cell build surface;
// draws any cell with transparency or opaque. Many sprites share one sheet.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "graphics/surface.h"

namespace gfx {

class SpriteSheet {
  public:
    SpriteSheet() = default;
    ~SpriteSheet() { ReleaseSurfaces(); }
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    // Draws `cell` with its top-left at (x, y): transparent where the mask says so.
    // With `use_build_surface` the cell is put together on the build surface and copied in one go.
    void TransparentDraw(DrawingContext& target, int32_t x, int32_t y, int32_t cell,
                         bool use_build_surface);

    // Makes the sheet from a picture (or a file): cells_across x cells_down cells, and a
    // mask picture (or file) or, without one, the `transparent` colour. Cell counts
    // below 1 are refused.
    bool CreateFromPicture(const Picture& picture, int32_t cells_across, int32_t cells_down,
                           const Picture& mask_picture, Colour transparent);
    // From a file, the pictures read at `scale`.
    bool CreateFromFile(const std::string& file, int32_t cells_across, int32_t cells_down,
                        const std::string& mask_file, Colour transparent, int32_t scale);

    int32_t CellWidth() const { return cell_width_; }
    int32_t CellHeight() const { return cell_height_; }
    // Pixels per unit of the sheet's picture (1 while there is none).
    int32_t Scale() const { return image_.bitmap ? image_.bitmap->scale() : 1; }

    // Copies `cell` opaque onto `target` at (x, y); transparent parts arrive white.
    void DrawOpaque(DrawingContext& target, int32_t x, int32_t y, int32_t cell);

  private:
    bool BuildMask(int32_t width, int32_t height, Colour transparent);
    void FoldMaskIntoImage();
    std::pair<int32_t, int32_t> CellOrigin(int32_t cell) const;
    bool FinishCreation(int32_t cells_across, int32_t cells_down);
    void ReleaseSurfaces();

    Surface image_;
    Surface mask_;
    Surface build_;
    // The image with the mask folded into each pixel's top bit, for one-pass transparent
    // draws; only for masks built from a colour (the image is then white where transparent).
    std::unique_ptr<Bitmap> folded_;
    int32_t cell_width_ = 0;
    int32_t cell_height_ = 0;
    int32_t cells_across_ = 0;
    int32_t cells_down_ = 0;
};

}  // namespace gfx
