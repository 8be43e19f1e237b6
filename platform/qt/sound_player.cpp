// The game's sounds through the desktop's sound server.
#include "platform/qt/sound_player.h"

#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cstdio>

#include "platform/qt/wave_file.h"

namespace platform {
namespace {

// Reads and checks a clip; says on standard error why one is skipped.
std::optional<SoundPlayer::Clip> LoadClip(const std::string& file) {
    std::string why;
    std::optional<wave::Clip> wave = wave::Load(file, why);
    if (!wave) {
        std::fprintf(stderr, "grindle: sound %s skipped: %s\n", file.c_str(), why.c_str());
        return std::nullopt;
    }
    SoundPlayer::Clip clip;
    clip.format.setChannelCount(wave->channels);
    clip.format.setSampleRate(static_cast<int>(wave->sample_rate));
    clip.format.setSampleFormat(wave->bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    clip.samples = QByteArray(wave->samples.data(), static_cast<qsizetype>(wave->samples.size()));
    return clip;
}

}  // namespace

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() {
    Stop();
}

bool SoundPlayer::Playing() const {
    // The clock, not the sink's state: the server reports the end late, and a sink that never
    // got going must not hold back the next sound for good.
    return sink_ != nullptr && std::chrono::steady_clock::now() < ends_;
}

void SoundPlayer::Prepare(const std::string& file) {
    if (clips_.find(file) == clips_.end()) {
        clips_.emplace(file, std::async(std::launch::async, LoadClip, file).share());
    }
}

const SoundPlayer::Clip* SoundPlayer::Ready(const std::string& file) {
    auto found = clips_.find(file);
    if (found == clips_.end()) {
        std::promise<std::optional<Clip>> read_here;
        read_here.set_value(LoadClip(file));
        found = clips_.emplace(file, read_here.get_future().share()).first;
    }
    const auto& clip = found->second;
    if (clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready || !clip.get()) {
        return nullptr;
    }
    return &*clip.get();
}

void SoundPlayer::Play(const std::string& file) {
    Stop();
    const Clip* clip = Ready(file);
    if (clip == nullptr) {
        return;
    }
    // A fresh sink for every sound, with room for all of it: the whole clip goes to the server
    // at once, so a busy frame loop can neither starve it nor leave it stuck half-way.
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), clip->format);
    sink_->setBufferSize(clip->samples.size());
    source_ = std::make_unique<QBuffer>();
    source_->setData(clip->samples);
    source_->open(QIODevice::ReadOnly);
    sink_->start(source_.get());
    ends_ = std::chrono::steady_clock::now() +
            std::chrono::microseconds(clip->format.durationForBytes(clip->samples.size()));
}

void SoundPlayer::Stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    source_.reset();
}

}  // namespace platform
