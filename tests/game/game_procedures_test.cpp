// The game form's small procedures: pauses, animation, the drum's tests and turns, the digit
// displays, and the mouse moves that end a run.
#include <gtest/gtest.h>

#include "game/display_routines.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/scene.h"
#include "game/scene_layout.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_run.h"

namespace {

using namespace game;
using game_test::GameTest;
namespace layout = game::layout;

// A sprite of w x h from a plain sheet.
struct TestSprite {
    TestSprite(int32_t w = 40, int32_t h = 40) {
        auto picture = std::make_shared<gfx::Bitmap>(w * 20, h, false);
        sheet->CreateFromPicture(picture, 20, 1, nullptr, gfx::Rgb(0, 255, 0));
        sprite.UseSheet(sheet);
        sprite.CreateBackground();
    }
    std::shared_ptr<gfx::SpriteSheet> sheet = std::make_shared<gfx::SpriteSheet>();
    gfx::Sprite sprite{-1024, -768};
};

TEST(GameProcedures, AnimateCellStepsEveryDelayPlusOneCalls) {
    TestSprite s;
    s.sprite.Cell(1);
    AnimStep anim{7, 1};
    std::vector<int32_t> cells;
    for (int call = 1; call <= 17; ++call) {
        AnimateCell(s.sprite, anim, 20, false);
        cells.push_back(s.sprite.Cell());
    }
    EXPECT_EQ(cells[6], 1);   // 7th call
    EXPECT_EQ(cells[7], 2);   // 8th call steps
    EXPECT_EQ(cells[14], 2);  // 15th
    EXPECT_EQ(cells[15], 3);  // 16th
    // Wrapping: from the last cell back to 1; without wrap it goes on rising.
    for (bool wrap : {true, false}) {
        s.sprite.Cell(20);
        AnimStep quick{0, 1};
        AnimateCell(s.sprite, quick, 20, wrap);
        EXPECT_EQ(s.sprite.Cell(), wrap ? 1 : 21);
    }
}

TEST(GameProcedures, CollisionAndDrumTestsRoundTheDistance) {
    struct Case {
        int32_t dx, dy;
        bool collide;
    };
    for (Case c : {Case{38, 0, true},
                   {39, 0, false},
                   {30, 24, true},
                   {0, 38, true},
                   {27, 27, true},
                   {28, 28, false}}) {
        EXPECT_EQ(BallsCollide(100, 100, 100 + c.dx, 100 + c.dy, 19, 19), c.collide)
            << c.dx << "," << c.dy;
    }
    // Outside the drum: a centre more than 190 px from the drum's centre.
    EXPECT_FALSE(OutsideDrum(500, 300, 310, 300, 19, 228));
    EXPECT_TRUE(OutsideDrum(501, 300, 310, 300, 19, 228));
    EXPECT_FALSE(OutsideDrum(310 + 134, 300 + 134, 310, 300, 19, 228));  // 189.5 -> 190
}

TEST(GameProcedures, BouncesNeverLeaveABallStillAndFollowTheirFlags) {
    TestSprite s;
    Randomizer random = Randomizer::Seeded(20261212);
    for (int i = 0; i < 300; ++i) {
        const bool right = i % 2 == 0, down = i % 3 == 0;
        BounceSprite(s.sprite, right, down, random);
        const int32_t x = s.sprite.XDir(), y = s.sprite.YDir();
        EXPECT_EQ(x > 0, right);
        EXPECT_EQ(y > 0, down);
        EXPECT_TRUE(std::abs(x) >= 2 && std::abs(x) <= 16 && std::abs(x) % 2 == 0);
        EXPECT_TRUE(std::abs(y) >= 2 && std::abs(y) <= 16 && std::abs(y) % 2 == 0);
        EXPECT_EQ(std::abs(x) / 2 + std::abs(y) / 2 >= 8, true);  // every row of the table
    }
}

TEST(GameProcedures, DigitDisplays) {
    TestSprite s;
    struct Case {
        int32_t value;
        int16_t position;
        int32_t counter_cell, money_cell;
    };
    for (Case c : {Case{0, 1, 1, 1},
                   {0, 2, 0, 1},
                   {0, 5, 0, 1},
                   {1234, 1, 5, 5},
                   {1234, 4, 2, 2},
                   {1234, 5, 0, 1},
                   {12345678, 7, 3, 3},
                   {99999, 5, 10, 10}}) {
        ShowCounterDigit(s.sprite, c.position, c.value);
        EXPECT_EQ(s.sprite.Cell(), c.counter_cell) << c.value << " @" << c.position;
        ShowMoneyDigit(s.sprite, c.position, c.value);
        EXPECT_EQ(s.sprite.Cell(), c.money_cell) << c.value << " @" << c.position;
    }
}

TEST(GameProcedures, CentreAndHide) {
    TestSprite ball(39, 39), box(40, 40);
    CentreSprite(ball.sprite, 800, 600);
    EXPECT_EQ(ball.sprite.X(), 380);
    EXPECT_EQ(ball.sprite.Y(), 280);
    HideSprite(box.sprite);
    EXPECT_EQ(box.sprite.X(), -40);
    EXPECT_EQ(box.sprite.Y(), -40);
}

// The game's scene built from its rows over the test pictures, on a 1024 x 768 back buffer.
class LoadedGameTest : public GameTest {
  protected:
    void SetUp() override {
        back.CreateAtSize(1024, 768, 1);
        scene.Build(GameSceneRows(59), config::SettingsFile(fake).DataFolder(), 1024, 768,
                    {"7", "12", "19", "28", "34", "45"}, random, *back.dc());
    }
    // One step of drum ball n, as the frame loop makes it.
    void StepBall(int n) { StepDrumBall(scene, n, scene.drum(), 59, random); }
    const gfx::Sprite& Machine() const { return scene.Sprite(Part::kMachine, 1); }

