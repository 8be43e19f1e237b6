// Surfaces at a scale: transfers in units of s x s pixels, sheets and sprites made at their
// picture's scale, and pictures that load only in whole units of the scale asked for.
#include <gtest/gtest.h>

#include "graphics/canvas.h"
#include "graphics/sprite.h"
#include "graphics/sprite_sheet.h"
#include "graphics/surface.h"
#include "tests/graphics/surface_helpers.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace gfx;
using graphics_test::kGreen;
using graphics_test::TestSurface;

constexpr uint32_t D = 0x505050;

// A surface of w x h pixels at `scale`, each pixel naming its place: 1 + x + 100 * y.
TestSurface Numbered(int32_t w, int32_t h, int32_t scale) {
    TestSurface surface(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            surface.bitmap->set_pixel(x, y, static_cast<uint32_t>(1 + x + 100 * y));
        }
    }
    surface.bitmap->SetScale(scale);
    return surface;
}

TEST(Scale, TransfersTakeUnitsAndRefuseToMixScales) {
    TestSurface dest(8, 6);
    dest.bitmap->SetScale(2);
    dest.Fill(D);
    std::vector<Rect> damage;
    dest.dc.SetDamageList(&damage);
    const TestSurface source = Numbered(4, 4, 2);
    // Unit (1, 1) of the source, 1 x 1 units, to unit (2, 1): pixels (2..3, 2..3) to (4..5, 2..3).
    ASSERT_TRUE(Blit(dest.dc, 2, 1, 1, 1, &source.dc, 1, 1, Rop::kCopy));
    EXPECT_EQ(dest.At(4, 2), 203u);
    EXPECT_EQ(dest.At(5, 2), 204u);
    EXPECT_EQ(dest.At(4, 3), 303u);
    EXPECT_EQ(dest.At(5, 3), 304u);
    EXPECT_EQ(dest.At(3, 2), D);
    EXPECT_EQ(dest.At(6, 3), D);
    // Clipped in pixels: a rectangle that starts one unit left of the surface.
    ASSERT_TRUE(Blit(dest.dc, -1, 0, 2, 1, &source.dc, 0, 0, Rop::kCopy));
    EXPECT_EQ(dest.At(0, 0), 3u);
    EXPECT_EQ(dest.At(1, 1), 104u);
    EXPECT_EQ(damage, (std::vector<Rect>{{4, 2, 6, 4}, {0, 0, 2, 2}}));

    // A source at another scale would be read at the wrong places: nothing is drawn.
    const TestSurface other = Numbered(4, 4, 1);
    const std::vector<uint32_t> before = dest.Pixels();
    EXPECT_FALSE(Blit(dest.dc, 0, 0, 2, 2, &other.dc, 0, 0, Rop::kCopy));
    EXPECT_EQ(dest.Pixels(), before);
    // kWhite reads no source.
    EXPECT_TRUE(Blit(dest.dc, 3, 2, 1, 1, nullptr, 0, 0, Rop::kWhite));
    EXPECT_EQ(dest.At(7, 5), 0xFFFFFFu);
    EXPECT_EQ(dest.At(5, 5), D);
}

