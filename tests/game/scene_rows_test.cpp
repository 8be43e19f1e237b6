// The scene built from rows of data: where each kind of place puts a sprite, which rows share
// a sheet, and how the passes light a one-shot sprite once and move a banner out of sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <set>
#include "conversions/runtime_error.h"
#include "game/scene.h"
#include "saver/screen_saver.h"

#include "graphics/bmp_file.h"
#include "tests/game/game_fixture.h"

namespace {

using namespace game;
using game_test::GameTest;

// A scene of the test pictures on an odd-sized screen of 1025 x 769 pixels.
class SceneRowsTest : public GameTest {
  protected:
    SceneRowsTest() { back.CreateAtSize(1025, 769, 1); }
    void Build(const std::vector<SpriteRow>& rows) {
        const int64_t opened_before = gfx::bmp::FilesOpened();
        scene.Build(rows, config::SettingsFile(fake).DataFolder(), 1025, 769,
                    {"1", "2", "3", "4", "5", "6"}, random, *back.dc());
        pictures_opened = gfx::bmp::FilesOpened() - opened_before;
        std::set<std::string> names;
        for (const SpriteRow& row : rows) {
            names.insert(row.file);
        }
        distinct_pictures = static_cast<int64_t>(names.size());
    }

    // The picture files Build opened, and the different pictures its rows name.
    int64_t pictures_opened = 0;
    int64_t distinct_pictures = 0;

