// The game's states checked against a table of allowed moves kept here, apart from the game's
// own table: every move of many seeded runs, with the timer's pauses and without them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/lottery_rules.h"

namespace {

using namespace game;

// Where each state may go, and how many timer ticks the states with a pause wait.
const std::map<GameState, std::set<GameState>> kAllowed = {
    {GameState::kIntro, {GameState::kNewGame}},
    {GameState::kNextGamePause, {GameState::kNewGame}},
    {GameState::kNewGame, {GameState::kWaitPick, GameState::kGameOver}},
    {GameState::kWaitPick, {GameState::kPickBall}},
    {GameState::kPickBall, {GameState::kWaitPick, GameState::kMarkMatches, GameState::kRankLucky}},
    {GameState::kMarkMatches, {GameState::kPayPrize}},
    {GameState::kPayPrize, {GameState::kRankLucky}},
    {GameState::kRankLucky, {GameState::kShowResult}},
    {GameState::kShowResult, {GameState::kReturnBalls}},
    {GameState::kReturnBalls, {GameState::kClearTray}},
    {GameState::kClearTray, {GameState::kNextGamePause}},
    {GameState::kGameOver, {}},
};
const std::map<GameState, int> kPauseTicks = {{GameState::kIntro, 15},
                                              {GameState::kNextGamePause, 7},
                                              {GameState::kWaitPick, 4},
                                              {GameState::kShowResult, 7}};

// The rules of one seeded run, started: a pot of 1 to 40, 6 to 59 balls and six numbers
// chosen among them, so that most runs end in game over within the frames.
struct SeededRun {
    explicit SeededRun(uint64_t seed) : random(Randomizer::Seeded(seed)), rules(random) {
        Randomizer settings = Randomizer::Seeded(seed * 7919);
        const int32_t money = RandomNumber(settings, 1, 40);
        const int16_t max = RandomNumber(settings, 6, 54);
        std::vector<int16_t> chosen;
        for (int i = 0; i < 6; ++i) {
            chosen.push_back(RandomNumber(settings, 1, max));
        }
        rules.SetUp(money, max, chosen);
        rules.StartRun();
    }
    Randomizer random;
    LotteryRules rules;
};

// Checks one move; counts the balls of the game and checks the tray between games.
class MoveChecker {
  public:
    void Check(const LotteryRules& rules, GameState from) {
        const GameState to = rules.State();
        if (to == from) {
            return;
        }
        ++moves;
        ASSERT_TRUE(kAllowed.at(from).count(to)) << from << " -> " << to;
        if (from == GameState::kNewGame) {
            balls_ = 0;
        }
        balls_ += from == GameState::kPickBall ? 1 : 0;
        if (to == GameState::kMarkMatches ||
            (to == GameState::kRankLucky && from == GameState::kPickBall)) {
            ASSERT_EQ(balls_, 6);
            ASSERT_EQ(to == GameState::kMarkMatches, rules.Matches() > 0);
        }
        if (to == GameState::kNextGamePause) {
            ASSERT_EQ(rules.Drawn().size(), 1u) << "the tray is empty between games";
        }
    }
    int64_t moves = 0;

  private:
    int balls_ = 0;
};

TEST(StateTable, EveryMoveOfManyRunsIsAllowedAndEveryPauseLastsItsTicks) {
    for (uint64_t seed = 1; seed <= 150 && !::testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE(seed);
        SeededRun run(seed);
        LotteryRules& rules = run.rules;
        Randomizer& random = run.random;
        MoveChecker checker;
        int ticks_in_state = 0;
        for (int frame = 0; frame < 3000 && !::testing::Test::HasFailure(); ++frame) {
            // Zero, one or two timer ticks between frames.
            const int ticks = RandomNumber(random, 0, 3);
            for (int t = 0; t < ticks; ++t) {
                rules.Tick();
                ++ticks_in_state;
            }
            const GameState from = rules.State();
            const bool ran = rules.Step();
            const auto pause = kPauseTicks.find(from);
            if (pause != kPauseTicks.end()) {
                ASSERT_EQ(ran, ticks_in_state >= pause->second) << from;
            } else {
                ASSERT_TRUE(ran) << from;
                ASSERT_EQ(rules.State() == from, from == GameState::kGameOver) << from;
            }
            checker.Check(rules, from);
            if (rules.State() != from) {
                ticks_in_state = 0;
            }
            rules.EndFrame();
        }
        EXPECT_GT(checker.moves, 0);
    }
}

TEST(StateTable, TheSimulatorsStepsMoveByTheSameTable) {
    for (uint64_t seed = 1; seed <= 150 && !::testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE(seed);
        SeededRun run(seed);
        LotteryRules& rules = run.rules;
        MoveChecker checker;
        for (int step = 0; step < 2000 && !::testing::Test::HasFailure(); ++step) {
            const GameState from = rules.State();
            rules.StepWithoutPauses();
            ASSERT_EQ(rules.State() == from, from == GameState::kGameOver) << from;
            checker.Check(rules, from);
        }
    }
}

TEST(StateTable, TheTimerStartsAPauseOverAboveTenThousandTicks) {
    for (int ticks : {9999, 10000}) {
        Randomizer random = Randomizer::Seeded(1);
        LotteryRules rules(random);
        rules.SetUp(100, 59, {1, 2, 3, 4, 5, 6});
        rules.StartRun();
        for (int t = 0; t < ticks; ++t) {
            rules.Tick();
        }
        EXPECT_EQ(rules.Step(), ticks == 9999) << ticks;
    }
}

}  // namespace
