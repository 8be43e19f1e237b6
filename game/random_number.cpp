// SplitMix64 is small, fast and passes the usual statistical tests; plenty for a lottery
// that only has to look fair.
#include "game/random_number.h"

#include <cmath>
#include <cstring>

#include "conversions/conversions.h"

namespace game {

namespace {

uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

Randomizer::Randomizer(uint64_t state, std::function<double()> clock)
    : state_(state), clock_(std::move(clock)) {}

Randomizer Randomizer::FromClock(std::function<double()> clock) {
    uint64_t seed = 0x5DEECE66DULL;
    if (clock) {
        double now = clock();
        std::memcpy(&seed, &now, sizeof seed);
    }
    return Randomizer(Mix(seed), std::move(clock));
}

Randomizer Randomizer::Seeded(uint64_t seed) {
    return Randomizer(Mix(seed), nullptr);
}

void Randomizer::Randomize() {
    if (!clock_) {
        return;
    }
    double now = clock_();
    uint64_t bits = 0;
    std::memcpy(&bits, &now, sizeof bits);
    state_ = Mix(state_ ^ bits);
}

uint64_t Randomizer::Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    return Mix(state_);
}

void Randomizer::QueueValues(std::vector<float> values) {
    queued_ = std::move(values);
    next_queued_ = 0;
}

float Randomizer::Rnd() {
    if (next_queued_ < queued_.size()) {
        return queued_[next_queued_++];
    }
    // 24 random bits fill a float's mantissa exactly: 0 <= r <= 1 - 2^-24.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

int16_t RandomNumber(Randomizer& random, int16_t low, int16_t span) {
    random.Randomize();
    float r = random.Rnd();
    float value = std::floor(static_cast<float>(span) * r + static_cast<float>(low));
    // Single-precision rounding could reach low + span for a large span; the range stays closed.
    if (span > 0 && value > static_cast<float>(low) + static_cast<float>(span) - 1.0f) {
        value = static_cast<float>(low) + static_cast<float>(span) - 1.0f;
    }
    return conv::CInt(value);
}

}  // namespace game
