// The words of the odds banner. The highest ball (50 to 59) is chosen at run time while the
// banner is drawn once by the build, so it states the odds for the whole range.
#pragma once

namespace assets {

// Two lines: the range of ball counts, then the odds of six matches at its two ends.
inline constexpr const char* kOddsLines[2] = {"Odds of six matches with 50 to 59 balls:",
                                              "1 in 15,890,700 to 1 in 45,057,474"};

}  // namespace assets
