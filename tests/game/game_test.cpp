// The game form on a virtual clock: whole runs of games, the set-up's failures, the end of a
// run by input, and the statistics it leaves.
#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "game/scene_layout.h"
#include "tests/game/game_fixture.h"
#include "tests/support/game_run.h"

namespace {

using namespace game;
using game_test::GameTest;
namespace layout = game::layout;

// What the state machine may do from one frame to the next.
const std::map<GameState, std::set<GameState>> kNext = {
    {GameState::kIntro, {GameState::kIntro, GameState::kNewGame}},
    {GameState::kNextGamePause, {GameState::kNextGamePause, GameState::kNewGame}},
    {GameState::kNewGame, {GameState::kWaitPick, GameState::kGameOver}},
    {GameState::kWaitPick, {GameState::kWaitPick, GameState::kPickBall}},
    {GameState::kPickBall, {GameState::kWaitPick, GameState::kMarkMatches, GameState::kRankLucky}},
    {GameState::kMarkMatches, {GameState::kPayPrize}},
    {GameState::kPayPrize, {GameState::kRankLucky}},
    {GameState::kRankLucky, {GameState::kShowResult}},
    {GameState::kShowResult, {GameState::kShowResult, GameState::kReturnBalls}},
    {GameState::kReturnBalls, {GameState::kClearTray}},
    {GameState::kClearTray, {GameState::kNextGamePause}},
    {GameState::kGameOver, {GameState::kGameOver}},
};

// Plays 400 virtual seconds. Each frame's state is checked against kNext, and the time spent in
// each state is collected. On the first frame of every result display, the tray, the highlights
// and the lit prize rows are checked.
TEST_F(GameTest, PlaysGameAfterGameInTheOrderAndPacesOfTheDrawSequence) {
    // Starting at kIntro means even the very first frame's state must be a successor that kNext
    // allows from kIntro.
    GameState previous = GameState::kIntro;
    int32_t state_since = 0;
    // An entry is pushed only when the state changes, so the state the run ends in never gets a
    // duration.
    std::vector<std::pair<GameState, int32_t>> durations;  // state, virtual ms spent in it
    int games_checked = 0;
    int wins = 0;
    bool prize_seen_without_win = false;
    // This holds the match count of the game whose prize was paid. It is reset to 0 on every
    // kNewGame, so only that game's prize row may be lit until the next game starts.
    int16_t last_matches = 0;
    const int32_t mx = 182, my = 74;  // (1024 - 660) / 2, (768 - 620) / 2

    RunFor(400, [&] {
        const GameState state = game_run.state();
        // A state may stay for a second frame only where kNext lists it as its own successor. For
        // example, kMarkMatches must be gone by the next frame.
        ASSERT_TRUE(kNext.at(previous).count(state))
            << "from " << previous << " to " << state << " at " << fake.Milliseconds();
        // This is the time spent in the state just left. For example, entering kWaitPick at 15000
        // ms and leaving at 18500 ms pushes {kWaitPick, 3500}.
        if (state != previous) {
            durations.push_back({previous, fake.Milliseconds() - state_since});
            state_since = fake.Milliseconds();
        }
        // kRankLucky lasts a single frame, so this condition holds exactly once per finished game.
        if (state == GameState::kShowResult && previous == GameState::kRankLucky) {
            const auto& drawn = game_run.rules().Drawn();
            // Index 0 of the drawn list is not a ball, so six balls make seven entries.
            ASSERT_EQ(drawn.size(), 7u);
            // Starting at begin() + 1 leaves slot 0 out of the set, so a repeated number would
            // shrink it below six.
            std::set<int16_t> numbers(drawn.begin() + 1, drawn.end());
            EXPECT_EQ(numbers.size(), 6u) << "six different numbers";
            const auto& chosen = game_run.rules().Chosen();
            // Slots run 1 to 6, while the layout tables are indexed from 0, hence k - 1.
            for (size_t k = 1; k <= 6; ++k) {
                const gfx::Sprite& ball = game_run.scene().Ball(drawn[k]);
                // A tray position is the layout offset plus the centring offset, e.g. slot 1 at x
                // = 182 + kTrayX[0].
                EXPECT_EQ(ball.X(), mx + layout::kTrayX[k - 1]) << "slot " << k;
                EXPECT_EQ(ball.Y(), my + layout::kTrayY[k - 1]) << "slot " << k;
                // Balls resting in the tray must no longer be moving.
                EXPECT_FALSE(ball.Active());
                // The chosen list also skips index 0. Any count above zero is one match for this
                // slot, even for a number chosen twice.
                const bool match = std::count(chosen.begin() + 1, chosen.end(), drawn[k]) > 0;
                const gfx::Sprite& highlight =
                    game_run.scene().Sprite(game::Part::kHighlight, static_cast<int>(k));
                // A matching slot's highlight sits 5 px left of its ball. A non-matching one is
                // parked at x = -Width, just off the left edge. Each slot must be in exactly one
                // of these two places.
                EXPECT_EQ(highlight.X() == mx + layout::kTrayX[k - 1] - 5, match) << "slot " << k;
                EXPECT_EQ(highlight.X() == -highlight.Width(), !match) << "slot " << k;
            }
            ++games_checked;
        }
        // kPayPrize is reached only through kMarkMatches, which only games with matches enter, so
        // this counts winning games.
        if (state == GameState::kPayPrize) {
            last_matches = game_run.rules().Matches();
            ++wins;
        }
        if (state == GameState::kNewGame) {
            last_matches = 0;
        }
        // Prize(m, 1) belongs to the prize row for m matches. A lit row that is not the current
        // game's match count sets the flag.
        for (int m = 1; m <= 6; ++m) {
            if (game_run.scene().Prize(m, 1).Active() && m != last_matches) {
                prize_seen_without_win = true;
            }
        }
        previous = state;
    });

    // At least eight complete games must fit in the run after the intro.
    EXPECT_GE(games_checked, 8);
    EXPECT_FALSE(prize_seen_without_win);
    // The pauses, in whole seconds of the one-second timer.
    ASSERT_FALSE(durations.empty());
    EXPECT_EQ(durations.front().first, GameState::kIntro);
    // The intro must last between 14 and 15.1 virtual seconds. The upper slack covers the frame in
    // which the change is noticed.
    EXPECT_GE(durations.front().second, 14000);
    EXPECT_LE(durations.front().second, 15100);
    for (auto [state, ms] : durations) {
        if (state == GameState::kWaitPick) {
            // Every wait before a pick lasts 3 to 4.1 seconds.
            EXPECT_GE(ms, 3000);
            EXPECT_LE(ms, 4100);
        }
        // The result display and the pause before the next game each last 6 to 7.1 seconds.
        if (state == GameState::kShowResult || state == GameState::kNextGamePause) {
            EXPECT_GE(ms, 6000);
            EXPECT_LE(ms, 7100);
        }
    }
    // The whole back buffer reached the screen once; after that only the sprites' rectangles
    // (the largest a banner of 440 x 40 with its one-pixel moves).
    EXPECT_EQ(fake.game_window()->whole_screen_rects, 1);
    // The limit is 441 × 40 = 17640 pixels: the 440-pixel banner widened by its one-pixel move.
    EXPECT_LE(fake.game_window()->largest_rect, 441 * 40);
    // The frame rate is capped at 90: 11 ms a frame.
    EXPECT_NEAR(static_cast<double>(game_run.frames()), 400000.0 / 11, 100);
    // With this seed, at least one game must pay a prize.
    EXPECT_GT(wins, 0);
}

// A window nobody can see gets no frame: the game waits where it was, the loop sleeps in
// half-second waits, and the game goes on from there once the window wants frames again, its
// first frame showing the whole back buffer over whatever the screen kept. A key still ends the
// run at once, with the statistics saved.
TEST_F(GameTest, AWindowNobodyCanSeeGetsNoFrameAndTheGameWaitsWhereItWas) {
    // The same scenario runs twice, each time with its own folder, fake platform and a randomizer
    // seeded with 7. One run ends by a key while the window is hidden; the other shows the window
    // again first.
    for (const bool key_while_unseen : {false, true}) {
        SCOPED_TRACE(key_while_unseen ? "a key while unseen" : "seen again");
        game_test::GameFolder again;
        platform::FakePlatform system{again.folder.path()};
        system.SetScreenSize(1024, 768);
        // Recording stays off until the window is hidden, so the call log holds only calls from
        // the hidden period.
        system.record_reads = false;
        system.record = false;
        testing_support::GameRun run{system, game::Randomizer::Seeded(7)};
        int64_t frames_when_hidden = -1;
        int presents_when_hidden = 0;
        int32_t games_when_hidden = 0;
        GameState state_when_hidden = GameState::kIntro;
        bool checked_unseen = false;
        bool checked_redraw = false;
        int64_t frames_when_shown = -1;
        // The loop calls on_events each time it looks for events. The hook drives the scenario
        // from the virtual clock and keeps its place in the flags above.
        system.on_events = [&] {
            platform::FakeGameWindow& window = *system.game_window();
            const int32_t now = system.Milliseconds();
            // At 20 s the window stops wanting frames. The counters and state are saved for
            // comparison, the call log is restarted, and the screen is spoiled so the later redraw
            // can be checked against the back buffer.
            if (now >= 20000 && frames_when_hidden < 0) {
                window.frame_wanted = false;
                frames_when_hidden = run.game.frames();
                presents_when_hidden = window.presents;
                games_when_hidden = run.game.rules().Games();
                state_when_hidden = run.game.rules().State();
                system.record = true;
                system.ClearCalls();
                window.SpoilScreen(0xFF00FF);
            } else if (now >= 80000 && !checked_unseen) {
                checked_unseen = true;
                EXPECT_EQ(run.game.frames(), frames_when_hidden);
                EXPECT_EQ(window.presents, presents_when_hidden);
                EXPECT_EQ(run.game.rules().Games(), games_when_hidden);
                EXPECT_EQ(run.game.rules().State(), state_when_hidden);
                const std::vector<std::string> waits = system.CallsStartingWith("WaitForEvents");
                // Sixty seconds of half-second waits is about 120 waits. The range 100 to 122
                // allows for the seconds around hiding and checking.
                EXPECT_GE(waits.size(), 100u);
                EXPECT_LE(waits.size(), 122u) << "at most two wake-ups a second";
                system.record = false;
                if (key_while_unseen) {
                    // Returning here leaves the window hidden, so the run ends from the key alone,
                    // with no frame after it.
                    run.game.OnKeyDown();
                    return;
                }
                window.frame_wanted = true;
                // The frame count is taken at the moment of showing, so the next branch can
                // recognise the first frame afterwards.
                frames_when_shown = run.game.frames();
            } else if (frames_when_shown >= 0 && run.game.frames() == frames_when_shown + 1 &&
                       !checked_redraw) {
                checked_redraw = true;
                // One whole-screen copy came from the start of the run and the second from this
                // redraw.
                EXPECT_EQ(window.whole_screen_rects, 2) << "the start's, and once more";
                EXPECT_TRUE(window.screen() == window.pixels()) << "the screen is whole again";
            } else if (frames_when_shown >= 0 && run.game.frames() >= frames_when_shown + 9000) {
                run.game.OnKeyDown();
            }
        };
        // Load runs the whole game loop and returns only when the run has ended.
        run.game.Load();
        ASSERT_TRUE(checked_unseen);
        EXPECT_TRUE(system.ProcessEnding());
        // The games count must be saved even when the run ended while hidden.
        EXPECT_EQ(again.Setting("lucky", "games"), std::to_string(run.game.rules().Games()));
        if (!key_while_unseen) {
            EXPECT_TRUE(checked_redraw);
            EXPECT_EQ(system.game_window()->whole_screen_rects, 2) << "one full redraw, no more";
            EXPECT_GT(run.game.rules().Games(), games_when_hidden) << "the game went on";
        }
    }
}

// A 200-second run through the fixture. Afterwards the process must be ending and the settings
// file must hold the final statistics.
TEST_F(GameTest, AKeyPressSavesTheStatistics) {
    RunFor(200);
    EXPECT_TRUE(fake.ProcessEnding());
    // Read through Setting, the money must equal the pot the rules hold at the end.
    EXPECT_EQ(program.Setting("money", "money"), std::to_string(game_run.rules().Money()));
    const std::string file = testing_support::ReadWholeFile(program.folder.File("vexolottery.ini"));
    // The raw file is searched as well, because the written line has a blank after the equals
    // sign.
    EXPECT_NE(file.find("money= " + std::to_string(game_run.rules().Money()) + "\n"),
              std::string::npos)
        << "the pot is written with a leading blank";
    EXPECT_EQ(program.Setting("lucky", "games"), std::to_string(game_run.rules().Games()));
    for (const char* key : {"one", "two", "three", "four", "five", "six"}) {
        // Each lucky number is stored as two characters, e.g. "07".
        EXPECT_EQ(program.Setting("lucky", key).size(), 2u) << key;
    }
    // The first lucky key holds the top-ranked number.
    EXPECT_EQ(program.Setting("lucky", "one"), game_run.rules().Lucky()[0]);
    EXPECT_FALSE(fake.game_window()->shown) << "the window went with the run";
}

// Settings are written with a pot of 0, a largest number of 59 and six lucky numbers. The run must
// then stay in game over from its first frame.
TEST_F(GameTest, AnEmptyPotShowsTheLitGameOverSignAndTheDrumKeepsMoving) {
    program.WriteSettings("0", "59", {"1", "2", "3", "4", "5", "6"});
    std::vector<int32_t> ball_x;
    bool ball_drawn = false;
    int32_t first_frame_cell = -1;
    RunFor(60, [&] {
        if (first_frame_cell < 0) {
            // Only the first frame's cell is kept; it must be cell 2.
            first_frame_cell = game_run.scene().Sprite(game::Part::kSign, 2).Cell();
        }
        // Ball 3's x position is recorded every frame. More than 20 distinct positions shows the
        // drum animating.
        ball_x.push_back(game_run.scene().Ball(3).X());
        // A drawn list longer than its unused slot would mean a ball was drawn.
        ball_drawn = ball_drawn || game_run.rules().Drawn().size() > 1;
        EXPECT_EQ(game_run.state(), GameState::kGameOver);
    });
    EXPECT_EQ(first_frame_cell, 2);
    EXPECT_FALSE(ball_drawn);
    EXPECT_EQ(game_run.rules().Games(), 0);
    std::sort(ball_x.begin(), ball_x.end());
    EXPECT_GT(std::unique(ball_x.begin(), ball_x.end()) - ball_x.begin(), 20) << "drum moves";
    EXPECT_EQ(program.Setting("money", "money"), "0");
    EXPECT_EQ(program.Setting("lucky", "games"), "0");
}

// Two cases: a key during the intro and a key partway through the first game. Each starts from a
// settings file whose [lucky] section holds earlier numbers.
TEST_F(GameTest, BeforeAnyGameHasFinishedTheLuckyNumbersAreSavedEmpty) {
    // A run that ranked nothing has no lucky numbers: the last run's are replaced by empty
    // values (the keys stay), next to the games it counted.
    struct Case {
        const char* what;
        double seconds;
        const char* games;
        // This count excludes the unused slot 0.
        size_t drawn;  // balls drawn when the run ends
    };
    // At 10 s the intro is still running; by 30 s the first game has counted and drawn three
    // balls.
    for (Case c : {Case{"in the opening pause", 10, "0", 0},
                   {"in the middle of the first game", 30, "1", 3}}) {
        // An old [lucky] section with games=9 is appended, so the test shows it being overwritten.
        std::string text = testing_support::ReadWholeFile(program.folder.File("vexolottery.ini")) +
                           "[lucky]\none=07\ntwo=12\nthree=19\nfour=28\nfive=34\nsix=45\ngames=9\n";
        testing_support::WriteWholeFile(program.folder.File("vexolottery.ini"), text);
        // A fresh game on the fixture's shared fake platform, seeded with 4.
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(4)};
        game::Game& form = form_run.game;
        // The shared fake is rewound: the ending flag is cleared and the clock reset, so every
        // case starts at 0 ms.
        fake.ResetEnding();
        fake.SetTick(0);
        fake.on_events = [&] {
            // Once the process is ending, no further key is pressed.
            if (!fake.ProcessEnding() && fake.Milliseconds() >= c.seconds * 1000) {
                form.OnKeyDown();
            }
        };
        form.Load();
        // The unused slot adds one, so a run ending in the intro leaves a list of size 1.
        EXPECT_EQ(form.rules().Drawn().size(), c.drawn + 1) << c.what;
        EXPECT_EQ(program.Setting("lucky", "games"), c.games) << c.what;
        const std::string saved =
            testing_support::ReadWholeFile(program.folder.File("vexolottery.ini"));
        // All six keys are present with empty values, followed directly by the games key.
        EXPECT_NE(saved.find("[lucky]\none=\ntwo=\nthree=\nfour=\nfive=\nsix=\ngames="),
                  std::string::npos)
            << c.what << ":\n"
            << saved;
        // The settings are rewritten before the next case, because this case's run overwrote them.
        program.WriteSettings("10000", "59", {"7", "12", "19", "28", "34", "45"});
    }
}

