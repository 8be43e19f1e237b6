// Sprites: the start off the screen, the copies to the screen, and erasing without a trace.
#include "graphics/sprite.h"

#include <gtest/gtest.h>

#include "tests/graphics/surface_helpers.h"

namespace {

using namespace gfx;
using graphics_test::kGreen;
using graphics_test::TestSurface;

// Fixture whose constructor builds one 20 x 20 single-cell sheet per test; every sprite from
// MakeSprite shares that sheet through the shared_ptr but gets its own background.
class SpriteTest : public ::testing::Test {
  protected:
    SpriteTest() {
        auto picture = std::make_shared<Bitmap>(20, 20, false);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                // A round-ish ball: green corners show what lies below.
                bool corner = (x < 4 || x > 15) && (y < 4 || y > 15);
                picture->set_pixel(x, y, corner ? kGreen : 0xC00000u + static_cast<uint32_t>(x));
            }
        }
        sheet = std::make_shared<SpriteSheet>();
        EXPECT_TRUE(sheet->CreateFromPicture(picture, 1, 1, nullptr, Rgb(0, 255, 0)));
    }

    std::unique_ptr<Sprite> MakeSprite() {
        // Starting at (-640, -480) puts the sprite's previous place wholly off any stage used
        // here; the sheet is attached before CreateBackground in every sprite made here.
        auto sprite = std::make_unique<Sprite>(-640, -480);
        sprite->UseSheet(sheet);
        sprite->CreateBackground();
        return sprite;
    }

    std::shared_ptr<SpriteSheet> sheet;
};

TEST_F(SpriteTest, StartsOneScreenOffTheTopLeft) {
    auto sprite = MakeSprite();
    EXPECT_EQ(sprite->PreviousX(), -640);
    EXPECT_EQ(sprite->PreviousY(), -480);
    EXPECT_EQ(sprite->Width(), 20);
    EXPECT_EQ(sprite->Height(), 20);
    EXPECT_FALSE(sprite->Active());
}

TEST_F(SpriteTest, StagesOneBoxOrTwoCells) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> draws;
        bool in_two;
        std::vector<Rect> copied;
    };
    const Case cases[] = {
        {"first draw", {{100, 100}}, true, {{100, 100, 120, 120}}},  // the old place is off-screen
        {"7 apart", {{100, 100}, {103, 104}}, false, {{100, 100, 123, 124}}},
        {"24 apart", {{100, 100}, {88, 88}}, false, {{88, 88, 120, 120}}},
        {"25 apart", {{100, 100}, {120, 105}}, true, {{100, 100, 120, 120}, {120, 105, 140, 125}}},
    };
    for (const Case& c : cases) {
        auto sprite = MakeSprite();
        TestSurface stage(300, 300), screen(300, 300);
        for (auto [x, y] : c.draws) {
            // Each draw moves the sprite, so with two draws the first position becomes the
            // previous one that StageToScreen also copies.
            sprite->TransparentDraw(stage.dc, x, y, 1, false);
        }
        std::vector<Rect> copied;
        // The damage list records each rectangle written to the screen surface, which is what is
        // compared with `copied`.
        screen.dc.SetDamageList(&copied);
        sprite->StageToScreen(screen.dc, stage.dc);
        EXPECT_EQ(sprite->BltInTwo(), c.in_two) << c.what;
        EXPECT_EQ(copied, c.copied) << c.what;
    }
}

TEST_F(SpriteTest, StoreDrawRestoreLeavesTheStageAsItWas) {
    TestSurface stage(64, 48);
    for (int32_t i = 0; i < 64 * 48; ++i) {
        // A multiplicative hash gives nearly every pixel a different value, so any pixel left
        // unrestored or restored to the wrong place shows up.
        stage.bitmap->set_pixel(i % 64, i / 64, static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
    }
    const std::vector<uint32_t> before = stage.Pixels();
    auto sprite = MakeSprite();
    // Three of the places hang off an edge of the 64 x 48 stage, so only the part on the stage is
    // stored and put back.
    for (auto [x, y] : {std::pair{10, 10}, {-5, 30}, {50, -3}, {60, 40}}) {
        sprite->StoreBackground(stage.dc, x, y);
        sprite->TransparentDraw(stage.dc, x, y, 1, false);
        // Checks that the draw changed something, so the equality after the restore is not passed
        // trivially.
        EXPECT_NE(stage.Pixels(), before);
        sprite->RestoreBackground(stage.dc);
        EXPECT_EQ(stage.Pixels(), before) << x << "," << y;
    }
}

TEST_F(SpriteTest, RestoreBeforeAnyStoreDrawsNothing) {
    auto sprite = MakeSprite();
    TestSurface stage(64, 48);
    sprite->TransparentDraw(stage.dc, 5, 5, 1, false);
    const std::vector<uint32_t> drawn = stage.Pixels();
    sprite->RestoreBackground(stage.dc);
    EXPECT_EQ(stage.Pixels(), drawn);
    // A new Create forgets a stored background as well.
    sprite->StoreBackground(stage.dc, 30, 30);
    // Creating the background again discards the background stored at (30, 30), so the restore
    // below puts nothing back.
    sprite->CreateBackground();
    sprite->RestoreBackground(stage.dc);
    EXPECT_EQ(stage.Pixels(), drawn);
}

TEST_F(SpriteTest, IncrementPositionMovesByTheDirection) {
    auto sprite = MakeSprite();
    sprite->X(10);
    sprite->XDir(-1);
    sprite->YDir(0);
    for (int i = 0; i < 3; ++i) {
        // Three steps of -1 from 10 give 7; a direction of 0 keeps Y at 0.
        sprite->IncrementPosition();
    }
    EXPECT_EQ(sprite->X(), 7);
    EXPECT_EQ(sprite->Y(), 0);
    sprite->X(2147483647);
    sprite->XDir(1);
    // 2147483647 + 1 overflows int32_t, and the step throws instead of wrapping round.
    EXPECT_THROW(sprite->IncrementPosition(), std::exception);
}

TEST_F(SpriteTest, TheSheetLivesWhileASpriteHoldsIt) {
    std::weak_ptr<SpriteSheet> watch = sheet;
    auto first = MakeSprite();
    auto second = MakeSprite();
    // The fixture's pointer and the first sprite are released; only the second sprite still holds
    // the sheet.
    sheet.reset();
    first.reset();
    ASSERT_FALSE(watch.expired());
    TestSurface stage(40, 40);
    second->TransparentDraw(stage.dc, 0, 0, 1, false);
    EXPECT_EQ(stage.At(10, 10), 0xC0000Au);
    second.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
