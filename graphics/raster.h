// Pixel surfaces, device contexts and the bit-block transfer with its five raster operations:
// the single drawing primitive everything else is built on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image.h"

namespace gfx {

// A colour as the outside world gives it: 0x00BBGGRR. Pixels in memory are 0x00RRGGBB.
using Colour = uint32_t;

constexpr Colour Rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | g << 8 | b << 16;
}
constexpr uint32_t PixelFromColour(Colour c) {
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
constexpr Colour ColourFromPixel(uint32_t p) {
    return PixelFromColour(p);
}

enum class Rop : uint32_t {
    kCopy = 0x00CC0020,   // destination := source
    kOr = 0x00EE0086,     // destination := destination OR source
    kAnd = 0x008800C6,    // destination := destination AND source
    kXor = 0x00660046,    // destination := destination XOR source
    kWhite = 0x00FF0062,  // destination := white; the source is not read
};

// A half-open rectangle.
using Rect = platform::PixelRect;

// A pixel surface: colour (one 0x00RRGGBB value per pixel) or monochrome (one value per pixel,
// all zeros for 0 and all ones for 1, so that masks combine with plain bit operations).
// Its scale is how many pixels on each axis one unit of a drawing covers: transfers take
// positions and sizes in units, so a scene drawn at scale s shows s times as large.
class Bitmap {
  public:
    static constexpr uint32_t kMonoOne = 0xFFFFFFFFu;
    static constexpr uint32_t kWhite = 0x00FFFFFFu;

    // A new surface, all black (all 0 when monochrome).
    Bitmap(int32_t width, int32_t height, bool mono);
    // A colour surface over pixels that someone else owns (the window's shared memory);
    // `stride` counts pixels per row.
    Bitmap(uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
    // A colour surface that takes over a decoded picture's pixels.
    explicit Bitmap(platform::Image&& image);

    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }
    bool mono() const { return mono_; }
    int32_t scale() const { return scale_; }
    // A scale below 1 is taken as 1.
    void SetScale(int32_t scale) { scale_ = scale < 1 ? 1 : scale; }

    uint32_t* row(int32_t y) { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
    const uint32_t* row(int32_t y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }
    uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }
    void set_pixel(int32_t x, int32_t y, uint32_t value) { row(y)[x] = value; }

  private:
    std::vector<uint32_t> storage_;
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stride_ = 0;
    bool mono_ = false;
    int32_t scale_ = 1;
};

// A device context: the bitmap selected into it and the two colours that the colour and
// monochrome conversions of a transfer use (background white and text black by default).
class DrawingContext {
  public:
    // Selects `bitmap` and returns the one selected before.
    std::shared_ptr<Bitmap> Select(std::shared_ptr<Bitmap> bitmap);
    Bitmap* bitmap() const { return bitmap_.get(); }

    Colour SetBackgroundColour(Colour colour);
    Colour BackgroundColour() const { return bk_colour_; }
    Colour SetTextColour(Colour colour);
    Colour TextColour() const { return text_colour_; }

    // When set, every transfer into this DrawingContext adds its clipped destination rectangle to
    // `list` (the window shows exactly these rectangles). The list is not owned.
    void SetDamageList(std::vector<Rect>* list) { damage_ = list; }
    std::vector<Rect>* damage_list() const { return damage_; }

  private:
    std::shared_ptr<Bitmap> bitmap_;
    Colour bk_colour_ = 0x00FFFFFF;
    Colour text_colour_ = 0x00000000;
    std::vector<Rect>* damage_ = nullptr;
};

// Transfers the w x h rectangle at (sx, sy) of `src` onto (x, y) of `dest` with `rop`;
// positions and sizes are in units of the two bitmaps' scale, which must be the same (a
// transfer between scales draws nothing and returns false). Only pixels whose source lies inside
// the source bitmap and whose destination lies inside the destination bitmap change; everything
// else stays as it was. Colour to monochrome: a source pixel equal to the source DrawingContext's
// background colour is 1, any other 0. Monochrome to colour: 1 becomes the destination
// DrawingContext's background colour, 0 its text colour. `src` may be null for kWhite. Returns
// false when a DrawingContext holds no bitmap.
bool Blit(DrawingContext& dest, int32_t x, int32_t y, int32_t w, int32_t h,
          const DrawingContext* src, int32_t sx, int32_t sy, Rop rop);

// One pass of a transparent draw: copies the w x h rectangle at (sx, sy) of `cell` onto (x, y)
// of `dest`, except where a source pixel has its top bit set (transparent there). Gives the
// same pixels as ORing a monochrome mask and ANDing an image that is white where transparent,
// into a DrawingContext with the default colours; clipping and scale as Blit.
void MaskedCopy(DrawingContext& dest, int32_t x, int32_t y, int32_t w, int32_t h,
                const Bitmap& cell, int32_t sx, int32_t sy);

// The size of a bitmap in units of its scale, its bits per pixel and its bytes per row.
struct BitmapSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t row_bytes = 0;
    uint16_t bits_per_pixel = 0;
};
BitmapSize SizeOf(const Bitmap& bitmap);

}  // namespace gfx
