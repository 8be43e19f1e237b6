// The visibility watch's connection, read when Qt's event loop finds it readable.
#include "platform/qt/sight_follower.h"

#include "platform/x11/visibility_watch.h"

namespace platform {

// Null when no watch can be made; the starting state is read here, so changed_ is not called for
// it and runs only on later transitions.
std::unique_ptr<SightFollower> SightFollower::Make(const char* display_name, uint32_t window,
                                                   bool follow_mapping,
                                                   std::function<void(bool seen)> changed) {
    std::unique_ptr<VisibilityWatch> watch =
        VisibilityWatch::Make(display_name, window, follow_mapping);
    if (!watch) {
        return nullptr;
    }
    auto follower =
        std::unique_ptr<SightFollower>(new SightFollower(std::move(watch), std::move(changed)));
    follower->seen_ = follower->watch_->Seen();
    return follower;
}

SightFollower::SightFollower(std::unique_ptr<VisibilityWatch> watch,
                             std::function<void(bool seen)> changed)
    : watch_(std::move(watch)),
      changed_(std::move(changed)),
      notifier_(watch_->FileDescriptor(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
        // Follow still runs after a failed read, so the last state read is reported.
        if (!watch_->ReadEvents()) {
            notifier_.setEnabled(false);  // the server has gone: its socket stays readable
        }
        Follow();
    });
}

SightFollower::~SightFollower() = default;

// Reads the watch itself instead of waiting for the notifier, so a change it already holds is
// reported through changed_ before the answer.
bool SightFollower::Seen() {
    Follow();
    return seen_;
}

void SightFollower::Follow() {
    const bool seen = watch_->Seen();
    // changed_ runs only on a transition, never for a repeated state.
    if (seen != seen_) {
        seen_ = seen;
        changed_(seen);
    }
}

}  // namespace platform
