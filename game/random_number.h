// The game's random numbers: a uniform generator on [0, 1) that is reseeded from the clock
// before every draw, or seeded once for repeatable runs (tests, the simulator).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class Randomizer {
  public:
    // Reseeded from `clock` (seconds since midnight) at every Randomize.
    static Randomizer FromClock(std::function<double()> clock);
    // Seeded once; Randomize then changes nothing, so a run repeats exactly.
    static Randomizer Seeded(uint64_t seed);

    // Reseeds from the clock. The clock reading is mixed into the generator's state rather
    // than replacing it, so two reseeds within one clock reading never repeat a value.
    void Randomize();

    // The next value r, 0 <= r < 1, in single precision.
    float Rnd();

    // The next Rnd calls return these values in order (each 0 <= r < 1), then the generator
    // goes on: tests choose the draws a step makes this way.
    void QueueValues(std::vector<float> values);

  private:
    Randomizer(uint64_t state, std::function<double()> clock);
    uint64_t Next();

    uint64_t state_;
    std::function<double()> clock_;  // empty when seeded
    std::vector<float> queued_;
    size_t next_queued_ = 0;
};

// A whole number from low to low + span - 1: the generator reseeded from the clock, then the
// largest whole number not above span * r + low, computed in single precision.
int16_t RandomNumber(Randomizer& random, int16_t low, int16_t span);

}  // namespace game
