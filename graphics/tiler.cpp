// The tiling loop and the tile's picture.
#include "graphics/tiler.h"

namespace gfx {

void Tiler::TileWholeTarget() {
    if (!TargetGiven()) {
        return;
    }
    DrawingContext* dc = target_->dc();
    if (dc == nullptr) {
        return;
    }
    Tile(*dc, target_->UnitWidth(), target_->UnitHeight());
}

void Tiler::Tile(DrawingContext& target, int32_t width, int32_t height) {
    if (!canvas_) {
        return;
    }
    const int32_t tile_width = canvas_->Width();
    const int32_t tile_height = canvas_->Height();
    if (tile_width <= 0 || tile_height <= 0) {
        return;  // an empty tile would never advance the loop
    }
    // The last column starts at or before `width` and the last row at or before `height`.
    for (int64_t y = 0; y <= height; y += tile_height) {
        for (int64_t x = 0; x <= width; x += tile_width) {
            canvas_->Draw(target, static_cast<int32_t>(x), static_cast<int32_t>(y), Rop::kCopy);
        }
    }
}

void Tiler::LoadPicture(const std::string& file, int32_t scale) {
    if (file == file_) {
        return;
    }
    if (file.empty()) {
        ReleaseTile();
        return;
    }
    if (!TargetGiven()) {
        return;
    }
    if (!canvas_) {
        canvas_ = std::make_unique<Canvas>();
    }
    if (canvas_->CreateFromFile(file, scale)) {
        file_ = file;
    }
}

void Tiler::UsePicture(const gfx::Picture& picture) {
    ReleaseTile();
    canvas_ = std::make_unique<Canvas>();
    canvas_->CreateFromPicture(picture);
}

void Tiler::ReleaseTile() {
    canvas_.reset();
    target_ = nullptr;
    file_.clear();
}

}  // namespace gfx
