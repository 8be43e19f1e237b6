// Sprite sheets: both ways of building the mask, cell origins, transparent and opaque draws.
#include "graphics/sprite_sheet.h"

#include <gtest/gtest.h>

#include "tests/graphics/surface_helpers.h"

namespace {

using namespace gfx;
using graphics_test::kGreen;
using graphics_test::kWhite;
using graphics_test::TestSurface;

constexpr uint32_t R = 0xFF0000, B = 0x0000FF, G = kGreen, W = kWhite, D = 0x505050;

// A picture whose pixels name their column (for cell-origin tests): value = 1 + x + 100 * y.
Picture Numbered(int32_t w, int32_t h) {
    auto picture = std::make_shared<Bitmap>(w, h, false);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            picture->set_pixel(x, y, static_cast<uint32_t>(1 + x + 100 * y));
        }
    }
    return picture;
}

Picture FromPixels(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
    auto picture = std::make_shared<Bitmap>(w, h, false);
    for (size_t i = 0; i < pixels.size(); ++i) {
        picture->set_pixel(static_cast<int32_t>(i) % w, static_cast<int32_t>(i) / w, pixels[i]);
    }
    return picture;
}

TEST(SpriteSheet, GreenIsTransparentAndEveryOtherColourCovers) {
    SpriteSheet sheet;
    ASSERT_TRUE(
        sheet.CreateFromPicture(FromPixels(2, 2, {G, R, W, G}), 1, 1, nullptr, Rgb(0, 255, 0)));
    TestSurface dest(2, 2);
    dest.Fill(D);
    sheet.TransparentDraw(dest.dc, 0, 0, 1, false);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{D, R, W, D}));
    // Through the build surface the mask and the image themselves are used.
    dest.Fill(D);
    sheet.TransparentDraw(dest.dc, 0, 0, 1, true);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{D, R, W, D}));
    // Opaque, the transparent places arrive white.
    sheet.DrawOpaque(dest.dc, 0, 0, 1);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{W, R, W, W}));
}

TEST(SpriteSheet, WhiteAsTheTransparentColourLeavesTheImageAlone) {
    SpriteSheet sheet;
    ASSERT_TRUE(
        sheet.CreateFromPicture(FromPixels(3, 1, {W, B, G}), 1, 1, nullptr, Rgb(255, 255, 255)));
    TestSurface dest(3, 1);
    dest.Fill(D);
    sheet.TransparentDraw(dest.dc, 0, 0, 1, false);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{D, B, G}));
    sheet.DrawOpaque(dest.dc, 0, 0, 1);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{W, B, G}));
}

TEST(SpriteSheet, ASuppliedMaskIsUsedAsItIs) {
    // White where opaque in the mask; the image is white where transparent.
    SpriteSheet sheet;
    ASSERT_TRUE(sheet.CreateFromPicture(FromPixels(2, 1, {W, R}), 1, 1,
                                        FromPixels(2, 1, {0x000000, W}), Rgb(0, 255, 0)));
    TestSurface dest(2, 1);
    dest.Fill(D);
    sheet.TransparentDraw(dest.dc, 0, 0, 1, false);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{D, R}));
}

TEST(SpriteSheet, CellOriginsOfOneRowAndOfTwoRows) {
    // A 10 x 1 sheet of a 200 x 20 picture: 20 x 20 cells; cell 10 is read from (180, 0).
    SpriteSheet row;
    ASSERT_TRUE(row.CreateFromPicture(Numbered(200, 20), 10, 1, nullptr, Rgb(0, 255, 0)));
    EXPECT_EQ(row.CellWidth(), 20);
    EXPECT_EQ(row.CellHeight(), 20);
    struct Case {
        SpriteSheet* sheet;
        int32_t cell;
        uint32_t top_left;  // 1 + x + 100 * y of the cell's origin
    };
    SpriteSheet grid;  // 4 x 2 cells of 10 x 5 from a 40 x 10 picture
    ASSERT_TRUE(grid.CreateFromPicture(Numbered(40, 10), 4, 2, nullptr, Rgb(0, 255, 0)));
    for (Case c : {Case{&row, 1, 1},
                   {&row, 2, 21},
                   {&row, 10, 181},
                   {&grid, 1, 1},
                   {&grid, 4, 31},
                   {&grid, 5, 501},
                   {&grid, 8, 531}}) {
        TestSurface dest(c.sheet->CellWidth(), c.sheet->CellHeight());
        c.sheet->DrawOpaque(dest.dc, 0, 0, c.cell);
        EXPECT_EQ(dest.At(0, 0), c.top_left) << "cell " << c.cell;
        dest.Fill(D);
        c.sheet->TransparentDraw(dest.dc, 0, 0, c.cell, false);
        EXPECT_EQ(dest.At(0, 0), c.top_left) << "cell " << c.cell;
    }
}

