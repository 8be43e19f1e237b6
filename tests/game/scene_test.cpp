// The scene on the fake screen, frame by frame: what reaches the screen, where the machine
// stands, how the prize pictures and the banners move and end, game over in the middle of a
// run, and the tray between games.
#include <gtest/gtest.h>

#include <sstream>

#include "game/game.h"
#include "game/scene_layout.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_run.h"

namespace {

using namespace game;
using game_test::GameTest;
namespace layout = game::layout;

// Where the screen differs from the back buffer, or "" when it shows exactly the back buffer.
std::string ScreenDiffersFromBackBuffer(const platform::FakeGameWindow& window,
                                        const gfx::Bitmap& back) {
    const std::vector<uint32_t>& screen = window.screen();
    for (int32_t y = 0; y < back.height(); ++y) {
        const uint32_t* row = back.row(y);
        const uint32_t* shown = screen.data() + static_cast<size_t>(y) * window.Width();
        if (std::equal(row, row + back.width(), shown)) {
            continue;
        }
        int32_t x = 0;
        while (row[x] == shown[x]) {
            ++x;
        }
        std::ostringstream where;
        where << "(" << x << ", " << y << "): screen " << std::hex << shown[x] << ", back buffer "
              << row[x];
        return where.str();
    }
    return "";
}

// The pixels of a rectangle of the screen, row by row.
std::vector<uint32_t> ScreenArea(const platform::FakeGameWindow& window, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom) {
    std::vector<uint32_t> area;
    for (int32_t y = top; y < bottom; ++y) {
        const auto row = window.screen().begin() + static_cast<ptrdiff_t>(y) * window.Width();
        area.insert(area.end(), row + left, row + right);
    }
    return area;
}

uint32_t ScreenPixel(const platform::FakeGameWindow& window, int32_t x, int32_t y) {
    return window.screen()[static_cast<size_t>(y) * window.Width() + x];
}

TEST_F(GameTest, AfterEveryFrameTheScreenShowsTheBackBuffer) {
    // Every frame stages all it drew and erased, so that once the frame has been presented the
    // screen equals the back buffer. One extra timer tick a frame makes the pauses a few frames
    // long: many games, wins with their prize pictures over the tray's return and clearing,
    // balls above 25, and game over in the middle of a run.
    struct Case {
        const char* what;
        const char* money;
        const char* max;
        std::vector<std::string> chosen;
        int games;       // played before a key ends the run
        bool play_ends;  // the pot runs out first; the run goes on in game over for a while
    };
    const Case cases[] = {
        {"many games with wins", "10000", "59", {"7", "12", "19", "28", "34", "45"}, 25, false},
        {"wins on a small drum", "10000", "30", {"1", "2", "3", "26", "27", "28"}, 12, false},
        {"play ends after two games", "2", "30", {"0", "0", "0", "0", "0", "0"}, 3, true},
        {"an empty pot", "0", "59", {"1", "2", "3", "4", "5", "6"}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program.WriteSettings(c.money, c.max, c.chosen);
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(11)};
        game::Game& form = form_run.game;
        fake.ResetEnding();
        fake.record = false;
        int64_t last = -1, game_over_frames = 0;
        int clearings = 0, wins = 0, high_balls = 0;
        std::string first_difference;
        fake.on_events = [&] {
            if (form.frames() == last || fake.ProcessEnding()) {
                return;
            }
            last = form.frames();
            form.OnClockTick();
            if (first_difference.empty()) {
                first_difference =
                    ScreenDiffersFromBackBuffer(*fake.game_window(), form.BackBuffer());
                if (!first_difference.empty()) {
                    first_difference += " after frame " + std::to_string(last) + " in state " +
                                        std::to_string(static_cast<int>(form.state()));
                }
            }
            const auto& drawn = form.rules().Drawn();
            high_balls += drawn.size() > 1 && drawn.back() > layout::kDrumBalls ? 1 : 0;
            clearings += form.state() == GameState::kClearTray ? 1 : 0;
            wins += form.state() == GameState::kRankLucky &&
                            form.scene().Sprite(game::Part::kSign, 1).Cell() == 2
                        ? 1
                        : 0;
            game_over_frames += form.state() == GameState::kGameOver ? 1 : 0;
            if (form.rules().Games() > c.games || game_over_frames > 300) {
                form.OnKeyDown();
            }
        };
        form.Load();
        EXPECT_EQ(first_difference, "");
        EXPECT_GE(clearings, std::min(c.games - 1, 2));
        if (c.play_ends) {
            EXPECT_GT(game_over_frames, 300);
        } else {
            EXPECT_GT(wins, 2);
            EXPECT_GT(high_balls, 2);
        }
    }
}

TEST_F(GameTest, BetweenGamesTheTrayIsEmptyAndTheBallsAreBackOrHidden) {
    // One extra timer tick a frame: many short games.
    int pauses_checked = 0;
    fake.record = false;
    RunFor(30, [&] {
        game_run.OnClockTick();
        if (HasFailure() || game_run.state() != GameState::kNextGamePause) {
            return;
        }
        ++pauses_checked;
        ASSERT_EQ(game_run.rules().Drawn().size(), 1u);
        for (int k = 1; k <= 6; ++k) {
            const gfx::Sprite& highlight = game_run.scene().Sprite(game::Part::kHighlight, k);
            ASSERT_EQ(highlight.X(), -highlight.Width()) << "highlight " << k;
            ASSERT_EQ(highlight.Y(), -highlight.Height()) << "highlight " << k;
        }
        for (int n = 1; n <= 59; ++n) {
            const gfx::Sprite& ball = game_run.scene().Ball(n);
            if (n <= layout::kDrumBalls) {
                ASSERT_TRUE(ball.Active()) << "ball " << n << " back in the drum";
            } else {
                ASSERT_FALSE(ball.Active()) << "ball " << n;
                ASSERT_EQ(ball.X(), -ball.Width()) << "ball " << n << " hidden";
                ASSERT_EQ(ball.Y(), -ball.Height()) << "ball " << n << " hidden";
            }
        }
    });
    EXPECT_GT(game_run.rules().Games(), 20);
    EXPECT_GT(pauses_checked, 20);
}

TEST_F(GameTest, TheMachineIsCentredWithHalvesRoundedToEven) {
    struct Case {
        int32_t width, height;
        int32_t mx, my;
    };
    // The machine picture is 660 x 620.
    for (Case c : {Case{1024, 768, 182, 74},
                   {1025, 769, 182, 74},  // 182.5 and 74.5 round down to even
                   {1027, 771, 184, 76},  // 183.5 and 75.5 round up to even
                   {1100, 800, 220, 90}}) {
        fake.SetScreenSize(c.width, c.height);
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(5)};
        game::Game& form = form_run.game;
        fake.ResetEnding();
        fake.on_events = [&] { fake.EndProcess(); };
        form.Load();
        EXPECT_EQ(form.scene().Sprite(game::Part::kMachine, 1).X(), c.mx) << c.width;
        EXPECT_EQ(form.scene().Sprite(game::Part::kMachine, 1).Y(), c.my) << c.height;
        EXPECT_EQ(form.scene().drum().left, c.mx + 144);
        EXPECT_EQ(form.scene().drum().bottom, c.my + 458);
        // The picture itself stands there: its top row starts after its 3 green corner pixels.
        const platform::FakeGameWindow& window = *fake.game_window();
        EXPECT_EQ(ScreenPixel(window, c.mx + 3, c.my), 0x803040u) << c.width;
        EXPECT_NE(ScreenPixel(window, c.mx + 2, c.my), 0x803040u) << c.width;
        EXPECT_NE(ScreenPixel(window, c.mx + 3, c.my - 1), 0x803040u) << c.width;
    }
}

