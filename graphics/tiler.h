// The tiler: repeats one picture over a rectangle of a DrawingContext, left to right and top to
// bottom from the top-left corner. The game tiles its wallpaper into the back buffer with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/canvas.h"

namespace gfx {

// What the tiler can tile whole: something with a size in units and a DrawingContext.
class TileTarget {
  public:
    virtual ~TileTarget() = default;
    virtual int32_t UnitWidth() = 0;
    virtual int32_t UnitHeight() = 0;
    virtual DrawingContext* dc() = 0;
};

class Tiler {
  public:
    Tiler() : canvas_(std::make_unique<Canvas>()) {}
    ~Tiler() { ReleaseTile(); }
    Tiler(const Tiler&) = delete;
    Tiler& operator=(const Tiler&) = delete;

    // Tiles the whole target.
    void TileWholeTarget();
    // Tiles the picture over (0, 0)-(width, height) of `target`. An empty tile draws nothing.
    void Tile(DrawingContext& target, int32_t width, int32_t height);
    // Loads the tile picture from a file at `scale` (only once a target is given); ""
    // releases it.
    void LoadPicture(const std::string& file, int32_t scale);
    // Uses a copy of the picture as the tile; the target must be given again after.
    void UsePicture(const gfx::Picture& picture);
    // The target; not owned, it must outlive its use by the tiler.
    void SetTarget(TileTarget* target) { target_ = target; }

  private:
    bool TargetGiven() const { return target_ != nullptr; }
    void ReleaseTile();

    std::string file_;
    std::unique_ptr<Canvas> canvas_;
    TileTarget* target_ = nullptr;
};

}  // namespace gfx
