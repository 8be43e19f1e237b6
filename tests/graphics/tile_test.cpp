// The tiler: where the tiles go, loading the tile once, and the empty tile.
#include "graphics/bmp_file.h"
#include "graphics/tiler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/graphics/surface_helpers.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace gfx;
using graphics_test::TestSurface;

class TileTest : public ::testing::Test {
  protected:
    // A one-colour tile named by its size, so two sizes never share a file.
    std::string WriteTile(int32_t w, int32_t h) {
        testing_support::BmpPicture bmp{
            w,  h,    24, false, std::vector<uint32_t>(static_cast<size_t>(w * h), 0x336699),
            {}, false};
        std::string path =
            folder.File("tile" + std::to_string(w) + "x" + std::to_string(h) + ".bmp");
        testing_support::WriteWholeFile(path, testing_support::EncodeBmp(bmp));
        return path;
    }

    // The target reports 1024 x 768 but draws onto a 1400 x 1000 surface, so tiles placed past
    // 1024 x 768 can still be seen instead of being cut off by the surface.
    struct Form : TileTarget {
        TestSurface surface{1400, 1000};
        int32_t UnitWidth() override { return 1024; }
        int32_t UnitHeight() override { return 768; }
        DrawingContext* dc() override { return &surface.dc; }
    };

    testing_support::TempFolder folder;
    platform::FakePlatform fake{folder.path()};
    Form form;
};

TEST_F(TileTest, TilesFromTheTopLeftUpToAndIncludingTheEdges) {
    struct Case {
        int32_t w, h;
        std::vector<int32_t> xs, ys;
    };
    // Tiles begin at 0 and step by the tile size while the start is no further out than the edge:
    // 256 wide gives 0 to 1024, 1024 itself included, while 300 wide stops at 900 because 1200
    // lies beyond 1024. Heights: 768 is kept for 256, and 800 is dropped for 200.
    for (const Case& c : {Case{256, 256, {0, 256, 512, 768, 1024}, {0, 256, 512, 768}},
                          Case{300, 200, {0, 300, 600, 900}, {0, 200, 400, 600}}}) {
        Tiler tile;
        tile.SetTarget(&form);
        tile.LoadPicture(WriteTile(c.w, c.h), 1);
        // A DrawingContext larger than the rectangle shows every transfer, even those beyond 1024 x
        // 768.
        std::vector<Rect> drawn;
        form.surface.dc.SetDamageList(&drawn);
        tile.TileWholeTarget();
        // `drawn` is destroyed at the end of each pass, so the list is detached before the next
        // pass could write to it.
        form.surface.dc.SetDamageList(nullptr);
        std::vector<Rect> expected;
        for (int32_t y : c.ys) {
            for (int32_t x : c.xs) {
                // Rectangles are cut at the 1400 x 1000 surface, e.g. the 256 tile at y = 768 ends
                // at 1000, not 1024.
                expected.push_back(Rect{x, y, std::min(x + c.w, 1400), std::min(y + c.h, 1000)});
            }
        }
        EXPECT_EQ(drawn, expected) << c.w << " x " << c.h;
    }
}

TEST_F(TileTest, TheSameFilenameLoadsOnce) {
    Tiler tile;
    tile.SetTarget(&form);
    const std::string path = WriteTile(16, 16);
    // FilesOpened counts BMP files opened, so the difference counts loads made by this test alone.
    const int64_t opened_before = gfx::bmp::FilesOpened();
    tile.LoadPicture(path, 1);
    tile.LoadPicture(path, 1);
    EXPECT_EQ(gfx::bmp::FilesOpened() - opened_before, 1);
}

TEST_F(TileTest, NothingLoadsBeforeARenderObjectIsGiven) {
    Tiler tile;
    const std::string path = WriteTile(16, 16);
    const int64_t opened_before = gfx::bmp::FilesOpened();
    // Without a target nothing is opened and the name is not remembered, so the later call with
    // the same name is not treated as a repeat.
    tile.LoadPicture(path, 1);
    EXPECT_EQ(gfx::bmp::FilesOpened(), opened_before);
    tile.SetTarget(&form);
    tile.LoadPicture(path, 1);  // the name was not kept, so this loads now
    EXPECT_EQ(gfx::bmp::FilesOpened() - opened_before, 1);
}

TEST_F(TileTest, AnEmptyTileDrawsNothingAndEnds) {
    Tiler tile;
    tile.SetTarget(&form);
    tile.LoadPicture(folder.File("missing.bmp"), 1);  // fails: the tile stays empty
    std::vector<Rect> drawn;
    form.surface.dc.SetDamageList(&drawn);
    tile.Tile(form.surface.dc, 1024, 768);
    // An empty name releases the tile; the Tile and TileWholeTarget calls before and after it add
    // no rectangle.
    tile.LoadPicture("", 1);  // releases everything
    tile.Tile(form.surface.dc, 1024, 768);
    tile.TileWholeTarget();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(TileTest, APictureTileNeedsTheRenderObjectAgain) {
    Tiler tile;
    tile.SetTarget(&form);
    auto picture = std::make_shared<Bitmap>(512, 512, false);
    // UsePicture drops the target, so TileWholeTarget has nowhere to draw until SetTarget is
    // called again.
    tile.UsePicture(picture);
    std::vector<Rect> drawn;
    form.surface.dc.SetDamageList(&drawn);
    tile.TileWholeTarget();  // the render object was dropped
    EXPECT_TRUE(drawn.empty());
    // A 512 x 512 tile over 600 x 100 needs columns 0 and 512 on row 0 only: two transfers.
    tile.Tile(form.surface.dc, 600, 100);
    EXPECT_EQ(drawn.size(), 2u);
}

}  // namespace
