// Reader of the game's sound clips: uncompressed PCM wave files in the formats a sound card
// plays. A file outside those bounds is refused with the reason, from its headers alone, before
// any sample reaches a sound output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::wave {

// What a sound card plays: rates from telephone quality to studio masters, mono or stereo,
// 8 or 16 bits a sample. The output's own period arithmetic divides by sizes derived from the
// rate, so a rate far below these bounds can bring the process down.
constexpr uint32_t kMinSampleRate = 8000;
constexpr uint32_t kMaxSampleRate = 192000;
constexpr uint16_t kMaxChannels = 2;

// The largest file accepted: our clips are tens of kilobytes; a few seconds of CD-quality
// stereo fit easily, and nothing larger is read into memory.
constexpr int64_t kMaxFileBytes = int64_t{4} << 20;

struct Clip {
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t bits = 0;    // 8 (unsigned samples) or 16 (signed, little-endian)
    std::string samples;  // whole frames, at least one
};

// The clip in a wave file's bytes, or nothing with `why` saying what is wrong with it.
std::optional<Clip> Decode(std::string_view file_bytes, std::string& why);

// Reads and decodes the regular file at `path` (a folder, a device or a FIFO is refused without
// waiting on it, and so is a file larger than kMaxFileBytes, before it is read).
std::optional<Clip> Load(const std::string& path, std::string& why);

}  // namespace platform::wave
