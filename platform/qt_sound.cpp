// The game's sounds through the desktop's sound server.
#include "platform/qt_sound.h"

#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

#include <cstring>

namespace platform {
namespace {

uint32_t Little32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t Little16(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

// The format and samples of a PCM wave file; false for anything else.
bool ParseWave(const QByteArray& file, QAudioFormat& format, QByteArray& samples) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool have_format = false;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const char* chunk = file.constData() + at;
        const qsizetype size = Little32(chunk + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qsizetype>(size, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            const char* f = file.constData() + body;
            const uint16_t bits = Little16(f + 14);
            if (Little16(f) != 1 || (bits != 8 && bits != 16 && bits != 32)) {
                return false;  // compressed, or a sample size the sink has no format for
            }
            format.setChannelCount(Little16(f + 2));
            format.setSampleRate(static_cast<int>(Little32(f + 4)));
            format.setSampleFormat(bits == 8    ? QAudioFormat::UInt8
                                   : bits == 16 ? QAudioFormat::Int16
                                                : QAudioFormat::Int32);
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && have_format) {
            samples = file.mid(body, available);
            return format.isValid() && !samples.isEmpty();
        }
        at = body + size + (size & 1);
    }
    return false;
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

const SoundPlayer::Clip* SoundPlayer::Load(const std::string& file) {
    auto found = clips_.find(file);
    if (found == clips_.end()) {
        Clip clip;
        QFile wave(QString::fromStdString(file));
        if (!wave.open(QIODevice::ReadOnly) ||
            !ParseWave(wave.readAll(), clip.format, clip.samples)) {
            clip.samples.clear();
        }
        found = clips_.emplace(file, std::move(clip)).first;
    }
    return found->second.samples.isEmpty() ? nullptr : &found->second;
}

void SoundPlayer::Play(const std::string& file) {
    Stop();
    const Clip* clip = Load(file);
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