TEST_F(GameTest, APrizeMovesApartStepsItsCellsAndLeavesTheScreenAsItWas) {
    // Wins are likely with six of 25 numbers chosen. The pauses are shortened (one extra
    // timer tick a frame) only until the first prize is paid.
    program.WriteSettings("10000", "25", {"1", "2", "3", "4", "5", "6"});
    const int32_t mx = 182, my = 74;
    const int32_t w = 58, h = 30, y = my + layout::kPrizeY;
    const int32_t frames = 152;  // 19 steps of 8 frames from cell 1 to cell 20
    // The two paths: sprite 1 from MX + 437 to the right, sprite 2 from MX + 175 - its width
    // to the left.
    const int32_t right_path[2] = {mx + 437, mx + 437 + frames + w};
    const int32_t left_path[2] = {mx + 175 - w - frames, mx + 175};
    std::vector<uint32_t> right_before, left_before;
    int16_t matches = 0;
    int64_t paid_frame = -1;
    bool ended = false;
    RunFor(400, [&] {
        const platform::FakeGameWindow& window = *fake.game_window();
        if (paid_frame < 0) {
            game_run.OnClockTick();
            if (game_run.state() == GameState::kPayPrize) {  // the prize is paid in the next frame
                matches = game_run.rules().Matches();
                right_before = ScreenArea(window, right_path[0], y, right_path[1], y + h);
                left_before = ScreenArea(window, left_path[0], y, left_path[1], y + h);
                paid_frame = game_run.frames() + 1;
            }
            return;
        }
        if (HasFailure()) {
            game_run.OnKeyDown();
            return;
        }
        if (ended || game_run.frames() < paid_frame) {
            return;
        }
        const int32_t f = static_cast<int32_t>(game_run.frames() - paid_frame + 1);
        const gfx::Sprite& one = game_run.scene().Prize(matches, 1);
        const gfx::Sprite& two = game_run.scene().Prize(matches, 2);
        ASSERT_EQ(one.X(), mx + 437 + f) << "frame " << f;
        ASSERT_EQ(two.X(), mx + 175 - w - f) << "frame " << f;
        ASSERT_EQ(one.Y(), y);
        ASSERT_EQ(one.Cell(), 1 + f / 8) << "frame " << f;
        ASSERT_EQ(two.Cell(), 1 + f / 8) << "frame " << f;
        ASSERT_EQ(one.Active(), f < frames) << "frame " << f;
        ASSERT_EQ(two.Active(), f < frames) << "frame " << f;
        if (f == frames) {
            ended = true;
            EXPECT_EQ(ScreenArea(window, right_path[0], y, right_path[1], y + h), right_before);
            EXPECT_EQ(ScreenArea(window, left_path[0], y, left_path[1], y + h), left_before);
            game_run.OnKeyDown();
        }
    });
    ASSERT_GT(matches, 0) << "no prize was paid";
    EXPECT_TRUE(ended);
}

