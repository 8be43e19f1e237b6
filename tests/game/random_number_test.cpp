// The game's random numbers: range, fairness, repeatability and clock reseeding.
#include "game/random_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using game::Randomizer;
using game::RandomNumber;

// For each low and span, it draws 2000 * span values, each required to lie in [low, low + span).
// For example, {-5, 3} allows -5, -4 and -3.
TEST(RandomNumber, StaysInRangeAndIsRoughlyUniform) {
    Randomizer random = Randomizer::Seeded(42);
    for (auto [low, span] : {std::pair<int16_t, int16_t>{1, 59}, {0, 11}, {1, 50}, {-5, 3}}) {
        std::vector<int> counts(static_cast<size_t>(span), 0);
        const int draws = 2000 * span;
        for (int i = 0; i < draws; ++i) {
            int16_t n = RandomNumber(random, low, span);
            ASSERT_GE(n, low);
            ASSERT_LT(n, low + span);
            // n - low maps the lowest value to index 0.
            ++counts[static_cast<size_t>(n - low)];
        }
        double chi_square = 0;
        for (int c : counts) {
            // Pearson chi-square against the 2000 draws expected for each value.
            chi_square += (c - 2000.0) * (c - 2000.0) / 2000.0;
        }
        // Far beyond the 99.9 % point of chi-square with up to 58 degrees of freedom.
        EXPECT_LT(chi_square, 120.0) << "span " << span;
    }
}

TEST(RandomNumber, ASeedRepeatsTheRun) {
    Randomizer a = Randomizer::Seeded(7);
    Randomizer b = Randomizer::Seeded(7);
    Randomizer c = Randomizer::Seeded(8);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        int16_t x = RandomNumber(a, 1, 59);
        EXPECT_EQ(x, RandomNumber(b, 1, 59));
        differ += x != RandomNumber(c, 1, 59);
    }
    // A different seed must give a different value in more than half of the 100 draws.
    EXPECT_GT(differ, 50);
}

TEST(RandomNumber, ReseedingWithinOneClockReadingDoesNotRepeat) {
    // The clock never moves, so each reseed sees the same reading.
    Randomizer random = Randomizer::FromClock([] { return 12345.25; });  // a clock that stands
    std::vector<int> counts(59, 0);
    // 5900 draws over 59 values expects about 100 of each, so a floor of 40 catches a stuck
    // sequence.
    for (int i = 0; i < 5900; ++i) {
        ++counts[static_cast<size_t>(RandomNumber(random, 1, 59) - 1)];
    }
    for (int c : counts) {
        EXPECT_GT(c, 40);  // every number comes up; no value sticks
    }
}

TEST(RandomNumber, FloatsLieInTheHalfOpenUnitInterval) {
    Randomizer random = Randomizer::Seeded(1);
    for (int i = 0; i < 100000; ++i) {
        float r = random.Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

}  // namespace
