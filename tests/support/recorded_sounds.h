// The sounds in a recording of a sound server's monitor: where each stretch of sound starts
// and how long it lasts, for the tests that listen to the game.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

constexpr int kRecordingRate = 44100;  // of the recording, mono
// The pick sound is three clicks over about 200 ms (its last 120 ms are silent); the win sound
// lasts 1.45 s. These are the least of each that counts as heard whole.
constexpr int kWholePickMs = 170;
constexpr int kWholeWinMs = 1350;

// A stretch of sound in the recording, in milliseconds from its start.
struct Heard {
    int start_ms;
    int length_ms;
};

// The stretches of sound in a raw recording (signed 16-bit, mono), measured in windows of
// 10 ms and split at 150 ms of silence (a sound that cuts off another starts within that).
// Below 300 the null sink's monitor counts as silent.
inline std::vector<Heard> SoundsIn(const std::string& path) {
    constexpr int kWindowMs = 10;
    constexpr int kSilence = 300;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t samples = bytes.size() / 2;
    const size_t window = kRecordingRate * kWindowMs / 1000;
    std::vector<Heard> heard;
    int quiet = 0;
    bool open = false;
    for (size_t w = 0; w * window < samples; ++w) {
        int loudest = 0;
        for (size_t i = w * window; i < std::min(samples, (w + 1) * window); ++i) {
            const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                     (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        const int at = static_cast<int>(w) * kWindowMs;
        if (loudest >= kSilence) {
            if (!open) {
                heard.push_back({at, 0});
                open = true;
            }
            heard.back().length_ms = at + kWindowMs - heard.back().start_ms;
            quiet = 0;
        } else if (open && ++quiet >= 15) {
            open = false;
        }
    }
    return heard;
}

// The stretches as text for a test's log: their start times and lengths.
inline std::string Describe(const std::vector<Heard>& heard) {
    std::string text;
    for (const Heard& h : heard) {
        text += " " + std::to_string(h.start_ms) + " ms (" + std::to_string(h.length_ms) + " ms)";
    }
    return text.empty() ? " nothing" : text;
}

// What a listener hears of the first game: its six picks 4 s apart, each whole, and when it
// paid a prize (`won`), the win with the last one.
inline void ExpectTheFirstGamesSounds(const std::vector<Heard>& heard, bool won) {
    ASSERT_EQ(heard.size(), 6u);
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("pick " + std::to_string(i + 1));
        if (i > 0) {
            EXPECT_NEAR(heard[i].start_ms - heard[i - 1].start_ms, 4000, 250);
        }
        if (i < 5 || !won) {
            EXPECT_GE(heard[i].length_ms, kWholePickMs);
            EXPECT_LT(heard[i].length_ms, 400);
        } else {
            // The win follows the last pick two frames later and, as its rule says, cuts it
            // off; it is heard whole itself.
            EXPECT_GE(heard[i].length_ms, kWholeWinMs);
            EXPECT_LT(heard[i].length_ms, 1700);
        }
    }
}

}  // namespace testing_support
