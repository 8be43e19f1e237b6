// Sprite sheets: the mask is built once with transfers; a transparent draw is the mask ORed
// in (the cell's opaque part turns white) and the image ANDed over it.
#include "graphics/sprite_sheet.h"

namespace gfx {

namespace {

constexpr Colour kWhite = 0x00FFFFFF;

}  // namespace

bool SpriteSheet::CreateFromFile(const std::string& file, int32_t cells_across, int32_t cells_down,
                                 const std::string& mask_file, Colour transparent, int32_t scale) {
    ReleaseSurfaces();
    if (cells_across < 1 || cells_down < 1) {
        return false;
    }
    if (!LoadSurface(file, image_, scale)) {
        return false;
    }
    BitmapSize info = SizeOf(*image_.bitmap);
    bool masked = mask_file.empty() ? BuildMask(info.width, info.height, transparent)
                                    : LoadSurface(mask_file, mask_, scale);
    if (!masked) {
        return false;
    }
    if (mask_file.empty()) {
        FoldMaskIntoImage();
    }
    return FinishCreation(cells_across, cells_down);
}

bool SpriteSheet::CreateFromPicture(const Picture& picture, int32_t cells_across,
                                    int32_t cells_down, const Picture& mask_picture,
                                    Colour transparent) {
    ReleaseSurfaces();
    if (cells_across < 1 || cells_down < 1) {
        return false;
    }
    if (!CopyPictureSurface(false, picture, image_)) {
        return false;
    }
    BitmapSize info = SizeOf(*image_.bitmap);
    bool masked = !mask_picture ? BuildMask(info.width, info.height, transparent)
                                : CopyPictureSurface(true, mask_picture, mask_);
    if (!masked) {
        return false;
    }
    if (!mask_picture) {
        FoldMaskIntoImage();
    }
    return FinishCreation(cells_across, cells_down);
}

bool SpriteSheet::FinishCreation(int32_t cells_across, int32_t cells_down) {
    BitmapSize info = SizeOf(*image_.bitmap);
    cells_across_ = cells_across;
    cells_down_ = cells_down;
    cell_width_ = info.width / cells_across;
    cell_height_ = info.height / cells_down;
    return CreateSurface(false, build_, cell_width_, cell_height_, Scale());
}

bool SpriteSheet::BuildMask(int32_t width, int32_t height, Colour transparent) {
    if (!CreateSurface(true, mask_, width, height, Scale())) {
        return false;
    }
    DrawingContext& mask = *mask_.dc;
    DrawingContext& image = *image_.dc;
    if (transparent == kWhite) {
        // The image DrawingContext's background is white: white pixels read as 1, so the mask ends
        // 0 there.
        Blit(mask, 0, 0, width, height, nullptr, 0, 0, Rop::kWhite);
        Blit(mask, 0, 0, width, height, &image, 0, 0, Rop::kXor);
        return true;
    }
    // One pass gives what the transfers through a monochrome copy of the image would: the
    // pixels of the transparent colour turn to the image's background colour (ORed in, as a
    // 1 of that copy would be; a 0 ORs in the text colour) and read 0 in the mask, every other
    // pixel 1. The pictures at the larger scales are megapixels: no copy, no four passes.
    const uint32_t key = PixelFromColour(transparent);
    const uint32_t one = PixelFromColour(image.BackgroundColour());
    const uint32_t zero = PixelFromColour(image.TextColour());
    Bitmap& pixels = *image_.bitmap;
    Bitmap& opaque = *mask_.bitmap;
    for (int32_t y = 0; y < pixels.height(); ++y) {
        uint32_t* __restrict colour = pixels.row(y);
        uint32_t* __restrict bits = opaque.row(y);
        for (int32_t x = 0; x < pixels.width(); ++x) {
            const bool clear = colour[x] == key;
            colour[x] |= clear ? one : zero;
            bits[x] = clear ? 0u : Bitmap::kMonoOne;
        }
    }
    return true;
}

void SpriteSheet::FoldMaskIntoImage() {
    const Bitmap& image = *image_.bitmap;
    const Bitmap& mask = *mask_.bitmap;
    folded_ = std::make_unique<Bitmap>(image.width(), image.height(), false);
    folded_->SetScale(image.scale());
    for (int32_t y = 0; y < image.height(); ++y) {
        const uint32_t* __restrict colour = image.row(y);
        const uint32_t* __restrict opaque = mask.row(y);
        uint32_t* __restrict folded = folded_->row(y);
        for (int32_t x = 0; x < image.width(); ++x) {
            folded[x] = colour[x] | (opaque[x] != 0 ? 0u : 0x80000000u);
        }
    }
}

std::pair<int32_t, int32_t> SpriteSheet::CellOrigin(int32_t cell) const {
    if (cells_across_ < 1) {
        return {0, 0};
    }
    // Truncating division and a remainder with the dividend's sign: cell 0 lies one cell to
    // the left of the sheet (or above a one-column sheet), so it draws nothing.
    const int32_t column = (cell - 1) % cells_across_;
    const int32_t row = (cell - 1) / cells_across_;
    return {column * cell_width_, row * cell_height_};
}

void SpriteSheet::TransparentDraw(DrawingContext& target, int32_t x, int32_t y, int32_t cell,
                                  bool use_build_surface) {
    if (!image_.dc || !mask_.dc) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(cell);
    const int32_t w = cell_width_;
    const int32_t h = cell_height_;
    // The usual case in one pass over the destination, taken only where it gives the same
    // pixels as the two transfers: a colour destination with the default colours (a monochrome
    // one needs the image's conversion to 1 bit).
    const Bitmap* dest = target.bitmap();
    if (!use_build_surface && folded_ && dest != nullptr && !dest->mono() &&
        target.BackgroundColour() == kWhite && target.TextColour() == 0) {
        MaskedCopy(target, x, y, w, h, *folded_, src_x, src_y);
        return;
    }
    DrawingContext* build = &target;
    int32_t build_x = x;
    int32_t build_y = y;
    if (use_build_surface && build_.dc) {
        Blit(*build_.dc, 0, 0, w, h, &target, x, y, Rop::kCopy);
        build = build_.dc.get();
        build_x = 0;
        build_y = 0;
    }
    Blit(*build, build_x, build_y, w, h, mask_.dc.get(), src_x, src_y, Rop::kOr);
    Blit(*build, build_x, build_y, w, h, image_.dc.get(), src_x, src_y, Rop::kAnd);
    if (build != &target) {
        Blit(target, x, y, w, h, build, 0, 0, Rop::kCopy);
    }
}

void SpriteSheet::DrawOpaque(DrawingContext& target, int32_t x, int32_t y, int32_t cell) {
    if (!image_.dc) {
        return;
    }
    auto [src_x, src_y] = CellOrigin(cell);
    Blit(target, x, y, cell_width_, cell_height_, image_.dc.get(), src_x, src_y, Rop::kCopy);
}

void SpriteSheet::ReleaseSurfaces() {
    folded_.reset();
    FreeSurface(image_);
    FreeSurface(mask_);
    FreeSurface(build_);
}

}  // namespace gfx