    gfx::Canvas back;
    Randomizer random = Randomizer::Seeded(20261212);
    Scene scene;
};

TEST_F(LoadedGameTest, TheMachineIsCentredAndTheDrumBoxFollowsIt) {
    EXPECT_EQ(Machine().X(), 182);  // (1024 - 660) / 2
    EXPECT_EQ(Machine().Y(), 74);   // (768 - 620) / 2
    EXPECT_EQ(scene.drum().left, 182 + 144);
    EXPECT_EQ(scene.drum().bottom, 74 + 458);
    for (int n = 26; n <= 59; ++n) {
        EXPECT_FALSE(scene.Ball(n).Active()) << n;
        EXPECT_EQ(scene.Ball(n).X(), -38) << n;
    }
}

TEST_F(LoadedGameTest, ABallTurnsAtTheBoxOnlyOutsideTheCircle) {
    gfx::Sprite& ball = scene.Ball(1);
    const int32_t cx = Machine().X() + layout::kDrumCentreX;
    const int32_t cy = Machine().Y() + layout::kDrumCentreY;
    // Park the other drum balls far from ball 1 so that no collision interferes.
    for (int n = 2; n <= 25; ++n) {
        scene.Ball(n).X(cx - 150);
        scene.Ball(n).Y(cy);
    }
    struct Case {
        const char* what;
        int32_t centre_dx, centre_dy, xdir, ydir;
        int32_t xdir_after, ydir_after;
    };
    const Case cases[] = {
        // Through the middle of the right side: inside the circle it keeps going.
        {"inside, beyond the box's right", 180, 0, 2, 0, 2, 0},
        {"outside, beyond the right", 191, 0, 2, 0, -2, 0},
        {"outside, moving back in", 192, 0, -2, 0, -2, 0},
        {"outside, beyond the bottom", 0, 191, 0, 3, 0, -3},
        {"outside a corner, beyond both", 150, 150, 4, 4, -4, -4},
        {"outside a corner, beyond the top only", -5, -192, 2, -2, 2, 2},
    };
    for (const Case& c : cases) {
        // One step moves the ball first: start one step back.
        ball.X(cx + c.centre_dx - layout::kBallRadius - c.xdir);
        ball.Y(cy + c.centre_dy - layout::kBallRadius - c.ydir);
        ball.XDir(c.xdir);
        ball.YDir(c.ydir);
        StepBall(1);
        EXPECT_EQ(ball.XDir(), c.xdir_after) << c.what;
        EXPECT_EQ(ball.YDir(), c.ydir_after) << c.what;
    }
}

TEST_F(LoadedGameTest, DrumBallsBounceOffEachOtherByTheMotionRules) {
    // Ball 1 steps to the drum's centre (inside the circle, so the box plays no part); balls
    // 2 and 3 touch it there when the case says so, every other ball is far away. The draws
    // are chosen: first the gate (a number from 1 to 59; the pass runs above 53), then one
    // speed row per bounce (row 5 is 5, 6 and row 9 is 8, 2, each doubled).
    gfx::Sprite& ball = scene.Ball(1);
    const int32_t px = Machine().X() + layout::kDrumCentreX - layout::kBallRadius;
    const int32_t py = Machine().Y() + layout::kDrumCentreY - layout::kBallRadius;
    auto gate = [](int v) { return (static_cast<float>(v) - 0.5f) / 59.0f; };
    auto row = [](int k) { return (static_cast<float>(k) + 0.5f) / 11.0f; };
    struct Case {
        const char* what;
        int32_t xdir, ydir;
        int gate;
        int touching;  // 0, 1 (ball 2) or 2 (balls 2 and 3)
        int32_t xdir_after, ydir_after;
    };
    const Case cases[] = {
        {"up and left: down and right", -2, -3, 59, 1, 10, 12},
        {"down and right: up and left", 2, 3, 59, 1, -10, -12},
        {"down and left: up and right", -2, 3, 59, 1, 10, -12},
        {"up and right: down and left", 2, -3, 59, 1, -10, 12},
        {"still: down and left", 0, 0, 59, 1, -10, 12},
        {"straight down: down and left", 0, 3, 59, 1, -10, 12},
        {"straight left: down and left", -2, 0, 59, 1, -10, 12},
        {"the gate at 53 stays shut", -2, -3, 53, 1, -2, -3},
        {"the gate at 54 opens", -2, -3, 54, 1, 10, 12},
        {"nobody touching", -2, -3, 59, 0, -2, -3},
        {"two touching: the second bounce starts from the first", -2, -3, 59, 2, -16, -4},
    };
    for (const Case& c : cases) {
        for (int n = 2; n <= layout::kDrumBalls; ++n) {
            gfx::Sprite& other = scene.Ball(n);
            const bool touches = (n == 2 && c.touching >= 1) || (n == 3 && c.touching >= 2);
            other.X(touches ? px + (n == 2 ? 30 : 0) : -500);
            other.Y(touches ? py + (n == 3 ? 30 : 0) : -500);
        }
        ball.X(px - c.xdir);
        ball.Y(py - c.ydir);
        ball.XDir(c.xdir);
        ball.YDir(c.ydir);
        random.QueueValues({gate(c.gate), row(5), row(9)});
        StepBall(1);
        EXPECT_EQ(ball.X(), px) << c.what;
        EXPECT_EQ(ball.Y(), py) << c.what;
        EXPECT_EQ(ball.XDir(), c.xdir_after) << c.what;
        EXPECT_EQ(ball.YDir(), c.ydir_after) << c.what;
    }
}

TEST(GameProcedures, ChosenNumbersGetALeadingZero) {
    TestSprite digits(7, 11);
    gfx::Canvas back;
    back.CreateAtSize(64, 32, 1);
    for (auto [text, after] : {std::pair<std::string, std::string>{"7", "07"},
                               {"07", "007"},
                               {"45", "45"},
                               {"123", "123"}}) {
        std::string number = text;
        DrawChosenNumber(digits.sprite, *back.dc(), number, 10, 10, 17, 10);
        EXPECT_EQ(number, after);
    }
    std::string bad = "7.5";
    EXPECT_THROW(DrawChosenNumber(digits.sprite, *back.dc(), bad, 10, 10, 17, 10), std::exception);
}

TEST_F(LoadedGameTest, FiveQuickMovesEndTheRun) {
    struct Move {
        double at;  // seconds since midnight
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
        bool ends;
    };
    const Case cases[] = {
        {"five within two seconds (after a first that only records)",
         {{0, 150, 150},
          {0, 300, 300},
          {0.5, 450, 450},
          {1.0, 600, 600},
          {1.5, 750, 750},
          {1.9, 900, 900}},
         true},
        {"a gap of three seconds starts over",
         {{0, 150, 150},
          {0, 300, 300},
          {3, 450, 450},
          {3.5, 600, 600},
          {4, 750, 750},
          {4.5, 900, 900}},
         false},
        {"moves of exactly 3 twips never count",
         {{0, 150, 150},
          {0, 153, 153},
          {0.1, 156, 156},
          {0.2, 159, 159},
          {0.3, 162, 162},
          {0.4, 165, 165},
          {0.5, 168, 168}},
         false},
        {"3.5 twips count",
         // (each from the stored position, which is rounded to whole twips, halves to even)
         {{0, 150, 150},
          {0, 153.5, 150},
          {0.1, 157.5, 150},
          {0.2, 161.5, 150},
          {0.3, 165.5, 150},
          {0.4, 169.5, 150}},
         true},
        {"resting on the left edge does not count",
         {{0, 0, 150}, {0, 0, 300}, {0.1, 0, 450}, {0.2, 0, 600}, {0.3, 0, 750}, {0.4, 0, 900}},
         false},
        {"large screens: positions beyond 32767 twips",
         {{0, 45000, 30000},
          {0, 46000, 31000},
          {0.1, 47000, 32000},
          {0.2, 48000, 33000},
          {0.3, 49000, 34000},
          {0.4, 50000, 35000}},
         true},
    };
    for (const Case& c : cases) {
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(2)};
        game::Game& form = form_run.game;
        fake.ResetEnding();
        for (const Move& m : c.moves) {
            fake.SetClock(1000 + m.at);
            form.OnMouseMove(m.x, m.y);
        }
        EXPECT_EQ(fake.ProcessEnding(), c.ends) << c.what;
    }
}