TEST(Scale, SheetsAndSpritesAtTheirPicturesScaleDrawTheirCellsInUnits) {
    // Two cells of 2 x 1 units (4 x 2 pixels); the second cell's left pixels are green.
    auto picture = std::make_shared<Bitmap>(8, 2, false);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            picture->set_pixel(x, y, x == 4 || x == 5 ? kGreen : static_cast<uint32_t>(10 + x));
        }
    }
    picture->SetScale(2);
    auto sheet = std::make_shared<SpriteSheet>();
    ASSERT_TRUE(sheet->CreateFromPicture(picture, 2, 1, nullptr, Rgb(0, 255, 0)));
    EXPECT_EQ(sheet->CellWidth(), 2);
    EXPECT_EQ(sheet->CellHeight(), 1);

    TestSurface stage(12, 6);
    stage.bitmap->SetScale(2);
    stage.Fill(D);
    const std::vector<uint32_t> empty = stage.Pixels();
    Sprite sprite(-100, -100);
    sprite.UseSheet(sheet);
    sprite.CreateBackground();
    sprite.StoreBackground(stage.dc, 1, 2);
    sprite.TransparentDraw(stage.dc, 1, 2, 2, false);
    // Cell 2 at unit (1, 2): pixels (2..5, 4..5); its first unit is transparent.
    EXPECT_EQ(stage.At(2, 4), D);
    EXPECT_EQ(stage.At(3, 5), D);
    EXPECT_EQ(stage.At(4, 4), 16u);
    EXPECT_EQ(stage.At(5, 5), 17u);
    EXPECT_EQ(stage.At(6, 4), D);
    // The same with the build surface, and opaque.
    TestSurface built(12, 6);
    built.bitmap->SetScale(2);
    built.Fill(D);
    sheet->TransparentDraw(built.dc, 1, 2, 2, true);
    EXPECT_EQ(built.Pixels(), stage.Pixels());
    sheet->DrawOpaque(built.dc, 1, 2, 2);
    EXPECT_EQ(built.At(2, 4), 0xFFFFFFu);

    // The sprite's staging copies its places in pixels: the one off the screen and the new one.
    TestSurface screen(12, 6);
    screen.bitmap->SetScale(2);
    std::vector<Rect> staged;
    screen.dc.SetDamageList(&staged);
    sprite.StageToScreen(screen.dc, stage.dc);
    EXPECT_EQ(staged, (std::vector<Rect>{{2, 4, 6, 6}}));
    // Its background, one cell at the sheet's scale, erases it exactly.
    sprite.RestoreBackground(stage.dc);
    EXPECT_EQ(stage.Pixels(), empty);
}

TEST(Scale, PicturesLoadInWholeUnitsOfTheScaleAskedFor) {
    testing_support::TempFolder folder;
    platform::FakePlatform fake{folder.path()};
    auto write = [&](const std::string& name, int32_t w, int32_t h) {
        testing_support::BmpPicture bmp{w,  h,    24, false, std::vector<uint32_t>(w * h, 0x123456),
                                        {}, false};
        testing_support::WriteWholeFile(folder.File(name), testing_support::EncodeBmp(bmp));
        return folder.File(name);
    };
    const std::string even = write("even.bmp", 6, 4);
    const std::string odd = write("odd.bmp", 5, 4);
    Canvas bitmap;
    ASSERT_TRUE(bitmap.CreateFromFile(even, 2));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.dc()->bitmap()->scale(), 2);
    EXPECT_FALSE(bitmap.CreateFromFile(odd, 2)) << "5 pixels are no whole number of units";
    EXPECT_FALSE(bitmap.CreateAtSize(2147483647, 2147483647, 2)) << "far too large";
    EXPECT_FALSE(bitmap.CreateAtSize(16384, 16384, 2)) << "too large at scale 2 only";
    ASSERT_TRUE(bitmap.CreateAtSize(3, 2, 2));
    EXPECT_EQ(bitmap.dc()->bitmap()->width(), 6);
    EXPECT_EQ(bitmap.dc()->bitmap()->height(), 4);

    // Over a screen of 5 x 3 pixels the stage counts 3 x 2 units, and a picture rendered at
    // its corner reaches every pixel.
    std::vector<uint32_t> memory(5 * 3, 0);
    Canvas stage;
    ASSERT_TRUE(stage.CreateOver(memory.data(), 5, 3, 5, 2));
    EXPECT_EQ(stage.Width(), 3);
    EXPECT_EQ(stage.Height(), 2);
    Canvas tile;
    ASSERT_TRUE(tile.CreateFromFile(even, 2));
    tile.Draw(*stage.dc(), 0, 0, Rop::kCopy);
    EXPECT_EQ(memory, std::vector<uint32_t>(5 * 3, 0x123456));
}

}  // namespace
