// The bit-block transfer: clip once, then one tight loop per raster operation and conversion.
#include "graphics/raster.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gfx {

// Negative sizes are clamped to 0, and the vector value-initialises its pixels, so a new surface
// starts all zero. `pixels_` reads `storage_.data()`, which works only because `storage_` is
// declared before `pixels_` and so is built first. The stride equals the width, so rows are
// packed.
Bitmap::Bitmap(int32_t width, int32_t height, bool mono)
    : storage_(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0))),
      pixels_(storage_.data()),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      stride_(std::max(width, 0)),
      mono_(mono) {}

// `storage_` stays empty: the pixels are borrowed and must outlive the bitmap. Sizes are taken as
// given, without clamping.
Bitmap::Bitmap(uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), mono_(false) {}

// The image's pixels are moved into `storage_`, and `pixels_` then points at memory this bitmap
// owns. The stride is the image width.
Bitmap::Bitmap(platform::Image&& image)
    : storage_(std::move(image.pixels)),
      pixels_(storage_.data()),
      width_(image.width),
      height_(image.height),
      stride_(image.width),
      mono_(false) {}

// After the swap the parameter holds the bitmap that was selected before, so returning it hands
// that one back to the caller.
std::shared_ptr<Bitmap> DrawingContext::Select(std::shared_ptr<Bitmap> bitmap) {
    std::swap(bitmap_, bitmap);
    return bitmap;
}

Colour DrawingContext::SetBackgroundColour(Colour colour) {
    // `std::exchange` stores the new colour and returns the old one.
    return std::exchange(bk_colour_, colour);
}

Colour DrawingContext::SetTextColour(Colour colour) {
    return std::exchange(text_colour_, colour);
}

// Width and height are rounded up to whole units: 10 pixels at scale 4 give (10 + 3) / 4 = 3
// units.
BitmapSize SizeOf(const Bitmap& bitmap) {
    BitmapSize info;
    info.width = (bitmap.width() + bitmap.scale() - 1) / bitmap.scale();
    info.height = (bitmap.height() + bitmap.scale() - 1) / bitmap.scale();
    info.bits_per_pixel = bitmap.mono() ? 1 : 32;
    // Row bytes come from the pixel width. A monochrome row is padded to 16-bit words, so 17
    // pixels give 2 words, which is 4 bytes.
    info.row_bytes = bitmap.mono() ? ((bitmap.width() + 15) / 16) * 2 : bitmap.width() * 4;
    return info;
}