TEST_F(GameTest, TheBannersWaitForTheFirstGameThenLeaveOnePixelAFrame) {
    const int32_t sw = 1024, w = 440;
    bool moving = false, logo_gone = false, odds_gone = false;
    int32_t logo_x = 0, odds_x = sw - w;
    RunFor(40, [&] {
        if (HasFailure()) {
            return;
        }
        const gfx::Sprite& logo = game_run.scene().Sprite(game::Part::kBanner, 1);
        const gfx::Sprite& odds = game_run.scene().Sprite(game::Part::kBanner, 2);
        if (!moving && game_run.state() == GameState::kIntro) {
            ASSERT_EQ(logo.X(), 0);
            ASSERT_EQ(odds.X(), sw - w);
            ASSERT_TRUE(logo.Active());
            ASSERT_TRUE(odds.Active());
            return;
        }
        // From the frame that ends the opening pause on, one pixel a frame until each has
        // left the screen (its last rectangle staged), then it stays where it was.
        moving = true;
        logo_x -= logo_gone ? 0 : 1;
        odds_x += odds_gone ? 0 : 1;
        ASSERT_EQ(logo.X(), logo_x);
        ASSERT_EQ(odds.X(), odds_x);
        logo_gone = logo_gone || logo_x + w < 0;
        odds_gone = odds_gone || odds_x > sw;
        ASSERT_EQ(logo.Active(), !logo_gone) << logo_x;
        ASSERT_EQ(odds.Active(), !odds_gone) << odds_x;
        ASSERT_EQ(logo.Y(), layout::kBannerY);
        ASSERT_EQ(odds.Y(), layout::kBannerY);
    });
    EXPECT_TRUE(logo_gone);
    EXPECT_TRUE(odds_gone);
    EXPECT_EQ(logo_x, -w - 1);
    EXPECT_EQ(odds_x, sw + 1);
}

