// The bit-block transfer: each raster operation, the colour and monochrome conversions, and
// the clipping rules.
#include "graphics/raster.h"

#include "graphics/canvas.h"

#include <gtest/gtest.h>

#include "tests/graphics/surface_helpers.h"

namespace {

using namespace gfx;
using graphics_test::kOne;
using graphics_test::kWhite;
using graphics_test::TestSurface;

// Each case is traced per pixel on 0x123456 against 0x00FF00: OR gives 0x12FF56, AND keeps only
// the shared green bits, 0x003400, and XOR flips green to give 0x12CB56. kWhite ignores both
// inputs.
TEST(Blit, EachRasterOperationOnColour) {
    const std::vector<uint32_t> dest = {0x0F0F0F, 0x123456, 0x000000, 0xFFFFFF};
    const std::vector<uint32_t> src = {0xF0F0F0, 0x00FF00, 0xABCDEF, 0x00FF00};
    struct Case {
        Rop rop;
        std::vector<uint32_t> result;
    };
    for (const Case& c : {
             Case{Rop::kCopy, src},
             {Rop::kOr, {0xFFFFFF, 0x12FF56, 0xABCDEF, 0xFFFFFF}},
             {Rop::kAnd, {0x000000, 0x003400, 0x000000, 0x00FF00}},
             {Rop::kXor, {0xFFFFFF, 0x12CB56, 0xABCDEF, 0xFF00FF}},
             {Rop::kWhite, {kWhite, kWhite, kWhite, kWhite}},
         }) {
        // Fresh surfaces for each case, so every operation starts from the same destination and
        // not from the last case's result.
        TestSurface d(2, 2, false, dest), s(2, 2, false, src);
        ASSERT_TRUE(Blit(d.dc, 0, 0, 2, 2, &s.dc, 0, 0, c.rop));
        EXPECT_EQ(d.Pixels(), c.result) << std::hex << static_cast<uint32_t>(c.rop);
    }
}

// Going from colour to mono, a source pixel becomes kOne only when it equals the source context's
// background colour; every other colour becomes 0.
TEST(Blit, ColourToMonoMarksTheSourceBackgroundColour) {
    TestSurface colour(3, 1, false, {0x00FF00, 0xFFFFFF, 0x00FF00});
    TestSurface mono(3, 1, true);
    colour.dc.SetBackgroundColour(Rgb(0, 255, 0));
    Blit(mono.dc, 0, 0, 3, 1, &colour.dc, 0, 0, Rop::kCopy);
    EXPECT_EQ(mono.Pixels(), (std::vector<uint32_t>{kOne, 0, kOne}));
    colour.dc.SetBackgroundColour(Rgb(255, 255, 255));  // the default: white reads as 1
    Blit(mono.dc, 0, 0, 3, 1, &colour.dc, 0, 0, Rop::kCopy);
    EXPECT_EQ(mono.Pixels(), (std::vector<uint32_t>{0, kOne, 0}));
}

// Going from mono to colour, a 1 bit takes the destination's background colour and a 0 bit its
// text colour: kOne became 0x112233 and 0 became 0xAABBCC.
TEST(Blit, MonoToColourUsesTheDestinationColours) {
    TestSurface mono(2, 1, true, {kOne, 0});
    TestSurface colour(2, 1, false, {0x111111, 0x111111});
    Blit(colour.dc, 0, 0, 2, 1, &mono.dc, 0, 0, Rop::kCopy);  // white and black by default
    EXPECT_EQ(colour.Pixels(), (std::vector<uint32_t>{kWhite, 0x000000}));
    colour.dc.SetBackgroundColour(Rgb(0x11, 0x22, 0x33));
    colour.dc.SetTextColour(Rgb(0xAA, 0xBB, 0xCC));
    Blit(colour.dc, 0, 0, 2, 1, &mono.dc, 0, 0, Rop::kCopy);
    EXPECT_EQ(colour.Pixels(), (std::vector<uint32_t>{0x112233, 0xAABBCC}));
}

TEST(Blit, MonoOperationsAndWhiteness) {
    TestSurface a(4, 1, true, {0, 0, kOne, kOne});
    TestSurface b(4, 1, true, {0, kOne, 0, kOne});
    Blit(a.dc, 0, 0, 4, 1, &b.dc, 0, 0, Rop::kXor);
    EXPECT_EQ(a.Pixels(), (std::vector<uint32_t>{0, kOne, kOne, 0}));
    // kWhite reads no source, so a null source is accepted, and only the first two cells of the
    // row change.
    Blit(a.dc, 0, 0, 2, 1, nullptr, 0, 0, Rop::kWhite);
    EXPECT_EQ(a.Pixels(), (std::vector<uint32_t>{kOne, kOne, kOne, 0}));
}

// Clipping trimmed to both surfaces: with the source at x -1, destination column 0 has no source
// pixel and is left alone, while columns 1 and 2 take source columns 0 and 1. A 5 x 5 rectangle at
// (3, 2) keeps only the corner cell, index 11.
TEST(Blit, ChangesOnlyWhereSourceAndDestinationExist) {
    struct Case {
        int32_t x, y, w, h, sx, sy;
        std::vector<uint32_t> result;  // 4 x 3 destination, '1' where the source landed
    };
    // A 2 x 2 source of 1s onto a 4 x 3 destination of 0s.
    const Case cases[] = {
        {1, 1, 2, 2, 0, 0, {0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0}},
        {-1, -1, 2, 2, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // destination clipped
        {3, 2, 5, 5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {0, 0, 3, 3, -1, 0, {0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}},  // source clipped on the left
        {0, 0, 3, 3, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 0, 2, 2, -2, 0, std::vector<uint32_t>(12, 0)},  // source wholly outside: cell 0
        {0, 0, 2, 2, 0, -2, std::vector<uint32_t>(12, 0)},
        {-5, 0, 2, 2, 0, 0, std::vector<uint32_t>(12, 0)},  // destination wholly outside
        {0, 0, 0, 2, 0, 0, std::vector<uint32_t>(12, 0)},   // empty
        {0, 0, -2, 2, 0, 0, std::vector<uint32_t>(12, 0)},
    };
    for (const Case& c : cases) {
        // Both surfaces are made anew for each case, so every expected grid is measured against
        // all zeros.
        TestSurface dest(4, 3), src(2, 2, false, {1, 1, 1, 1});
        Blit(dest.dc, c.x, c.y, c.w, c.h, &src.dc, c.sx, c.sy, Rop::kCopy);
        EXPECT_EQ(dest.Pixels(), c.result) << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

// Shifting right by one inside one bitmap gives {1, 1, 2, 3, 4}, so the source is read before any
// write; copying pixel by pixel from the left in place would spread the 1 across the row. The XOR
// then combines each cell with its right neighbour and leaves the last cell alone.
TEST(Blit, WithinOneBitmapReadsTheSourceFirst) {
    TestSurface s(5, 1, false, {1, 2, 3, 4, 5});
    Blit(s.dc, 1, 0, 4, 1, &s.dc, 0, 0, Rop::kCopy);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{1, 1, 2, 3, 4}));
    Blit(s.dc, 0, 0, 4, 1, &s.dc, 1, 0, Rop::kXor);
    EXPECT_EQ(s.Pixels(), (std::vector<uint32_t>{1 ^ 1, 1 ^ 2, 2 ^ 3, 3 ^ 4, 4}));
}

// The blit at (-2, 8), 4 x 4, lands on columns 0 and 1 and rows 8 and 9 of the 10 x 10 surface,
// which is recorded as {0, 8, 2, 10}.
TEST(Blit, RecordsTheClippedDestinationRectangle) {
    TestSurface dest(10, 10), src(4, 4);
    std::vector<Rect> damage;
    dest.dc.SetDamageList(&damage);
    Blit(dest.dc, -2, 8, 4, 4, &src.dc, 0, 0, Rop::kCopy);
    Blit(dest.dc, 20, 20, 4, 4, &src.dc, 0, 0, Rop::kCopy);  // nothing lands: no rectangle
    EXPECT_EQ(damage, (std::vector<Rect>{{0, 8, 2, 10}}));
}

// Blit fails when either context has no bitmap, or when an operation that reads the source, here
// kAnd, gets none.
TEST(Blit, FailsWithoutBitmaps) {
    DrawingContext empty;
    TestSurface s(2, 2);
    EXPECT_FALSE(Blit(empty, 0, 0, 1, 1, &s.dc, 0, 0, Rop::kCopy));
    EXPECT_FALSE(Blit(s.dc, 0, 0, 1, 1, &empty, 0, 0, Rop::kCopy));
    EXPECT_FALSE(Blit(s.dc, 0, 0, 1, 1, nullptr, 0, 0, Rop::kAnd));
}

// In the pixel value red is the highest byte, 0x123456, while Rgb places green at 0xFF00.
TEST(Blit, ColourValuesConvertBetweenTheTwoByteOrders) {
    EXPECT_EQ(PixelFromColour(Rgb(0x12, 0x34, 0x56)), 0x123456u);
    EXPECT_EQ(Rgb(0, 255, 0), 65280u);
    EXPECT_EQ(ColourFromPixel(0x123456), Rgb(0x12, 0x34, 0x56));
}

TEST(SizeOf, ReportsSizeAndDepth) {
    Bitmap colour(7, 3, false), mono(17, 2, true);
    EXPECT_EQ(SizeOf(colour).width, 7);
    EXPECT_EQ(SizeOf(colour).height, 3);
    EXPECT_EQ(SizeOf(colour).bits_per_pixel, 32);
    EXPECT_EQ(SizeOf(mono).bits_per_pixel, 1);
    // 17 one-bit pixels fill 3 bytes, padded to a 4-byte row.
    EXPECT_EQ(SizeOf(mono).row_bytes, 4);
}

}  // namespace

namespace {

// Both bitmaps wrap the same eight values, so a write through one view is seen through the other.
TEST(Blit, TwoViewsOfOneMemoryActAsOneBitmap) {
    std::vector<uint32_t> memory = {1, 2, 3, 4, 5, 6, 7, 8};
    auto stage = std::make_shared<gfx::Bitmap>(memory.data(), 4, 2, 4);
    auto screen = std::make_shared<gfx::Bitmap>(memory.data(), 4, 2, 4);
    gfx::DrawingContext stage_dc, screen_dc;
    stage_dc.Select(stage);
    screen_dc.Select(screen);
    std::vector<gfx::Rect> shown;
    screen_dc.SetDamageList(&shown);
    // Staging onto the same pixels changes nothing and still reports the rectangle.
    gfx::Blit(screen_dc, 1, 0, 2, 2, &stage_dc, 1, 0, gfx::Rop::kCopy);
    EXPECT_EQ(memory, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(shown, (std::vector<gfx::Rect>{{1, 0, 3, 2}}));
    // A shifted copy between the views reads the source before writing.
    gfx::Blit(screen_dc, 1, 0, 3, 1, &stage_dc, 0, 0, gfx::Rop::kCopy);
    // Row 0 gets the source's 1, 2, 3 at columns 1 to 3, and row 1 is untouched.
    EXPECT_EQ(memory, (std::vector<uint32_t>{1, 1, 2, 3, 5, 6, 7, 8}));
}

TEST(Canvas, CreateOverUsesTheGivenPixels) {
    std::vector<uint32_t> memory(12, 0);
    gfx::Canvas back;
    // The rows lie 6 values apart, so indices 3 to 5 and 9 to 11 stay 0 after the whitening.
    ASSERT_TRUE(back.CreateOver(memory.data(), 3, 2, 6, 1));
    EXPECT_EQ(back.Width(), 3);
    EXPECT_EQ(back.Height(), 2);
    gfx::Blit(*back.dc(), 0, 0, 3, 2, nullptr, 0, 0, gfx::Rop::kWhite);
    EXPECT_EQ(memory, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0xFFFFFF,
                                             0xFFFFFF, 0xFFFFFF, 0, 0, 0}));
    // Creation is refused without memory, and when the width, 4, exceeds the row stride, 3.
    EXPECT_FALSE(back.CreateOver(nullptr, 3, 2, 3, 1));
    EXPECT_FALSE(back.CreateOver(memory.data(), 4, 2, 3, 1));
}

}  // namespace
