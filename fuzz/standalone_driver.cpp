// Runs a fuzz target without libFuzzer: replays every seed file, then feeds it mutations of the
// seeds for a given time. When a property breaks, the input is saved before the program stops.
//   fuzz_NAME [--seconds N] [--seed S] [--crash FILE] SEED_FILE_OR_FOLDER...
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The input being run and where to save it, for the handlers below.
const std::string* g_current = nullptr;
char g_crash_path[4096] = "fuzz-crash-input";

// This runs from signal handlers and the sanitizer's death callback, so it uses only open, write
// and close.
void SaveCurrentInput() {
    if (g_current == nullptr) {
        return;
    }
    // O_TRUNC makes each failure replace the previously saved input.
    int fd = ::open(g_crash_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, g_current->data(), g_current->size());
        (void)ignored;
        ::close(fd);
    }
    // sizeof note - 1 leaves out the terminating NUL.
    const char note[] = "fuzz: the failing input is saved in the --crash file\n";
    ssize_t ignored = ::write(2, note, sizeof note - 1);
    (void)ignored;
}

// Restoring the default action and raising again lets the process still end by the original
// signal, after the input is saved.
void OnFatalSignal(int signal) {
    SaveCurrentInput();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// g_current is set only for the length of the call, so a crash outside a run saves nothing.
void Run(const std::string& input) {
    g_current = &input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    g_current = nullptr;
}

std::vector<std::string> ReadSeeds(const std::vector<std::string>& paths) {
    std::vector<std::string> seeds;
    auto add = [&](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const std::string& path : paths) {
        // A folder is read one level deep, and only its regular files are taken.
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());  // the same order on every machine
            for (const auto& file : files) {
                add(file);
            }
        } else {
            add(path);
        }
    }
    return seeds;
}

// One random change of the kinds that find faults in parsers: bits, bytes, the format's own
// punctuation, large numbers, cuts, copies and splices of another seed.
void Mutate(std::string& input, const std::vector<std::string>& seeds, std::mt19937_64& random) {
    // pick(0) returns 0, so an empty bound never takes a modulo by zero; pick(5) gives 0..4.
    auto pick = [&](size_t bound) { return bound == 0 ? size_t{0} : random() % bound; };
    using namespace std::string_view_literals;
    static const std::string_view kTokens[] = {"\r"sv, "\n"sv, "\r\n"sv, "\r\r\n"sv,
                                               "["sv,  "]"sv,  "="sv,    "\""sv,
                                               "'"sv,  " "sv,  "\t"sv,   "\0"sv};
    switch (random() % 8) {
        case 0:
            if (!input.empty()) {
                // This flips one random bit of one byte.
                input[pick(input.size())] ^= static_cast<char>(1u << pick(8));
            }
            break;
        case 1:
            if (!input.empty()) {
                input[pick(input.size())] = static_cast<char>(random());
            }
            break;
        case 2:
            // The position can equal the size, so a token can be appended at the end. "\0"sv is
            // one NUL byte.
            input.insert(pick(input.size() + 1), kTokens[pick(std::size(kTokens))]);
            break;
        case 3: {  // overwrite four bytes with a boundary number (sizes and offsets in headers)
            static const uint32_t kNumbers[] = {
                0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 16384, 16385, 4096, 65535, 40, 12};
            if (input.size() >= 4) {
                uint32_t n = kNumbers[pick(std::size(kNumbers))];
                // at is at most size - 4, so all four bytes fit. They are written low byte first:
                // 0x80000000 becomes 00 00 00 80.
                size_t at = pick(input.size() - 3);
                for (int i = 0; i < 4; ++i) {
                    input[at + static_cast<size_t>(i)] = static_cast<char>(n >> (8 * i));
                }
            }
            break;
        }
        case 4:
            if (!input.empty()) {
                size_t at = pick(input.size());
                // This erases 1 to 16 bytes and never runs past the end: with at = size - 1,
                // exactly 1 byte is erased.
                input.erase(at, 1 + pick(std::min<size_t>(input.size() - at, 16)));
            }
            break;
        case 5:
            if (!input.empty()) {
                size_t at = pick(input.size());
                // substr stops at the end, so the copied chunk can be shorter than the length
                // asked for.
                std::string chunk = input.substr(at, 1 + pick(32));
                input.insert(pick(input.size() + 1), chunk);
            }
            break;
        case 6: {
            // seeds is never empty here because main returns earlier when it is. Taking a substr
            // at other.size() gives an empty splice.
            const std::string& other = seeds[pick(seeds.size())];
            size_t at = pick(other.size() + 1);
            input.insert(pick(input.size() + 1), other.substr(at, pick(64) + 1));
            break;
        }
        default:
            // This cuts the input to a random length from 0 to its full size.
            input.resize(pick(input.size() + 1));
            break;
    }
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: fuzz_NAME [--seconds N] [--seed S] [--crash FILE] SEED_FILE_OR_FOLDER...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    uint64_t seed = 1;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--seconds" || arg == "--seed" || arg == "--crash") && i + 1 < argc) {
            const char* value = argv[++i];
            if (arg == "--seconds") {
                // The value is not checked: text that is not a number gives 0 seconds, so only the
                // seeds are replayed.
                seconds = std::strtod(value, nullptr);
            } else if (arg == "--seed") {
                seed = std::strtoull(value, nullptr, 10);
            } else {
                std::snprintf(g_crash_path, sizeof g_crash_path, "%s", value);
            }
        } else if (arg.rfind("--", 0) == 0) {
            return Usage();
        } else {
            paths.push_back(arg);
        }
    }
    std::vector<std::string> seeds = ReadSeeds(paths);
    if (seeds.empty()) {
        std::fprintf(stderr, "fuzz: no seed inputs found\n");
        return Usage();
    }
    // The handlers are installed after the seeds are read and before the first run.
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        ::signal(signal, OnFatalSignal);
    }
    if (__sanitizer_set_death_callback != nullptr) {
        __sanitizer_set_death_callback(SaveCurrentInput);
    }

    // Every seed runs once unchanged, in the order ReadSeeds returned them.
    for (const std::string& input : seeds) {
        Run(input);
    }
    std::mt19937_64 random(seed);
    // The deadline is checked only between batches of 64, so a run can pass it by up to one batch.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    std::string input;
    while (std::chrono::steady_clock::now() < end) {
        for (int batch = 0; batch < 64; ++batch, ++runs) {
            // Each input starts as a fresh copy of a seed and gets 1 to 8 mutations, so changes do
            // not build up across runs.
            input = seeds[random() % seeds.size()];
            const int changes = 1 + static_cast<int>(random() % 8);
            for (int c = 0; c < changes; ++c) {
                Mutate(input, seeds, random);
            }
            // The cap keeps repeated splices and copies from growing an input past 65536 bytes.
            if (input.size() > 65536) {
                input.resize(65536);
            }
            Run(input);
        }
    }
    // This is reached only when no run aborted. runs counts the mutated inputs only, not the
    // seeds.
    std::printf(
        "fuzz: %zu seeds replayed, %ld mutated inputs in %.0f s (seed %llu), no property "
        "broken\n",
        seeds.size(), runs, seconds, static_cast<unsigned long long>(seed));
    return 0;
}