// A pick is counted on each frame where the drawn list grew. A win is counted on the single
// kRankLucky frame of a game whose sign 1 shows cell 2. These counts are compared with the clip
// calls the fake recorded.
TEST_F(GameTest, SoundsPlayWithTheirFlagsOnlyWhenSwitchedOnAndADeviceExists) {
    size_t drawn_before = 1;
    int picks_seen = 0, wins_seen = 0;
    RunFor(160, [&] {
        const size_t drawn = game_run.rules().Drawn().size();
        picks_seen += drawn > drawn_before ? 1 : 0;
        drawn_before = drawn;
        wins_seen += game_run.state() == GameState::kRankLucky &&
                             game_run.scene().Sprite(game::Part::kSign, 1).Cell() == 2
                         ? 1
                         : 0;
    });
    const std::string data = program.folder.path() + "/vexosoftware/lottery/";
    const auto pick_sounds = std::count(fake.calls().begin(), fake.calls().end(),
                                        "PlayClip(" + data + "pickedball.wav, no interrupt)");
    const auto win_sounds = std::count(fake.calls().begin(), fake.calls().end(),
                                       "PlayClip(" + data + "won.wav, interrupt)");
    // At least two games' worth of picks (12) must occur in 160 seconds.
    EXPECT_GE(picks_seen, 12);
    EXPECT_EQ(pick_sounds, picks_seen);
    EXPECT_EQ(win_sounds, wins_seen);
    // Both clips were read at the set-up, not in the frame that first played each.
    EXPECT_EQ(fake.prepared_sounds,
              std::vector<std::string>({data + "won.wav", data + "pickedball.wav"}));
    // The end of the run stops the clip that plays, once, after the last one started.
    EXPECT_EQ(fake.CallsStartingWith("StopClip"), std::vector<std::string>{"StopClip()"});
    // Searching from the back finds the last PlayClip call.
    const auto last_play =
        std::find_if(fake.calls().rbegin(), fake.calls().rend(),
                     [](const std::string& c) { return c.starts_with("PlayClip("); });
    const auto stop = std::find(fake.calls().rbegin(), fake.calls().rend(), "StopClip()");
    // A smaller distance from rbegin means a later call, so StopClip came after the last PlayClip.
    EXPECT_LT(stop - fake.calls().rbegin(), last_play - fake.calls().rbegin());
}

