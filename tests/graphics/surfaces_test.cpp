// Surfaces made at a size, from files and from pictures, and cBitmap's copy onto a DC.
#include <gtest/gtest.h>

#include "graphics/c_bitmap.h"
#include "graphics/mgdi.h"
#include "platform/fake_platform.h"
#include "tests/graphics/surface_helpers.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace gfx;
using graphics_test::TestSurface;

class SurfacesTest : public ::testing::Test {
  protected:
    std::string WritePicture(const std::string& name, int32_t w, int32_t h, uint32_t colour) {
        testing_support::BmpPicture bmp{
            w, h, 24, false, std::vector<uint32_t>(static_cast<size_t>(w * h), colour), {}, false};
        testing_support::WriteWholeFile(folder.File(name), testing_support::EncodeBmp(bmp));
        return folder.File(name);
    }

    testing_support::TempFolder folder;
    platform::FakePlatform fake{folder.path()};
    platform::ScopedPlatform installed{fake};
};

TEST_F(SurfacesTest, CreateMemoryBitmapMakesColourOrMono) {
    Surface colour, mono;
    ASSERT_TRUE(CreateMemoryBitmap(false, colour, 3, 2));
    ASSERT_TRUE(CreateMemoryBitmap(true, mono, 3, 2));
    EXPECT_FALSE(colour.hBitmap->mono());
    EXPECT_TRUE(mono.hBitmap->mono());
    EXPECT_EQ(colour.hDC->bitmap(), colour.hBitmap.get());
    Surface refused;
    EXPECT_FALSE(CreateMemoryBitmap(false, refused, 0, 5));
    EXPECT_TRUE(refused.hDC);  // the DC stays until the surface is freed
    EXPECT_FALSE(refused.hBitmap);
    EXPECT_FALSE(CreateMemoryBitmap(false, refused, 100000, 100000));
}

TEST_F(SurfacesTest, FreeingTwiceOrWithoutADCDoesNothing) {
    Surface surface;
    ASSERT_TRUE(CreateMemoryBitmap(false, surface, 2, 2));
    FreeMemoryBitmap(surface);
    EXPECT_FALSE(surface.hDC);
    EXPECT_FALSE(surface.hBitmap);
    FreeMemoryBitmap(surface);
    Surface bitmap_only;
    bitmap_only.hBitmap = std::make_shared<Bitmap>(1, 1, false);
    FreeMemoryBitmap(bitmap_only);
    EXPECT_TRUE(bitmap_only.hBitmap);
}

TEST_F(SurfacesTest, CBitmapSizesFollowSuccessfulCreations) {
    cBitmap bitmap;
    EXPECT_EQ(bitmap.hDC(), nullptr);
    ASSERT_TRUE(bitmap.CreateAtSize(30, 20));
    EXPECT_EQ(bitmap.Width(), 30);
    EXPECT_EQ(bitmap.Height(), 20);
    EXPECT_NE(bitmap.hDC(), nullptr);
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("a.bmp", 5, 4, 0x112233)));
    EXPECT_EQ(bitmap.Width(), 5);
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("b.bmp", 7, 2, 0x445566)));
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.hDC()->bitmap()->pixel(0, 0), 0x445566u);
    // A missing file leaves the object empty but keeps the last size.
    EXPECT_FALSE(bitmap.CreateFromFile(folder.File("missing.bmp")));
    EXPECT_EQ(bitmap.hDC(), nullptr);
    EXPECT_EQ(bitmap.Width(), 7);
    EXPECT_EQ(bitmap.Height(), 2);
}

TEST_F(SurfacesTest, CBitmapFromPictureCopiesIt) {
    auto picture = std::make_shared<Bitmap>(2, 1, false);
    picture->set_pixel(1, 0, 0xABCDEF);
    cBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromPicture(picture));
    picture->set_pixel(1, 0, 0);  // the copy is the bitmap's own
    EXPECT_EQ(bitmap.hDC()->bitmap()->pixel(1, 0), 0xABCDEFu);
    EXPECT_FALSE(bitmap.CreateFromPicture(nullptr));
}

TEST_F(SurfacesTest, RenderBitmapDrawsOnlyWhatFallsInside) {
    cBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromFile(WritePicture("c.bmp", 3, 3, 0x0000FF)));
    TestSurface dest(4, 4);
    bitmap.RenderBitmap(dest.dc, -2, -1, Rop::SRCCOPY);
    const uint32_t b = 0x0000FF;
    EXPECT_EQ(dest.Pixels(),
              (std::vector<uint32_t>{b, 0, 0, 0, b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    cBitmap empty;
    empty.RenderBitmap(dest.dc, 0, 0, Rop::SRCCOPY);  // draws nothing, no crash
}

}  // namespace
