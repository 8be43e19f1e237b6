// The lottery's rules stepped without the screen: tickets, draws, prizes, the pot's limits,
// game over and the lucky ranking.
#include "game/lottery_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "conversions/runtime_error.h"

namespace {

using namespace game;

// Drives LotteryRules directly with a randomizer seeded at 2024, stepping without the timed
// pauses.
class LotteryRulesTest : public ::testing::Test {
  protected:
    // Steps until the state machine reaches `state` (at most `limit` steps).
    void StepUntil(GameState state, int limit = 100) {
        // The loop stops as soon as the state is reached. If `limit` steps pass without reaching
        // it, the assertion fails.
        for (int i = 0; i < limit && rules.State() != state; ++i) {
            rules.StepWithoutPauses();
        }
        ASSERT_EQ(rules.State(), state);
    }

    Randomizer random = Randomizer::Seeded(2024);
    LotteryRules rules{random};
};

// A pot of 0 sends StartRun straight into game over. Ten more steps change neither the state nor
// the counters.
TEST_F(LotteryRulesTest, AnEmptyPotEndsPlayBeforeTheFirstGame) {
    rules.SetUp(0, 59, {1, 2, 3, 4, 5, 6});
    rules.StartRun();
    EXPECT_EQ(rules.State(), GameState::kGameOver);
    for (int i = 0; i < 10; ++i) {
        rules.StepWithoutPauses();
    }
    EXPECT_EQ(rules.State(), GameState::kGameOver);
    EXPECT_EQ(rules.Games(), 0);
    EXPECT_EQ(rules.Money(), 0);
}

// The single coin pays for a ticket and is never won back. The game counter ends at two, not one.
TEST_F(LotteryRulesTest, APotOfOneCountsTwoGames) {
    rules.SetUp(1, 59, {0, 0, 0, 0, 0, 0});  // numbers that never match
    rules.StartRun();
    EXPECT_EQ(rules.State(), GameState::kIntro);
    StepUntil(GameState::kGameOver);
    EXPECT_EQ(rules.Games(), 2);
    EXPECT_EQ(rules.Money(), 0);
}

TEST_F(LotteryRulesTest, OneGameRunsThroughTheStatesInOrder) {
    // With six balls and six draws, number 1 is always drawn, giving exactly one match.
    rules.SetUp(100, 6, {1, 0, 0, 0, 0, 0});  // with six balls every number is drawn
    rules.StartRun();
    std::vector<GameState> seen{rules.State()};
    // The loop stops on the second kNewGame, which is the next game's start.
    while (std::count(seen.begin(), seen.end(), GameState::kNewGame) < 2) {
        rules.StepWithoutPauses();
        seen.push_back(rules.State());
    }
    std::vector<GameState> expected{GameState::kIntro, GameState::kNewGame};
    for (int ball = 0; ball < 6; ++ball) {
        expected.push_back(GameState::kWaitPick);
        expected.push_back(GameState::kPickBall);
    }
    for (GameState s : {GameState::kMarkMatches, GameState::kPayPrize, GameState::kRankLucky,
                        GameState::kShowResult, GameState::kReturnBalls, GameState::kClearTray,
                        GameState::kNextGamePause, GameState::kNewGame}) {
        expected.push_back(s);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(rules.Money(), 100 - 1 + 1);  // one match pays the ticket back
    // After kClearTray only the unused slot remains.
    EXPECT_EQ(rules.Drawn().size(), 1u);    // the tray was emptied
}

TEST_F(LotteryRulesTest, AGameWithoutMatchesGoesStraightToTheRanking) {
    rules.SetUp(100, 59, {0, 0, 0, 0, 0, 0});
    rules.StartRun();
    // With no match, kPickBall goes directly to kRankLucky, skipping marking and paying.
    StepUntil(GameState::kRankLucky);
    EXPECT_EQ(rules.Drawn().size(), 7u);
    EXPECT_EQ(rules.Matches(), 0);
    // The only change is the one-unit ticket.
    EXPECT_EQ(rules.Money(), 99);
}

TEST_F(LotteryRulesTest, EveryGameDrawsSixDifferentNumbersInRange) {
    // A pot of 1000000 cannot run out in 3000 one-unit games.
    rules.SetUp(1000000, 50, {1, 2, 3, 4, 5, 6});
    rules.StartRun();
    std::vector<int> drawn_total(51, 0);
    for (int game_no = 0; game_no < 3000; ++game_no) {
        StepUntil(GameState::kRankLucky);
        std::set<int16_t> numbers(rules.Drawn().begin() + 1, rules.Drawn().end());
        ASSERT_EQ(rules.Drawn().size(), 7u);
        ASSERT_EQ(numbers.size(), 6u);
        ASSERT_GE(*numbers.begin(), 1);
        ASSERT_LE(*numbers.rbegin(), 50);
        // One more step leaves kRankLucky, so the next StepUntil finds the following game's
        // ranking rather than this one.
        rules.StepWithoutPauses();
    }
    // The counts agree with the draws: 6 per game.
    int32_t total = 0;
    // DrawCounts is indexed by the ball number itself, so 1 to 50 are read.
    for (int n = 1; n <= 50; ++n) {
        total += rules.DrawCounts()[static_cast<size_t>(n)];
    }
    EXPECT_EQ(total, 6 * 3000);
}

TEST_F(LotteryRulesTest, ANumberChosenTwiceCountsTwice) {
    // The chosen numbers 5, 5 and 1 all match, but 0 and 7 cannot be drawn. Three matches pay 50.
    rules.SetUp(100, 6, {5, 5, 1, 0, 7, 0});  // all six of 1..6 are drawn: 5, 5 and 1 match
    rules.StartRun();
    StepUntil(GameState::kMarkMatches);
    EXPECT_EQ(rules.Matches(), 3);
    StepUntil(GameState::kRankLucky);
    EXPECT_EQ(rules.Money(), 100 - 1 + 50);
}

TEST(LotteryRules, PrizesAndThePotCap) {
    struct Case {
        int32_t pot;
        int16_t matches;
        int32_t after;
    };
    // Prizes are 1, 5, 50, 2000, 100000 and 1000000 for one to six matches. A pot above 9999999
    // after a prize becomes 50000. For example, 9000000 + 1000000 = 10000000 is reset, while
    // 9999998 + 1 = 9999999 stays.
    for (Case c : {Case{0, 1, 1},
                   {10, 2, 15},
                   {10, 3, 60},
                   {10, 4, 2010},
                   {10, 5, 100010},
                   {10, 6, 1000010},
                   {9000000, 6, 50000},
                   {9999998, 1, 9999999},
                   {9999999, 1, 50000},
                   {20000000, 1, 50000}}) {
        EXPECT_EQ(PotAfterPrize(c.pot, c.matches), c.after)
            << c.pot << " + prize for " << c.matches;
    }
    // A prize beyond the 32-bit range is a run-time error.
    EXPECT_THROW(PotAfterPrize(2147000000, 6), conv::RuntimeError);
}

// The cap is applied only when a prize is added. A pot of 20000000 with no match simply loses its
// ticket and becomes 19999999.
TEST_F(LotteryRulesTest, AnOversizedPotFromTheFileStaysUntilTheFirstPrize) {
    rules.SetUp(20000000, 59, {0, 0, 0, 0, 0, 0});
    rules.StartRun();
    StepUntil(GameState::kShowResult);
    EXPECT_EQ(rules.Money(), 19999999);
}

// The counter runs to 99999 and then wraps to 0.
TEST(LotteryRules, TheGamesCounterWrapsToZero) {
    EXPECT_EQ(CountGame(0), 1);
    EXPECT_EQ(CountGame(99998), 99999);
    EXPECT_EQ(CountGame(99999), 0);
}

TEST_F(LotteryRulesTest, AfterTheFirstGameTheLuckyNumbersAreTheDrawHighestFirst) {
    rules.SetUp(100, 59, {0, 0, 0, 0, 0, 0});
    rules.StartRun();
    StepUntil(GameState::kRankLucky);
    std::vector<int16_t> drawn(rules.Drawn().begin() + 1, rules.Drawn().end());
    // Reverse iterators give a descending sort.
    std::sort(drawn.rbegin(), drawn.rend());
    rules.StepWithoutPauses();
    for (int rank = 1; rank <= 6; ++rank) {
        int16_t n = drawn[static_cast<size_t>(rank - 1)];
        // Numbers below 10 are expected with a leading zero, e.g. 7 gives "07".
        std::string text = (n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_EQ(rules.Lucky()[static_cast<size_t>(rank - 1)], text) << "rank " << rank;
    }
}

// Counts are indexed by number. 3 leads with 12; 50 and 7 tie at 3, with 50 ahead; 59 and 9 tie at
// 1, with 59 ahead. The sixth rank goes to 58, the highest number never drawn.
TEST(LotteryRules, TheRankingPutsFrequentNumbersFirstAndHigherNumbersAmongEquals) {
    std::vector<int32_t> counts(60, 0);
    counts[3] = 12;
    counts[50] = 3;
    counts[7] = 3;
    counts[9] = 1;
    counts[59] = 1;
    std::vector<LuckyKey> list;
    const LuckyTexts texts = RankLuckyNumbers(counts, list);
    EXPECT_EQ(texts, (LuckyTexts{"03", "50", "07", "59", "09", "58"}));
    // The list is ascending, with the empty key first and the top rank last, as count "." number.
    EXPECT_EQ(list[0].Text(), "");
    EXPECT_EQ(list.back().Text(), "12.03");
    // Four numbers (and the empty key) leave no sixth rank.
    std::vector<int32_t> four(5, 0);
    EXPECT_THROW(RankLuckyNumbers(four, list), conv::RuntimeError);
}

TEST(LuckyKeys, TextAndDecimalOrder) {
    // Key text is the count, a dot and the two-digit number. A count of 0 gives no digits before
    // the dot.
    EXPECT_EQ(MakeLuckyKey(7, 3).Text(), "3.07");
    EXPECT_EQ(MakeLuckyKey(7, 0).Text(), ".07");
    EXPECT_EQ(MakeLuckyKey(42, 12).Text(), "12.42");
    EXPECT_EQ(LuckyKey{}.Text(), "");
    // Ascending by value: empty (0) < .01 < .07 < 3.07 < 3.12 < 12.05.
    const std::vector<LuckyKey> ascending = {LuckyKey{},          MakeLuckyKey(1, 0),
                                             MakeLuckyKey(7, 0),  MakeLuckyKey(7, 3),
                                             MakeLuckyKey(12, 3), MakeLuckyKey(5, 12)};
    for (size_t i = 0; i < ascending.size(); ++i) {
        for (size_t j = 0; j < ascending.size(); ++j) {
            EXPECT_EQ(LuckyKeyLess(ascending[i], ascending[j]), i < j)
                << ascending[i].Text() << " vs " << ascending[j].Text();
        }
    }
    // Three-digit numbers compare as decimal fractions: .100 equals .10, .105 lies above .10.
    EXPECT_FALSE(LuckyKeyLess(MakeLuckyKey(100, 1), MakeLuckyKey(10, 1)));
    EXPECT_FALSE(LuckyKeyLess(MakeLuckyKey(10, 1), MakeLuckyKey(100, 1)));
    EXPECT_TRUE(LuckyKeyLess(MakeLuckyKey(10, 1), MakeLuckyKey(105, 1)));
}

TEST(LuckyKeys, SortingKeepsEqualKeysInOrder) {
    std::vector<LuckyKey> list = {LuckyKey{}, MakeLuckyKey(100, 2), MakeLuckyKey(3, 5),
                                  MakeLuckyKey(10, 2), MakeLuckyKey(1, 0)};
    // 2.100 and 2.10 compare equal and keep their input order.
    SortLuckyList(list);
    std::vector<std::string> texts;
    for (const LuckyKey& key : list) {
        texts.push_back(key.Text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", ".01", "2.100", "2.10", "5.03"}));
}

TEST(PickNewNumber, UsesEveryNumberOnceBeforeEmptyingThePool) {
    Randomizer random = Randomizer::Seeded(3);
    // The pool starts as {0}. After all eight numbers from 1 to 8 have been used, it must be back
    // to {0}.
    std::vector<int16_t> pool{0};
    std::set<int16_t> seen;
    for (int i = 0; i < 8; ++i) {
        int16_t n = PickNewNumber(random, 1, 8, pool);
        EXPECT_TRUE(seen.insert(n).second) << "repeated " << n;
    }
    EXPECT_EQ(pool, std::vector<int16_t>{0});  // all eight used: the pool is empty again
}

// With 1 as both bounds, every pick returns 1 and the loop finishes.
TEST(PickNewNumber, ARangeOfOneNumberDoesNotHang) {
    Randomizer random = Randomizer::Seeded(3);
    std::vector<int16_t> pool{0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PickNewNumber(random, 1, 1, pool), 1);
    }
}

}  // namespace
