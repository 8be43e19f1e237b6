// A sprite: one moving object of the scene. A position and direction, the cell of a shared sheet,
// and a one-cell background surface that keeps what lies under it so that it can be erased
// without redrawing the scene. StageToScreen copies only the area that changed to the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/sprite_sheet.h"
#include "graphics/surface.h"

namespace gfx {

class Sprite {
  public:
    // Its previous and drawn places start at (start_x, start_y): the owner gives a place off
    // the screen, so that the first staging copies that place and the real one.
    Sprite(int32_t start_x, int32_t start_y);
    ~Sprite() { ReleaseBackground(); }
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    int32_t XDir() const { return x_dir_; }
    void XDir(int32_t x_dir) { x_dir_ = x_dir; }
    int32_t YDir() const { return y_dir_; }
    void YDir(int32_t y_dir) { y_dir_ = y_dir; }
    // X += XDir; Y += YDir (a position leaving the 32-bit range is an overflow error).
    void IncrementPosition();
    bool Active() const { return active_; }
    void Active(bool active) { active_ = active; }
    int32_t X() const { return x_; }
    void X(int32_t x) { x_ = x; }
    int32_t Y() const { return y_; }
    void Y(int32_t y) { y_ = y; }

    // Copies the old and the new place from the stage to the screen: as two cells when the
    // last two draws lie more than 24 pixels apart (BltInTwo), else as one box around both.
    void StageToScreen(DrawingContext& screen, DrawingContext& stage) const;

    int32_t Cell() const { return cell_; }
    void Cell(int32_t cell) { cell_ = cell; }
    int32_t PreviousX() const { return previous_x_; }
    int32_t PreviousY() const { return previous_y_; }
    int32_t DrawnX() const { return drawn_x_; }
    int32_t DrawnY() const { return drawn_y_; }
    // The last two draws were the same cell at the same place.
    bool StoodStill() const {
        return drawn_x_ == previous_x_ && drawn_y_ == previous_y_ && drawn_cell_ == previous_cell_;
    }
    // Drawing now at (X, Y) in the current cell would repeat the last two draws.
    bool RepeatsLastDraw() const {
        return StoodStill() && x_ == drawn_x_ && y_ == drawn_y_ && cell_ == drawn_cell_;
    }
    bool BltInTwo() const;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Saves the cell-sized area at (x, y) of `source`.
    void StoreBackground(DrawingContext& source, int32_t x, int32_t y);
    // Draws cell `cell` of the sheet at (x, y); the place becomes the drawn one, the drawn one
    // the previous one. X and Y are not changed. With `use_build_surface` the sheet puts the
    // cell together off the destination first.
    void TransparentDraw(DrawingContext& target, int32_t x, int32_t y, int32_t cell,
                         bool use_build_surface);
    // Makes the background surface at the sheet's cell size and scale.
    void CreateBackground();
    // Puts the saved background back at the drawn place, once one was saved.
    void RestoreBackground(DrawingContext& target);
    // The sheet this sprite draws from; it lives while any sprite holds it.
    void UseSheet(std::shared_ptr<SpriteSheet> sheet);

  private:
    void ReleaseBackground() { FreeSurface(background_); }

    Surface background_;
    std::shared_ptr<SpriteSheet> sheet_;
    int32_t cell_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t drawn_x_ = 0;
    int32_t drawn_y_ = 0;
    int32_t previous_x_ = 0;
    int32_t previous_y_ = 0;
    int32_t drawn_cell_ = 0;     // the cell of the last draw
    int32_t previous_cell_ = 0;  // and of the one before
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool background_stored_ = false;
    bool active_ = false;
    int32_t x_dir_ = 0;
    int32_t y_dir_ = 0;
};

}  // namespace gfx