namespace {

// The four ways a source pixel is read into the destination's kind of pixel.
struct Same {
    uint32_t operator()(uint32_t s) const { return s; }
};
struct ColourToMono {
    uint32_t bk;  // the source DrawingContext's background colour as a pixel
    // Only an exact match with the background pixel becomes all ones.
    uint32_t operator()(uint32_t s) const { return s == bk ? Bitmap::kMonoOne : 0u; }
};
struct MonoToColour {
    uint32_t one;   // the destination DrawingContext's background colour as a pixel
    uint32_t zero;  // its text colour
    // A monochrome source pixel is all ones or all zeros, so this masked merge picks `one` or
    // `zero` whole.
    uint32_t operator()(uint32_t s) const { return (s & one) | (~s & zero); }
};

struct OrOp {
    uint32_t operator()(uint32_t d, uint32_t s) const { return d | s; }
};
struct AndOp {
    uint32_t operator()(uint32_t d, uint32_t s) const { return d & s; }
};
struct XorOp {
    uint32_t operator()(uint32_t d, uint32_t s) const { return d ^ s; }
};
struct CopyOp {
    uint32_t operator()(uint32_t, uint32_t s) const { return s; }
};

// Contract: the w x h rectangles at (dx, dy) of dest and (sx, sy) of src lie wholly inside
// their bitmaps and do not overlap in memory.
template <typename Op, typename Convert>
void Combine(Bitmap& dest, int32_t dx, int32_t dy, const Bitmap& src, int32_t sx, int32_t sy,
             int32_t w, int32_t h, Op op, Convert convert) {
    // Rows are reached through `row()` because the stride may exceed the width. The `__restrict`
    // pointers rely on the non-overlap contract, which BitBltPixels keeps by copying overlapping
    // sources to a scratch bitmap.
    for (int32_t r = 0; r < h; ++r) {
        uint32_t* __restrict d = dest.row(dy + r) + dx;
        const uint32_t* __restrict s = src.row(sy + r) + sx;
        for (int32_t i = 0; i < w; ++i) {
            d[i] = op(d[i], convert(s[i]));
        }
    }
}

// Each raster operation becomes its own functor, so every pair of operation and conversion gets a
// separate instantiation of the inner loop.
template <typename Convert>
void Dispatch(Rop rop, Bitmap& dest, int32_t dx, int32_t dy, const Bitmap& src, int32_t sx,
              int32_t sy, int32_t w, int32_t h, Convert convert) {
    switch (rop) {
        case Rop::kCopy:
            // A plain copy between bitmaps of the same kind is a `memcpy` per row, which is valid
            // because the rectangles do not overlap.
            if constexpr (std::is_same_v<Convert, Same>) {
                for (int32_t r = 0; r < h; ++r) {
                    std::memcpy(dest.row(dy + r) + dx, src.row(sy + r) + sx,
                                static_cast<size_t>(w) * sizeof(uint32_t));
                }
            } else {
                Combine(dest, dx, dy, src, sx, sy, w, h, CopyOp{}, convert);
            }
            break;
        case Rop::kOr:
            Combine(dest, dx, dy, src, sx, sy, w, h, OrOp{}, convert);
            break;
        case Rop::kAnd:
            Combine(dest, dx, dy, src, sx, sy, w, h, AndOp{}, convert);
            break;
        case Rop::kXor:
            Combine(dest, dx, dy, src, sx, sy, w, h, XorOp{}, convert);
            break;
        // kWhite never reaches here: BitBltPixels fills it and returns first.
        case Rop::kWhite:
            break;
    }
}

// Two bitmaps over the same pixels (one surface, or two views of one memory).
bool SamePixels(const Bitmap& a, const Bitmap& b) {
    // This is true only when both bitmaps start at the same address with the same stride.
    return a.row(0) == b.row(0) && a.stride() == b.stride();
}

bool Overlaps(const Bitmap& a, int32_t ax, int32_t ay, const Bitmap& b, int32_t bx, int32_t by,
              int32_t w, int32_t h) {
    if (!SamePixels(a, b)) {
        return false;
    }
    // This is an interval test on half-open rectangles: with ax = 0, bx = 5 and w = 10, both 0 <
    // 15 and 5 < 10 hold, so they overlap.
    return ax < bx + w && bx < ax + w && ay < by + h && by < ay + h;
}

// The transfer in pixels.
bool BitBltPixels(DrawingContext& dest, int64_t x, int64_t y, int64_t w, int64_t h,
                  const DrawingContext* src, int64_t sx, int64_t sy, Rop rop) {
    Bitmap* target = dest.bitmap();
    const bool needs_source = rop != Rop::kWhite;
    const Bitmap* source = (needs_source && src != nullptr) ? src->bitmap() : nullptr;
    // A missing destination, or a missing source for an operation that reads one, fails. kWhite
    // needs no source.
    if (target == nullptr || (needs_source && source == nullptr)) {
        return false;
    }

    // Clip once: the destination to its bitmap and, for a source, the source to its bitmap;
    // each side shifts by what the other lost. 64-bit sums keep far-off positions exact.
    int64_t left = 0, top = 0, right = w, bottom = h;  // offsets into the requested rectangle
    // For example, with x = −5, w = 20, a destination 10 wide and a source 100 wide at sx = 0:
    // left = 5 and right = min(20, 15, 100) = 15. That gives dx = 0, csx = 5 and cw = 10.
    left = std::max<int64_t>(left, -int64_t{x});
    top = std::max<int64_t>(top, -int64_t{y});
    right = std::min<int64_t>(right, int64_t{target->width()} - x);
    bottom = std::min<int64_t>(bottom, int64_t{target->height()} - y);
    if (source != nullptr) {
        left = std::max<int64_t>(left, -int64_t{sx});
        top = std::max<int64_t>(top, -int64_t{sy});
        right = std::min<int64_t>(right, int64_t{source->width()} - sx);
        bottom = std::min<int64_t>(bottom, int64_t{source->height()} - sy);
    }
    // A rectangle clipped to nothing counts as success and records no damage.
    if (left >= right || top >= bottom) {
        return true;
    }
    // The casts are exact: left ≥ −x and right ≤ width − x put dx and dx + cw inside the bitmap.
    const auto dx = static_cast<int32_t>(x + left), dy = static_cast<int32_t>(y + top);
    const auto cw = static_cast<int32_t>(right - left), ch = static_cast<int32_t>(bottom - top);
    // Damage is recorded before any early return below, so a copy that changes nothing is still
    // reported.
    if (std::vector<Rect>* damage = dest.damage_list()) {
        damage->push_back(Rect{dx, dy, dx + cw, dy + ch});
    }

    if (rop == Rop::kWhite) {
        // White is all ones on a monochrome surface and 0x00FFFFFF on a colour one.
        const uint32_t white = target->mono() ? Bitmap::kMonoOne : Bitmap::kWhite;
        for (int32_t r = 0; r < ch; ++r) {
            std::fill_n(target->row(dy + r) + dx, cw, white);
        }
        return true;
    }

    // The source offset shifts by the same left and top as the destination.
    auto csx = static_cast<int32_t>(sx + left), csy = static_cast<int32_t>(sy + top);
    // Copying pixels onto themselves changes nothing (the stage that is the screen's memory).
    if (rop == Rop::kCopy && csx == dx && csy == dy && SamePixels(*target, *source) &&
        source->mono() == target->mono()) {
        return true;
    }
    // A transfer within one bitmap reads the source before anything is written.
    static thread_local std::unique_ptr<Bitmap> scratches[2];  // colour, monochrome
    if (Overlaps(*target, dx, dy, *source, csx, csy, cw, ch)) {
        std::unique_ptr<Bitmap>& scratch = scratches[source->mono() ? 1 : 0];
        // It grows whenever it is too small on either axis. The new size is at least 64 by 64 but
        // does not keep the old extent: an old 64×200 scratch asked for 100×10 becomes 100×64.
        if (!scratch || scratch->width() < cw || scratch->height() < ch) {
            scratch = std::make_unique<Bitmap>(std::max(cw, 64), std::max(ch, 64), source->mono());
        }
        for (int32_t r = 0; r < ch; ++r) {
            std::memcpy(scratch->row(r), source->row(csy + r) + csx,
                        static_cast<size_t>(cw) * sizeof(uint32_t));
        }
        // From here the source is the snapshot at its origin, so the writes below cannot disturb
        // pixels still to be read.
        source = scratch.get();
        csx = 0;
        csy = 0;
    }

    // PixelFromColour swaps the outside byte order into pixel order. `src` is non-null here
    // because `source` is.
    if (source->mono() == target->mono()) {
        Dispatch(rop, *target, dx, dy, *source, csx, csy, cw, ch, Same{});
    } else if (target->mono()) {
        Dispatch(rop, *target, dx, dy, *source, csx, csy, cw, ch,
                 ColourToMono{PixelFromColour(src->BackgroundColour())});
    } else {
        Dispatch(rop, *target, dx, dy, *source, csx, csy, cw, ch,
                 MonoToColour{PixelFromColour(dest.BackgroundColour()),
                              PixelFromColour(dest.TextColour())});
    }
    return true;
}

}  // namespace