TEST_F(GameTest, ASpriteThatStandsStillIsNotSentToTheScreenAgain) {
    // The banners wait through the opening pause: after their first frames the screen has
    // their pixels, and only the moving balls' rectangles are sent. Once they move, theirs
    // are sent again. (That every frame still shows the back buffer is checked above.)
    fake.keep_presented = true;
    int intro_frames = 0, still_sends = 0, moving_sends = 0;
    RunFor(25, [&] {
        const auto& presented = fake.game_window()->presented;
        const gfx::Sprite& logo = game_run.scene().Sprite(game::Part::kBanner, 1);
        if (presented.empty() || !logo.Active()) {
            return;
        }
        const platform::PixelRect place{logo.X(), logo.Y(), logo.X() + logo.Width(),
                                        logo.Y() + logo.Height()};
        bool sent = false;
        for (const platform::PixelRect& r : presented.back()) {
            sent = sent || (r.left < place.right && place.left < r.right && r.top < place.bottom &&
                            place.top < r.bottom);
        }
        if (game_run.state() == GameState::kIntro) {
            still_sends += ++intro_frames > 2 && sent ? 1 : 0;
        } else {
            moving_sends += sent ? 1 : 0;
        }
    });
    EXPECT_GT(intro_frames, 10);
    EXPECT_EQ(still_sends, 0);
    EXPECT_GT(moving_sends, 10);
}

TEST_F(GameTest, PlayThatEndsInTheMiddleOfARunLightsTheSignAndKeepsTheCounters) {
    // A pot of 2 pays two tickets; numbers of 0 never match. The third game finds the pot
    // empty: it is counted, the sign lights, and the counters on the screen stay at two games
    // and a pot of 0.
    program.WriteSettings("2", "59", {"0", "0", "0", "0", "0", "0"});
    const int32_t mx = 182, my = 74;
    const platform::FakeGameWindow* window = nullptr;
    GameState previous = GameState::kIntro;
    int64_t over_frames = 0;
    std::string lucky_before_end;
    RunFor(200, [&] {
        if (HasFailure()) {
            return;
        }
        window = fake.game_window();
        if (game_run.state() == GameState::kGameOver) {
            if (over_frames++ == 0) {
                EXPECT_EQ(previous, GameState::kNewGame);
                EXPECT_EQ(game_run.rules().Games(), 3);
                EXPECT_EQ(game_run.rules().Money(), 0);
                lucky_before_end = game_run.rules().Lucky()[0] + game_run.rules().Lucky()[5];
            }
            // The lit sign (cell 2 of "gameover.bmp", 264 x 46: its right edge at MX + 150).
            ASSERT_EQ(game_run.scene().Sprite(game::Part::kSign, 2).Cell(), 2);
            ASSERT_EQ(ScreenPixel(*window, mx + 150 - 132 + 5, my + 90 + 5), 0x600001u);
            // The games counter's units show 2 (cell 3 of "numbers.bmp", 14 px a cell) and
            // its tens nothing; the pot's units show 0 (cell 1 of "money.bmp").
            ASSERT_EQ(ScreenPixel(*window, mx + 94 + 5, my + 480 + 5), 0x101012u);
            ASSERT_NE(ScreenPixel(*window, mx + 80 + 5, my + 480 + 5) & 0xFFFFF0u, 0x101010u);
            ASSERT_EQ(ScreenPixel(*window, mx + 360 + 5, my + 15 + 5), 0x202020u);
        }
        previous = game_run.state();
        if (over_frames > 1000) {
            game_run.OnKeyDown();
        }
    });
    EXPECT_GT(over_frames, 1000);
    EXPECT_EQ(program.Setting("lucky", "games"), "3");
    EXPECT_EQ(program.Setting("money", "money"), "0");
    EXPECT_EQ(program.Setting("lucky", "one") + program.Setting("lucky", "six"), lucky_before_end);
    EXPECT_EQ(lucky_before_end.size(), 4u);
}

}  // namespace