    gfx::Canvas back;
    Randomizer random = Randomizer::Seeded(7);
    Scene scene;
};

TEST_F(SceneRowsTest, EachKindOfPlacePutsItsSprite) {
    Build({
        {Part::kMachine, 0, "machine.bmp", 1, Place::kScreenCentreEven, 0, 0, 1, false},
        {Part::kDrumBall, 1, "1.bmp", 1, Place::kScreenCentre, 0, 0, 1, true},
        {Part::kSpareBall, 2, "2.bmp", 1, Place::kHidden, 0, 0, 1, false},
        {Part::kCounterDigit, 1, "numbers.bmp", 10, Place::kMachine, 94, 480, 0, true},
        {Part::kCounterDigit, 2, "numbers.bmp", 10, Place::kLeftOfPrevious, 0, 0, 0, true},
        {Part::kCounterDigit, 3, "numbers.bmp", 10, Place::kLeftOfPrevious, 0, 0, 0, true},
        {Part::kSign, 1, "gameover.bmp", 2, Place::kMachineRightEdge, 150, 90, 1, true},
        {Part::kBanner, 1, "applogo.bmp", 1, Place::kScreen, 3, 5, 1, true, -1, 0},
        {Part::kBanner, 2, "odds.bmp", 1, Place::kScreenRightEdge, 0, 5, 1, true, 1, 0},
        {Part::kStamp, 0, "logo.bmp", 1, Place::kScreenCorner, 0, 0, 1, false},
    });
    struct Expected {
        const gfx::Sprite& sprite;
        int32_t x, y;
    };
    // The machine's halves round to even: (1025 - 660) / 2 = 182.5 -> 182, 74.5 -> 74; a
    // ball's halves round towards zero: (1025 - 38) / 2 = 493.5 -> 493.
    const Expected expected[] = {
        {scene.Sprite(Part::kMachine, 1), 182, 74},
        {scene.Ball(1), 493, 365},
        {scene.Ball(2), -38, -38},
        {scene.Sprite(Part::kCounterDigit, 1), 182 + 94, 74 + 480},
        {scene.Sprite(Part::kCounterDigit, 2), 182 + 94 - 14, 74 + 480},
        {scene.Sprite(Part::kCounterDigit, 3), 182 + 94 - 28, 74 + 480},
        {scene.Sprite(Part::kSign, 1), 182 + 150 - 132, 74 + 90},
        {scene.Sprite(Part::kBanner, 1), 3, 5},
        {scene.Sprite(Part::kBanner, 2), 1025 - 440, 5},
        {scene.Sprite(Part::kStamp, 1), 1025 - 176, 769 - 52},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(e.sprite.X(), e.x);
        EXPECT_EQ(e.sprite.Y(), e.y);
        // Every sprite starts with its last places one screen up and left, off the screen.
        EXPECT_EQ(e.sprite.PreviousX(), -1025);
    }
    EXPECT_EQ(scene.drum().left, 182 + 144);
    // Rows with the same picture load it once.
    EXPECT_EQ(pictures_opened, distinct_pictures);
    EXPECT_THROW(scene.Sprite(Part::kCounterDigit, 4), conv::RuntimeError);
    EXPECT_THROW(scene.Ball(3), conv::RuntimeError);
}

TEST_F(SceneRowsTest, ThePartsOfTheRowsMustFollowEachOther) {
    EXPECT_THROW(Build({
                     {Part::kSign, 1, "win.bmp", 2, Place::kNowhere, 0, 0, 1, true},
                     {Part::kBanner, 1, "odds.bmp", 1, Place::kNowhere, 0, 0, 1, true},
                     {Part::kSign, 2, "gameover.bmp", 2, Place::kNowhere, 0, 0, 1, true},
                 }),
                 std::logic_error);
}

TEST_F(SceneRowsTest, AOneShotSpriteIsStagedOnceAndABannerUntilItIsOutOfSight) {
    Build({
        {Part::kSign, 1, "win.bmp", 2, Place::kScreen, 100, 100, 1, true},
        {Part::kBanner, 1, "applogo.bmp", 1, Place::kScreen, 0, 5, 1, true, -300, 0},
    });
    gfx::Canvas screen;
    screen.CreateAtSize(1025, 769, 1);
    std::vector<gfx::Rect> staged;
    screen.dc()->SetDamageList(&staged);
    const std::vector<int16_t> drawn{0};
    const gfx::Sprite& sign = scene.Sprite(Part::kSign, 1);
    const gfx::Sprite& banner = scene.Sprite(Part::kBanner, 1);
    std::vector<std::pair<bool, bool>> active;  // sign, banner after each frame
    for (bool moving : {false, true, true, true}) {
        const FrameView frame{drawn, 0, 0, false, moving, 1025};
        scene.BeginFrame(frame);
        scene.Move(frame);
        scene.Erase(*back.dc(), frame);
        scene.Store(*back.dc());
        scene.Draw(*back.dc());
        scene.Stage(*screen.dc(), *back.dc(), frame);
        active.emplace_back(sign.Active(), banner.Active());
    }
    // The banner (440 wide) moves 300 a frame once moving: at -300 it still shows, at -600 it
    // does not.
    EXPECT_EQ(active, (std::vector<std::pair<bool, bool>>{
                          {false, true}, {false, true}, {false, false}, {false, false}}));
    EXPECT_EQ(banner.X(), -600);
}

TEST_F(SceneRowsTest, ASpriteLeftAloneWhileItStandsStillEndsUpAsIfItHadBeenRedrawn) {
    // A scene that tracks its writes leaves a still sprite's pixels alone; one that does not
    // redraws it every frame. Both must make the same back buffer, frame by frame: a still
    // banner that a digit is drawn over once (the digit's row comes later, so it lies on
    // top), that a prize then crosses, and that starts moving while the prize is over it.
    const std::vector<SpriteRow> rows{
        {Part::kMachine, 0, "machine.bmp", 1, Place::kScreenCentreEven, 0, 0, 1, false},
        {Part::kPrize, 1, "1dollar.bmp", 20, Place::kScreen, -400, 305, 0, true, 7, 0},
        {Part::kBanner, 1, "applogo.bmp", 1, Place::kScreen, 100, 300, 1, true, 5, 0},
        {Part::kCounterDigit, 1, "numbers.bmp", 10, Place::kScreen, 300, 310, 3, false},
    };
    struct Run {
        gfx::Canvas back;
        Scene scene;
    };
    Run redrawn, left_alone;
    for (Run* run : {&redrawn, &left_alone}) {
        run->back.CreateAtSize(1025, 769, 1);
        Randomizer seeded = Randomizer::Seeded(7);
        run->scene.Build(rows, config::SettingsFile(fake).DataFolder(), 1025, 769,
                         {"1", "2", "3", "4", "5", "6"}, seeded, *run->back.dc());
    }
    left_alone.scene.TrackWrites(*left_alone.back.dc());
    gfx::Canvas screen;
    screen.CreateAtSize(1025, 769, 1);
    const std::vector<int16_t> drawn{0};
    for (int f = 0; f < 160; ++f) {
        const FrameView frame{drawn, 7, 0, false, f >= 90, 1025};
        for (Run* run : {&redrawn, &left_alone}) {
            if (f == 20) {
                run->scene.SetActive(Part::kCounterDigit, true);
            }
            run->scene.BeginFrame(frame);
            run->scene.Move(frame);
            run->scene.Erase(*run->back.dc(), frame);
            run->scene.Store(*run->back.dc());
            run->scene.Draw(*run->back.dc());
            run->scene.Stage(*screen.dc(), *run->back.dc(), frame);
        }
        const gfx::Bitmap& a = *redrawn.back.dc()->bitmap();
        const gfx::Bitmap& b = *left_alone.back.dc()->bitmap();
        for (int32_t y = 0; y < a.height(); ++y) {
            ASSERT_TRUE(std::equal(a.row(y), a.row(y) + a.width(), b.row(y)))
                << "frame " << f << ", row " << y;
        }
    }
}

}  // namespace