// A missing target gives scale 1, and BitBltPixels then returns false. The scale check applies
// only when a source is actually read.
bool Blit(DrawingContext& dest, int32_t x, int32_t y, int32_t w, int32_t h,
          const DrawingContext* src, int32_t sx, int32_t sy, Rop rop) {
    const Bitmap* target = dest.bitmap();
    const Bitmap* source = src != nullptr ? src->bitmap() : nullptr;
    const int64_t scale = target != nullptr ? target->scale() : 1;
    if (source != nullptr && rop != Rop::kWhite && source->scale() != scale) {
        return false;
    }
    // Each unit value is multiplied by an `int64_t` scale, so the products cannot overflow. At
    // scale 3, x = 10 becomes 30 pixels.
    return BitBltPixels(dest, x * scale, y * scale, w * scale, h * scale, src, sx * scale,
                        sy * scale, rop);
}

void MaskedCopy(DrawingContext& dest, int32_t x_units, int32_t y_units, int32_t w_units,
                int32_t h_units, const Bitmap& cell, int32_t sx_units, int32_t sy_units) {
    Bitmap* target = dest.bitmap();
    if (target == nullptr || cell.scale() != target->scale()) {
        return;
    }
    const int64_t scale = target->scale();
    const int64_t x = x_units * scale, y = y_units * scale, w = w_units * scale,
                  h = h_units * scale;
    const int64_t sx = sx_units * scale, sy = sy_units * scale;
    // This is the same clipping as BitBltPixels done in one step, with the destination and cell
    // limits folded into three-way max and min calls.
    int64_t left = std::max<int64_t>({0, -int64_t{x}, -int64_t{sx}});
    int64_t top = std::max<int64_t>({0, -int64_t{y}, -int64_t{sy}});
    int64_t right =
        std::min<int64_t>({w, int64_t{target->width()} - x, int64_t{cell.width()} - sx});
    int64_t bottom =
        std::min<int64_t>({h, int64_t{target->height()} - y, int64_t{cell.height()} - sy});
    if (left >= right || top >= bottom) {
        return;
    }
    const auto dx = static_cast<int32_t>(x + left), dy = static_cast<int32_t>(y + top);
    const auto csx = static_cast<int32_t>(sx + left), csy = static_cast<int32_t>(sy + top);
    const auto cw = static_cast<int32_t>(right - left), ch = static_cast<int32_t>(bottom - top);
    if (std::vector<Rect>* damage = dest.damage_list()) {
        damage->push_back(Rect{dx, dy, dx + cw, dy + ch});
    }
    for (int32_t r = 0; r < ch; ++r) {
        // The `__restrict` pointers assume the cell and the destination do not share memory.
        uint32_t* __restrict d = target->row(dy + r) + dx;
        const uint32_t* __restrict s = cell.row(csy + r) + csx;
        for (int32_t i = 0; i < cw; ++i) {
            // Subtracting the top bit from 0 gives 0xFFFFFFFF when it is set and 0 when it is
            // clear.
            const uint32_t keep = 0u - (s[i] >> 31);  // all ones where transparent
            // With s = 0x80FFFFFF the destination is kept. With s = 0x00123456 the destination
            // becomes 0x00123456, whose top bit is already clear.
            d[i] = (d[i] & keep) | (s[i] & ~keep);
        }
    }
}

}  // namespace gfx
