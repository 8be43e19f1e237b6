// The two game sounds, synthesised: a ball clacking into the tray and a short win fanfare.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "assets/art.h"
#include "assets/exact_math.h"

namespace assets {

namespace {

// A fixed noise source, so that every build writes the same bytes.
class Noise {
  public:
    double Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 40) / static_cast<double>(1ULL << 24) * 2.0 - 1.0;
    }

  private:
    uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

std::vector<int16_t> ToSamples(const std::vector<double>& wave) {
    double peak = 1e-9;
    for (double v : wave) {
        peak = std::max(peak, std::fabs(v));
    }
    std::vector<int16_t> samples;
    samples.reserve(wave.size());
    for (double v : wave) {
        samples.push_back(static_cast<int16_t>(std::lround(v / peak * 0.85 * 32767)));
    }
    return samples;
}

// One knock of a ball on the tray: a bright click, a wooden tone and a low thump.
void Knock(std::vector<double>& wave, double at, double strength, Noise& noise) {
    const size_t start = static_cast<size_t>(at * kSampleRate);
    double filtered = 0;
    for (size_t i = 0; start + i < wave.size() && i < kSampleRate / 8; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        filtered += (noise.Next() - filtered) * 0.35;
        const double click = filtered * exact::Exp(-t * 900);
        const double tone = exact::Sin(2 * M_PI * 1850 * t) * exact::Exp(-t * 140) * 0.6 +
                            exact::Sin(2 * M_PI * 2930 * t) * exact::Exp(-t * 220) * 0.3;
        const double thump = exact::Sin(2 * M_PI * 140 * t) * exact::Exp(-t * 45) * 0.5;
        wave[start + i] += strength * (click + tone + thump);
    }
}

// A bell-like note: a sine with a few harmonics and a soft attack.
void Note(std::vector<double>& wave, double at, double length, double frequency, double level) {
    const size_t start = static_cast<size_t>(at * kSampleRate);
    const size_t count = static_cast<size_t>(length * kSampleRate);
    for (size_t i = 0; i < count && start + i < wave.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.05);
        const double envelope = attack * release * exact::Exp(-t * 2.2);
        const double w = 2 * M_PI * frequency * t;
        wave[start + i] += level * envelope *
                           (exact::Sin(w) + 0.45 * exact::Sin(2 * w) + 0.2 * exact::Sin(3 * w) +
                            0.08 * exact::Sin(5.01 * w));
    }
}

}  // namespace

std::vector<int16_t> PickSound() {
    std::vector<double> wave(static_cast<size_t>(0.32 * kSampleRate), 0.0);
    Noise noise;
    Knock(wave, 0.0, 1.0, noise);
    Knock(wave, 0.085, 0.45, noise);  // a small bounce
    Knock(wave, 0.14, 0.18, noise);
    return ToSamples(wave);
}

std::vector<int16_t> WinSound() {
    std::vector<double> wave(static_cast<size_t>(1.45 * kSampleRate), 0.0);
    // C5, E5, G5, then C6 held, over a C major chord.
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) {
        Note(wave, i * 0.13, 0.3, notes[i], 0.8);
    }
    Note(wave, 0.39, 1.0, 1046.5, 1.0);
    Note(wave, 0.39, 1.0, 783.99, 0.35);
    Note(wave, 0.39, 1.0, 659.25, 0.3);
    Note(wave, 0.39, 1.0, 523.25, 0.3);
    // A shimmer of quick high notes over the held chord.
    for (int i = 0; i < 8; ++i) {
        Note(wave, 0.45 + i * 0.07, 0.12, 2093.0 * (i % 2 == 0 ? 1.0 : 1.26), 0.12);
    }
    return ToSamples(wave);
}

}  // namespace assets
