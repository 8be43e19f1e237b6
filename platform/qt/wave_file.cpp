// Reader of the game's sound clips.
#include "platform/qt/wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::wave {
namespace {

// Reads four bytes as a little-endian number. The top byte is widened to uint32_t before its
// shift, because an int shifted by 24 cannot hold a byte of 0x80 or more. Example: the bytes 44 AC
// 00 00 give 0xAC44, which is 44100.
uint32_t Little32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t Little16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// Checks a "fmt " chunk's body and fills the clip's format from it; the reason when it fails.
bool ReadFormat(std::string_view body, Clip& clip, std::string& why) {
    // The first 16 bytes hold the tag, channels, rate, byte rate, block align and bits, at offsets
    // 0, 2, 4, 8, 12 and 14. Any bytes after them are ignored.
    if (body.size() < 16) {
        why = "its format chunk is too short";
        return false;
    }
    const char* f = body.data();
    const uint16_t tag = Little16(f);
    clip.channels = Little16(f + 2);
    clip.sample_rate = Little32(f + 4);
    const uint32_t byte_rate = Little32(f + 8);
    const uint16_t block_align = Little16(f + 12);
    clip.bits = Little16(f + 14);
    if (tag != 1) {
        why = "it is not plain PCM";
    } else if (clip.channels < 1 || clip.channels > kMaxChannels) {
        why = "it has " + std::to_string(clip.channels) + " channels, not 1 or 2";
    } else if (clip.bits != 8 && clip.bits != 16) {
        why = "it has " + std::to_string(clip.bits) + " bits a sample, not 8 or 16";
    } else if (clip.sample_rate < kMinSampleRate || clip.sample_rate > kMaxSampleRate) {
        why = "its sample rate of " + std::to_string(clip.sample_rate) + " Hz is outside " +
              std::to_string(kMinSampleRate) + "-" + std::to_string(kMaxSampleRate) + " Hz";
    } else if (block_align != clip.channels * clip.bits / 8 ||
               byte_rate != clip.sample_rate * block_align) {
        // The two derived fields must agree with the rest. Stereo 16-bit at 44100 Hz needs a block
        // align of 2 × 16 / 8 = 4 and a byte rate of 44100 × 4 = 176400.
        why = "its frame size or byte rate does not match its format";
    } else {
        return true;
    }
    return false;
}

}  // namespace

std::optional<Clip> Decode(std::string_view file, std::string& why) {
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
        why = "it is not a wave file";
        return std::nullopt;
    }
    // The size is checked here as well, for bytes handed to Decode directly rather than through
    // Load.
    if (static_cast<int64_t>(file.size()) > kMaxFileBytes) {
        why = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    Clip clip;
    bool have_format = false;
    size_t at = 12;
    // At least a chunk header of eight bytes must remain. at never passes file.size(), so the
    // subtraction cannot wrap.
    while (file.size() - at >= 8) {
        const std::string_view id = file.substr(at, 4);
        const uint64_t size = Little32(file.data() + at + 4);
        const size_t body = at + 8;
        // The size is compared against what remains after the header, not added to body, so a size
        // near 4 GiB cannot overflow the sum.
        if (size > file.size() - body) {
            why = "its " + std::string(id) + " chunk runs past the end of the file";
            return std::nullopt;
        }
        const std::string_view content = file.substr(body, size);
        if (id == "fmt ") {
            if (!ReadFormat(content, clip, why)) {
                return std::nullopt;
            }
            have_format = true;
        } else if (id == "data") {
            if (!have_format) {
                why = "its samples come before their format";
                return std::nullopt;
            }
            // ReadFormat has passed by now, so frame is 1, 2 or 4 bytes and never zero.
            const size_t frame = clip.channels * clip.bits / 8u;
            if (content.empty() || content.size() % frame != 0) {
                why = "its samples are not whole frames";
                return std::nullopt;
            }
            clip.samples.assign(content);
            // The first data chunk ends the walk, and chunks after it are never looked at.
            return clip;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body puts the next header 6 bytes
        // on.
        at = body + size + (size & 1);
        if (at > file.size()) {
            break;  // the pad byte of the last chunk is missing: nothing follows anyway
        }
    }
    why = "it has no samples";
    return std::nullopt;
}

std::optional<Clip> Load(const std::string& path, std::string& why) {
    // Non-blocking, so that a FIFO in the clip's place cannot hold the game up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // why gets the system's own message for the failure, such as a file that does not exist.
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<Clip> clip;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    } else if (info.st_size > kMaxFileBytes) {
        why = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    } else {
        std::string bytes(static_cast<size_t>(info.st_size), '\0');
        size_t done = 0;
        while (done < bytes.size()) {
            // A read interrupted by a signal is retried. End of file or any other error stops the
            // loop, keeping what was read so far.
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += static_cast<size_t>(got);
        }
        bytes.resize(done);  // a file that shrank while it was read is judged by what was read
        clip = Decode(bytes, why);
    }
    ::close(fd);
    // Every path closes the descriptor first. clip stays empty, with why set, whenever a check
    // failed.
    return clip;
}

}  // namespace platform::wave