TEST_F(GameTest, WithoutASoundDeviceNoSoundPlays) {
    // With no wave devices, no clip is prepared, played or stopped.
    fake.wave_devices = 0;
    RunFor(120);
    EXPECT_EQ(fake.CallsStartingWith("PlayClip(/"), std::vector<std::string>{});
    EXPECT_TRUE(fake.prepared_sounds.empty());
    EXPECT_EQ(fake.CallsStartingWith("StopClip"), std::vector<std::string>{});
}

// Each case breaks one part of a working install and expects Load to end the run. The warning must
// be shown exactly once and no frame drawn.
TEST(GameSetUp, FailuresShowTheMissingFilesMessage) {
    using Arrange = std::function<void(game_test::GameFolder&, const std::string& data)>;
    const std::pair<const char*, Arrange> cases[] = {
        {"no wallpaper",
         [](auto&, const std::string& data) {
             // The data folder path ends in a slash, so file names are appended directly.
             std::filesystem::remove(data + "fwbackground.bmp");
         }},
        {"the wallpaper's name in other letters",
         [](auto&, const std::string& data) {
             // Through another name: Windows file systems keep the case on a case-only rename.
             std::filesystem::rename(data + "fwbackground.bmp", data + "wallpaper.tmp");
             std::filesystem::rename(data + "wallpaper.tmp", data + "FWBackground.bmp");
         }},
        {"no max",
         [](auto& folder, auto&) {
             folder.WriteSettings("10000", "", {"1", "2", "3", "4", "5", "6"});
         }},
        {"money not a number",
         [](auto& folder, auto&) {
             folder.WriteSettings("lots", "59", {"1", "2", "3", "4", "5", "6"});
         }},
        {"a ball not a number",
         [](auto& folder, auto&) {
             folder.WriteSettings("10000", "59", {"1", "2", "x", "4", "5", "6"});
         }},
        {"a ball missing",
         [](auto& folder, auto&) {
             folder.WriteSettings("10000", "59", {"1", "2"});
         }},
        // The ball loop counts in 16 bits: 32767 balls would overflow its counter.
        {"max 32767",
         [](auto& folder, auto&) {
             folder.WriteSettings("10000", "32767", {"1", "2", "3", "4", "5", "6"});
         }},
        {"max 32768",
         [](auto& folder, auto&) {
             // 32768 does not fit in 16 bits at all.
             folder.WriteSettings("10000", "32768", {"1", "2", "3", "4", "5", "6"});
         }},
        {"max -5",
         [](auto& folder, auto&) {
             // A negative largest number must be refused as well.
             folder.WriteSettings("10000", "-5", {"1", "2", "3", "4", "5", "6"});
         }},
        {"money beyond 32 bits",
         [](auto& folder, auto&) {
             // A pot that does not fit in 32 bits must be refused.
             folder.WriteSettings("99999999999", "59", {"1", "2", "3", "4", "5", "6"});
         }},
        {"no settings file",
         [](auto& folder, auto&) {
             std::filesystem::remove(folder.folder.File("vexolottery.ini"));
         }},
    };
    const std::string message =
        "ShowMessage(One or more files are missing from application. Please download and "
        "re-install the software from www.vexosoftware.example, Grindle, warning)";
    for (const auto& [what, arrange] : cases) {
        game_test::GameFolder program;
        // The folder is arranged before the platform is built on it.
        arrange(program, program.folder.File("vexosoftware/lottery/"));
        platform::FakePlatform fake(program.folder.path());
        testing_support::GameRun form_run{fake, game::Randomizer::Seeded(1)};
        game::Game& form = form_run.game;
        form.Load();
        EXPECT_TRUE(fake.ProcessEnding()) << what;
        EXPECT_EQ(std::count(fake.calls().begin(), fake.calls().end(), message), 1) << what;
        // A frame count of 0 shows the run ended during set-up, before the loop drew anything.
        EXPECT_EQ(form.frames(), 0) << what;
    }
}

}  // namespace
