// The sprite's cycle: restore, move, store, draw, stage.
#include "graphics/sprite.h"

#include <cstdlib>

#include "conversions/conversions.h"

namespace gfx {

// The current position `x_`, `y_` stays 0 until set. Only the drawn and previous places take the
// start point.
Sprite::Sprite(int32_t start_x, int32_t start_y)
    : drawn_x_(start_x), drawn_y_(start_y), previous_x_(start_x), previous_y_(start_y) {}

void Sprite::IncrementPosition() {
    // Each axis steps by its own direction.
    x_ = conv::AddLng(x_, x_dir_);
    y_ = conv::AddLng(y_, y_dir_);
}

bool Sprite::BltInTwo() const {
    // The Manhattan distance is taken in 64 bits so the subtractions cannot overflow. Previous
    // (0,0) and drawn (20,10) give 30, which is more than 24, so two copies follow. Drawn (10,10)
    // gives 20, so one box.
    const int64_t distance =
        std::llabs(int64_t{previous_y_} - drawn_y_) + std::llabs(int64_t{previous_x_} - drawn_x_);
    return distance > 24;
}

void Sprite::StageToScreen(DrawingContext& screen, DrawingContext& stage) const {
    if (BltInTwo()) {
        Blit(screen, previous_x_, previous_y_, width_, height_, &stage, previous_x_, previous_y_,
             Rop::kCopy);
        Blit(screen, drawn_x_, drawn_y_, width_, height_, &stage, drawn_x_, drawn_y_, Rop::kCopy);
        return;
    }
    // The box spans both cells: previous (10,5) and drawn (20,5) with a 16×16 cell give left 10,
    // top 5, and a 26×16 area.
    const int32_t left = drawn_x_ < previous_x_ ? drawn_x_ : previous_x_;
    const int32_t top = drawn_y_ < previous_y_ ? drawn_y_ : previous_y_;
    const int32_t width = std::abs(drawn_x_ - previous_x_) + width_;
    const int32_t height = std::abs(drawn_y_ - previous_y_) + height_;
    Blit(screen, left, top, width, height, &stage, left, top, Rop::kCopy);
}

void Sprite::StoreBackground(DrawingContext& source, int32_t x, int32_t y) {
    // The flag is set even without a background surface. RestoreBackground checks the surface too.
    if (background_.dc) {
        Blit(*background_.dc, 0, 0, width_, height_, &source, x, y, Rop::kCopy);
    }
    background_stored_ = true;
}

void Sprite::TransparentDraw(DrawingContext& target, int32_t x, int32_t y, int32_t cell,
                             bool use_build_surface) {
    // The drawn place and cell shift to previous before the new ones are recorded. StoodStill
    // compares these pairs.
    previous_x_ = drawn_x_;
    previous_y_ = drawn_y_;
    drawn_x_ = x;
    drawn_y_ = y;
    previous_cell_ = drawn_cell_;
    drawn_cell_ = cell;
    cell_ = cell;
    if (sheet_) {
        sheet_->TransparentDraw(target, x, y, cell, use_build_surface);
    }
}

void Sprite::CreateBackground() {
    ReleaseBackground();
    // The flag is cleared so RestoreBackground will not paste the new, unsaved surface.
    background_stored_ = false;
    if (sheet_) {
        width_ = sheet_->CellWidth();
        height_ = sheet_->CellHeight();
    }
    CreateSurface(false, background_, width_, height_, sheet_ ? sheet_->Scale() : 1);
}

void Sprite::RestoreBackground(DrawingContext& target) {
    // This pastes at the last drawn place, which matches where the background was stored only if
    // RestoreBackground runs before the next TransparentDraw.
    if (background_stored_ && background_.dc) {
        Blit(target, drawn_x_, drawn_y_, width_, height_, background_.dc.get(), 0, 0, Rop::kCopy);
    }
}

void Sprite::UseSheet(std::shared_ptr<SpriteSheet> sheet) {
    sheet_ = std::move(sheet);
    // A null sheet gives a size of 0×0.
    width_ = sheet_ ? sheet_->CellWidth() : 0;
    height_ = sheet_ ? sheet_->CellHeight() : 0;
}

}  // namespace gfx
