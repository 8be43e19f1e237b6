// The game's sounds through the desktop's sound server: one wave file at a time, played from
// memory by a sink of its own, with a clock that says how long it still plays.
#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <chrono>
#include <map>
#include <memory>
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
    // Stops the sound that plays, then plays the wave file (read once; a file that cannot be
    // read plays nothing).
    void Play(const std::string& file);
    void Stop();

  private:
    struct Clip {
        QAudioFormat format;
        QByteArray samples;
    };
    const Clip* Load(const std::string& file);

    std::map<std::string, Clip> clips_;
    std::unique_ptr<QBuffer> source_;
    std::unique_ptr<QAudioSink> sink_;
    std::chrono::steady_clock::time_point ends_{};
};

}  // namespace platform
