// The sound clips' reader: the formats a sound card plays are read, anything else is refused
// from its headers with a reason, and no file is read without bound.
#include "platform/qt/wave_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace wave = platform::wave;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

struct Format {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int32_t byte_rate = -1;    // -1: rate x frame
    int32_t block_align = -1;  // -1: channels x bits / 8
};

void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A wave file of `format` whose data chunk says `declared` bytes and holds `present` of them.
std::string WaveBytes(const Format& format, uint32_t declared, uint32_t present) {
    const uint32_t frame = format.channels * format.bits / 8u;
    std::string fmt;
    Put16(fmt, format.tag);
    Put16(fmt, format.channels);
    Put32(fmt, format.rate);
    Put32(fmt,
          format.byte_rate >= 0 ? static_cast<uint32_t>(format.byte_rate) : format.rate * frame);
    Put16(fmt, format.block_align >= 0 ? static_cast<uint32_t>(format.block_align) : frame);
    Put16(fmt, format.bits);
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    Put32(body, declared);
    body += std::string(present, '\x40');
    std::string file = "RIFF";
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Wave(const Format& format, uint32_t bytes = 400) {
    return WaveBytes(format, bytes, bytes);
}

TEST(WaveFile, ReadsWhatASoundCardPlaysAndRefusesTheRest) {
    struct Case {
        const char* what;
        std::string file;
        bool accepted;
    };
    const Case cases[] = {
        {"our own clips' format", Wave({}), true},
        {"8-bit stereo at the lowest rate", Wave({.channels = 2, .rate = 8000, .bits = 8}), true},
        {"16-bit stereo at the highest rate", Wave({.channels = 2, .rate = 192000}), true},
        // The rate that brought the sound output down: its 20 ms period is no byte at all.
        {"1 Hz", Wave({.rate = 1, .bits = 8}, 2), false},
        {"100 Hz", Wave({.rate = 100, .bits = 8}), false},
        {"just below the lowest rate", Wave({.rate = 7999}), false},
        {"just above the highest rate", Wave({.rate = 192001}), false},
        {"no channel", Wave({.channels = 0}), false},
        {"three channels", Wave({.channels = 3}, 600), false},
        {"24 bits", Wave({.bits = 24}, 300), false},
        {"32 bits", Wave({.bits = 32}), false},
        {"compressed", Wave({.tag = 2}), false},
        {"a frame size that does not match", Wave({.block_align = 1}), false},
        {"a byte rate that does not match", Wave({.byte_rate = 1000}), false},
        {"half a frame", Wave({}, 401), false},
        {"no samples", Wave({}, 0), false},
        {"samples cut short", WaveBytes({}, 400, 200), false},
        {"a data chunk of 4 GB", WaveBytes({}, 0xFFFFFFFE, 16), false},
        {"not a wave file", "RIFF\x04\0\0\0AVI ", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<wave::Clip> clip = wave::Decode(c.file, why);
        EXPECT_EQ(clip.has_value(), c.accepted) << c.what << ": " << why;
        if (!c.accepted) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST(WaveFile, GivesTheFormatAndExactlyTheSamples) {
    std::string file = Wave({.channels = 2, .rate = 44100, .bits = 16}, 8);
    file += "LIST";  // a chunk after the samples is not part of them
    std::string list;
    Put32(list, 3);
    file += list + "abc";
    std::string why;
    const std::optional<wave::Clip> clip = wave::Decode(file, why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->sample_rate, 44100u);
    EXPECT_EQ(clip->bits, 16);
    EXPECT_EQ(clip->samples, std::string(8, '\x40'));
}

TEST(WaveFile, LoadsOnlyARegularFileOfBoundedSizeWithoutWaiting) {
    TempFolder folder;
    const std::string clip = folder.File("clip.wav");
    WriteWholeFile(clip, Wave({}));
    std::string why;
    EXPECT_TRUE(wave::Load(clip, why)) << why;

    // A huge clip, valid in every header, is refused from its size before it is read.
    const std::string huge = folder.File("huge.wav");
    WriteWholeFile(huge, WaveBytes({}, 200u << 20, 0));
    ASSERT_EQ(::truncate(huge.c_str(), (200 << 20) + 44), 0);
    EXPECT_FALSE(wave::Load(huge, why));
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;

    // A FIFO in the clip's place has no writer: a reader that waited on it would never end.
    const std::string fifo = folder.File("fifo.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto load = std::async(std::launch::async, [&] {
        std::string fifo_why;
        return wave::Load(fifo, fifo_why).has_value();
    });
    if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waits on a FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
    }
    EXPECT_FALSE(load.get());

    for (const std::string& path :
         {folder.path(), std::string("/dev/zero"), folder.File("missing.wav")}) {
        EXPECT_FALSE(wave::Load(path, why)) << path;
        EXPECT_FALSE(why.empty()) << path;
    }
}

}  // namespace
