// Surfaces made at a size, from files and from pictures, and Canvas's copy onto a DrawingContext.
#include <gtest/gtest.h>

#include "graphics/canvas.h"
#include "graphics/surface.h"
#include "tests/graphics/surface_helpers.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace gfx;
using graphics_test::TestSurface;

class SurfacesTest : public ::testing::Test {
  protected:
    // Writes a one-colour w x h 24-bit BMP into the temporary folder and returns its path.
    std::string WritePicture(const std::string& name, int32_t w, int32_t h, uint32_t colour) {
        testing_support::BmpPicture bmp{
            w, h, 24, false, std::vector<uint32_t>(static_cast<size_t>(w * h), colour), {}, false};
        testing_support::WriteWholeFile(folder.File(name), testing_support::EncodeBmp(bmp));
        return folder.File(name);
    }

    testing_support::TempFolder folder;
    // Declared after `folder`, so `folder` is built first and its path is ready to hand to the
    // fake platform.
    platform::FakePlatform fake{folder.path()};
};

TEST_F(SurfacesTest, CreateSurfaceMakesColourOrMono) {
    Surface colour, mono;
    // Colour and mono surfaces of 3 x 2; the DrawingContext has the new bitmap selected.
    ASSERT_TRUE(CreateSurface(false, colour, 3, 2, 1));
    ASSERT_TRUE(CreateSurface(true, mono, 3, 2, 1));
    EXPECT_FALSE(colour.bitmap->mono());
    EXPECT_TRUE(mono.bitmap->mono());
    EXPECT_EQ(colour.dc->bitmap(), colour.bitmap.get());
    Surface refused;
    // A zero width is refused; the DrawingContext made before the refusal is kept, while no bitmap
    // is.
    EXPECT_FALSE(CreateSurface(false, refused, 0, 5, 1));
    EXPECT_TRUE(refused.dc);  // the DrawingContext stays until the surface is freed
    EXPECT_FALSE(refused.bitmap);
    // 100000 x 100000 is refused as well, reusing the refused surface.
    EXPECT_FALSE(CreateSurface(false, refused, 100000, 100000, 1));
}

TEST_F(SurfacesTest, FreeingTwiceOrWithoutADCDoesNothing) {
    Surface surface;
    ASSERT_TRUE(CreateSurface(false, surface, 2, 2, 1));
    FreeSurface(surface);
    EXPECT_FALSE(surface.dc);
    EXPECT_FALSE(surface.bitmap);
    // The second free finds nothing left and does nothing; a surface holding a bitmap but no
    // DrawingContext keeps its bitmap.
    FreeSurface(surface);
    Surface bitmap_only;
    bitmap_only.bitmap = std::make_shared<Bitmap>(1, 1, false);
    FreeSurface(bitmap_only);
    EXPECT_TRUE(bitmap_only.bitmap);
}

TEST_F(SurfacesTest, CanvasSizesFollowSuccessfulCreations) {
    Canvas bitmap;
    EXPECT_EQ(bitmap.dc(), nullptr);
    ASSERT_TRUE(bitmap.CreateAtSize(30, 20, 1));
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_NE(bitmap.dc(), nullptr);
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("a.bmp", 5, 4, 0x112233), 1));
    EXPECT_EQ(bitmap.Width(), 5);
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("b.bmp", 7, 2, 0x445566), 1));
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.dc()->bitmap()->pixel(0, 0), 0x445566u);
    // A missing file leaves the object empty but keeps the last size.
    EXPECT_FALSE(bitmap.CreateFromFile(folder.File("missing.bmp"), 1));
    EXPECT_EQ(bitmap.dc(), nullptr);
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 2);
}

TEST_F(SurfacesTest, CanvasFromPictureCopiesIt) {
    auto picture = std::make_shared<Bitmap>(2, 1, false);
    picture->set_pixel(1, 0, 0xABCDEF);
    Canvas bitmap;
    ASSERT_TRUE(bitmap.CreateFromPicture(picture));
    picture->set_pixel(1, 0, 0);  // the copy is the bitmap's own
    EXPECT_EQ(bitmap.dc()->bitmap()->pixel(1, 0), 0xABCDEFu);
    // A null picture is refused.
    EXPECT_FALSE(bitmap.CreateFromPicture(nullptr));
}

TEST_F(SurfacesTest, RenderBitmapDrawsOnlyWhatFallsInside) {
    Canvas bitmap;
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("c.bmp", 3, 3, 0x0000FF), 1));
    TestSurface dest(4, 4);
    // The 3 x 3 picture at (-2, -1) puts its column 2, rows 1 and 2, onto destination column 0,
    // rows 0 and 1; every other pixel keeps the 0 of the new surface.
    bitmap.Draw(dest.dc, -2, -1, Rop::kCopy);
    const uint32_t b = 0x0000FF;
    EXPECT_EQ(dest.Pixels(),
              (std::vector<uint32_t>{b, 0, 0, 0, b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Canvas empty;
    empty.Draw(dest.dc, 0, 0, Rop::kCopy);  // draws nothing, no crash
}

}  // namespace
