// Fuzz target for the sound clips' reader: any bytes are read without harm, and a clip that
// comes back is one a sound card plays: its rate, channels and sample size within the bounds,
// its samples whole frames taken from the input, none of it larger than the input.
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "platform/qt/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace wave = platform::wave;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto clip = wave::Decode(input, why);
    if (!clip) {
        if (why.empty()) {
            FuzzFailure("a clip was refused without a reason", size);
        }
        return 0;
    }
    if (clip->sample_rate < wave::kMinSampleRate || clip->sample_rate > wave::kMaxSampleRate ||
        clip->channels < 1 || clip->channels > wave::kMaxChannels ||
        (clip->bits != 8 && clip->bits != 16)) {
        FuzzFailure("a clip beyond what a sound card plays came back", size);
    }
    const size_t frame = clip->channels * clip->bits / 8u;
    if (clip->samples.empty() || clip->samples.size() % frame != 0) {
        FuzzFailure("the samples are not whole frames", size);
    }
    if (clip->samples.size() > size || input.find(clip->samples) == std::string_view::npos) {
        FuzzFailure("the samples are not the input's own bytes", size);
    }
    return 0;
}