TEST(SpriteSheet, CellZeroDrawsNothing) {
    SpriteSheet row, column;
    ASSERT_TRUE(row.CreateFromPicture(Numbered(40, 10), 4, 1, nullptr, Rgb(0, 255, 0)));
    ASSERT_TRUE(column.CreateFromPicture(Numbered(10, 40), 1, 4, nullptr, Rgb(0, 255, 0)));
    for (SpriteSheet* sheet : {&row, &column}) {
        for (bool build : {false, true}) {
            TestSurface dest(20, 20);
            dest.Fill(D);
            sheet->TransparentDraw(dest.dc, 0, 0, 0, build);
            sheet->DrawOpaque(dest.dc, 5, 5, 0);
            EXPECT_EQ(dest.Pixels(), std::vector<uint32_t>(400, D));
        }
    }
}

TEST(SpriteSheet, RemainderColumnsAreLost) {
    SpriteSheet sheet;
    ASSERT_TRUE(sheet.CreateFromPicture(Numbered(23, 4), 10, 1, nullptr, Rgb(0, 255, 0)));
    EXPECT_EQ(sheet.CellWidth(), 2);
    TestSurface dest(2, 4);
    sheet.DrawOpaque(dest.dc, 0, 0, 10);
    EXPECT_EQ(dest.At(1, 0), 20u);  // column 19; columns 20 to 22 belong to no cell
}

TEST(SpriteSheet, BuildSurfaceAndDirectDrawGiveTheSamePixels) {
    // Partly off the destination too, where the two paths clip differently.
    const std::vector<uint32_t> art = {G, R, B, G, W, G, R, R, G, B, B, G};
    for (auto [x, y] : {std::pair{1, 1}, {-2, -1}, {3, 2}}) {
        SpriteSheet sheet;
        ASSERT_TRUE(sheet.CreateFromPicture(FromPixels(6, 2, art), 2, 1, nullptr, Rgb(0, 255, 0)));
        TestSurface direct(5, 4), built(5, 4);
        for (int32_t i = 0; i < 20; ++i) {
            direct.bitmap->set_pixel(i % 5, i / 5, 0x010101u * static_cast<uint32_t>(i));
            built.bitmap->set_pixel(i % 5, i / 5, 0x010101u * static_cast<uint32_t>(i));
        }
        sheet.TransparentDraw(direct.dc, x, y, 2, false);
        sheet.TransparentDraw(built.dc, x, y, 2, true);
        EXPECT_EQ(direct.Pixels(), built.Pixels()) << x << "," << y;
    }
}

// Onto a monochrome surface the draw gives what its two transfers give there: the mask ORed in,
// then the image (white where transparent) ANDed as 1 where white and 0 elsewhere.
TEST(SpriteSheet, TransparentDrawOntoAMonochromeSurfaceMatchesTheTwoTransfers) {
    using graphics_test::kOne;
    const std::vector<uint32_t> art = {G, R, W, G, B, G, W, R};
    const std::vector<uint32_t> below = {0, 0, 0, 0, kOne, kOne, kOne, kOne};
    SpriteSheet sheet;
    ASSERT_TRUE(sheet.CreateFromPicture(FromPixels(4, 2, art), 1, 1, nullptr, Rgb(0, 255, 0)));

    TestSurface mask(4, 2, true, {0, kOne, kOne, 0, kOne, 0, kOne, kOne});
    TestSurface image(4, 2, false, {W, R, W, W, B, W, W, R});
    TestSurface expected(4, 2, true, below);
    Blit(expected.dc, 0, 0, 4, 2, &mask.dc, 0, 0, Rop::kOr);
    Blit(expected.dc, 0, 0, 4, 2, &image.dc, 0, 0, Rop::kAnd);
    ASSERT_EQ(expected.Pixels(), (std::vector<uint32_t>{0, 0, kOne, 0, 0, kOne, kOne, 0}));

    for (bool use_build : {false, true}) {
        TestSurface dest(4, 2, true, below);
        sheet.TransparentDraw(dest.dc, 0, 0, 1, use_build);
        EXPECT_EQ(dest.Pixels(), expected.Pixels()) << "build surface " << use_build;
    }
}

TEST(SpriteSheet, RejectsCellCountsBelowOne) {
    SpriteSheet sheet;
    EXPECT_FALSE(sheet.CreateFromPicture(Numbered(4, 4), 0, 1, nullptr, Rgb(0, 255, 0)));
    EXPECT_FALSE(sheet.CreateFromPicture(Numbered(4, 4), 1, -1, nullptr, Rgb(0, 255, 0)));
    EXPECT_FALSE(sheet.CreateFromPicture(nullptr, 1, 1, nullptr, Rgb(0, 255, 0)));
    TestSurface dest(2, 2);
    sheet.TransparentDraw(dest.dc, 0, 0, 1, false);  // an empty sheet draws nothing
    EXPECT_EQ(dest.Pixels(), std::vector<uint32_t>(4, 0));
}

}  // namespace
