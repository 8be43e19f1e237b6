// The game's sounds through the desktop's sound server: one wave file at a time, played from
// memory by a sink of its own, with a clock that says how long it still plays. Clips are read
// and checked off the frame's path, once each.
#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAudioSink;
class QBuffer;

namespace platform {

class SoundPlayer {
  public:
    SoundPlayer();
    ~SoundPlayer();

    // Whether a sound started here has not yet played to its end and was not stopped.
    bool Playing() const;
    // Starts reading and checking the wave file on a thread of its own, so that the frame that
    // first plays it does not wait for the disk. A clip that fails its checks is skipped, with
    // one line on standard error.
    void Prepare(const std::string& file);
    // Stops the sound that plays, then plays the wave file: a clip still being read is skipped
    // this time, and a file never prepared is read here, once.
    void Play(const std::string& file);
    void Stop();

    // A checked clip as the sound output takes it.
    struct Clip {
        QAudioFormat format;
        QByteArray samples;
    };

  private:
    const Clip* Ready(const std::string& file);

    // Each file's clip, or nothing for a file that failed; valid once its future is ready.
    std::map<std::string, std::shared_future<std::optional<Clip>>> clips_;
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QAudioSink> sink_;
    std::chrono::steady_clock::time_point ends_{};
};

}  // namespace platform