TEST_F(GameTest, EachFormCountsItsOwnMoves) {
    // Four counted moves on one form, then one on the next: the second has counted one move,
    // not five.
    testing_support::GameRun first_run{fake, game::Randomizer::Seeded(2)};
    game::Game& first = first_run.game;
    const float first_moves[][3] = {
        {0, 150, 150}, {0, 300, 300}, {0.5, 450, 450}, {1.0, 600, 600}, {1.5, 750, 750}};
    for (const auto& m : first_moves) {
        fake.SetClock(1000 + m[0]);
        first.OnMouseMove(m[1], m[2]);
    }
    ASSERT_FALSE(fake.ProcessEnding());
    testing_support::GameRun second_run{fake, game::Randomizer::Seeded(3)};
    game::Game& second = second_run.game;
    fake.SetClock(1001.6);
    second.OnMouseMove(150, 150);
    fake.SetClock(1001.7);
    second.OnMouseMove(300, 300);
    EXPECT_FALSE(fake.ProcessEnding());
}

TEST_F(GameTest, TheTimerWrapsItsCountersAboveTenThousand) {
    // In the first frame the timer runs many times at once: 9,999 more ticks end the opening
    // pause at once; 10,000 more take its counter above 10,000, back to 1, and the pause
    // starts over.
    for (int extra : {9999, 10000}) {
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(3)};
        game::Game& form = form_run.game;
        fake.ResetEnding();
        fake.SetTick(0);
        int32_t intro_end = -1;
        int64_t last = -1;
        fake.on_events = [&] {
            if (form.frames() == last || fake.ProcessEnding()) {
                return;
            }
            if (last < 0) {
                for (int i = 0; i < extra; ++i) {
                    form.OnClockTick();
                }
            }
            last = form.frames();
            if (intro_end < 0 && form.state() != GameState::kIntro) {
                intro_end = fake.Milliseconds();
            }
            if (fake.Milliseconds() > 20000) {
                fake.EndProcess();
            }
        };
        form.Load();
        if (extra == 9999) {
            EXPECT_LT(intro_end, 100);
        } else {
            EXPECT_GT(intro_end, 13000);
        }
    }
}

}  // namespace
