// Whether an X window can be seen, followed from Qt's event loop: the watch's connection wakes
// the loop when its events arrive, so a window that can be seen again gets its frame at once.
#pragma once

#include <QSocketNotifier>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class VisibilityWatch;

class SightFollower {
  public:
    // Follows `window` on the X server `display_name`; `follow_mapping` for a window another
    // program maps and unmaps. `changed` hears every change, with whether it can be seen now.
    // Nothing when the server cannot be reached.
    static std::unique_ptr<SightFollower> Make(const char* display_name, uint32_t window,
                                               bool follow_mapping,
                                               std::function<void(bool seen)> changed);
    ~SightFollower();

    // Whether the window can be seen now; cheap enough to ask every frame.
    bool Seen();

  private:
    SightFollower(std::unique_ptr<VisibilityWatch> watch, std::function<void(bool seen)> changed);
    void Follow();

    std::unique_ptr<VisibilityWatch> watch_;
    std::function<void(bool seen)> changed_;
    QSocketNotifier notifier_;
    bool seen_ = true;
};

}  // namespace platform
