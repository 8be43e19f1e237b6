// Canvas's creations and its copy onto another DrawingContext.
#include "graphics/canvas.h"

namespace gfx {

bool Canvas::CreateAtSize(int32_t width, int32_t height, int32_t scale) {
    Release();
    // Unlike cBitmap, the scale comes from the caller rather than the screen; width and height
    // stay in units.
    if (!CreateSurface(false, surface_, width, height, scale)) {
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool Canvas::CreateOver(uint32_t* pixels, int32_t pixel_width, int32_t pixel_height, int32_t stride,
                        int32_t scale) {
    Release();
    // A scale below 1 is refused here instead of being clamped.
    if (pixels == nullptr || pixel_width <= 0 || pixel_height <= 0 || stride < pixel_width ||
        scale < 1) {
        return false;
    }
    surface_.bitmap = std::make_shared<Bitmap>(pixels, pixel_width, pixel_height, stride);
    // The scale is set before TakeSize so that the size is in units. For example, 1920 x 1080
    // pixels at scale 3 give 640 x 360.
    surface_.bitmap->SetScale(scale);
    surface_.dc = std::make_unique<DrawingContext>();
    surface_.dc->Select(surface_.bitmap);
    TakeSize();
    return true;
}

bool Canvas::CreateFromFile(const std::string& file, int32_t scale) {
    Release();
    // The file's pixel size must give whole units at `scale`, as checked in LoadSurface.
    if (!LoadSurface(file, surface_, scale)) {
        return false;
    }
    TakeSize();
    return true;
}

bool Canvas::CreateFromPicture(const Picture& picture) {
    Release();
    if (!CopyPictureSurface(false, picture, surface_)) {
        return false;
    }
    TakeSize();
    return true;
}

void Canvas::TakeSize() {
    // Reached only after success, so the bitmap exists.
    BitmapSize info = SizeOf(*surface_.bitmap);
    width_ = info.width;
    height_ = info.height;
}

void Canvas::Draw(DrawingContext& target, int32_t x, int32_t y, Rop rop) const {
    // Copies all width_ x height_ units from the surface's origin.
    if (surface_.dc) {
        Blit(target, x, y, width_, height_, surface_.dc.get(), 0, 0, rop);
    }
}

}  // namespace gfx
