// The sound output.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // The number of audio outputs.
    virtual int32_t SoundDeviceCount() = 0;
    // Reads and checks a sound file ahead of its first play, away from the frames; where the
    // system reads the file as it plays it, there is nothing to do.
    virtual void PrepareClip(const std::string& /*file*/) {}
    // Plays a sound file without waiting for its end; with `interrupt` false, nothing happens
    // while another sound plays.
    virtual void PlayClip(const std::string& file, bool interrupt) = 0;
    // Stops the sound that plays.
    virtual void StopClip() = 0;
};

}  // namespace platform
