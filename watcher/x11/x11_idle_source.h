// The desktop's idle time from an X server's MIT-SCREEN-SAVER extension, asked only when the
// wait could have passed (no polling faster than the wait needs), and whether the server's
// own screen saver was turned off (ScreenSaverDisabled), which the watcher honours as an
// inhibitor.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "watcher/idle_watch.h"
#include "watcher/source_loop.h"

struct _XDisplay;

namespace watcher {

class X11IdleSource : public IdleSource, public InhibitCheck {
  public:
    enum class Found { kSource, kNoDisplay, kNoExtension, kOtherSaverRuns };
    // Connects to the X server of $DISPLAY.
    static std::unique_ptr<X11IdleSource> Connect(SourceLoop& loop, Found& found,
                                                  std::string& why_not);
    ~X11IdleSource() override;

    void WatchIdle(std::chrono::milliseconds wait) override;
    void WatchResume() override;
    bool Inhibited() override;

    // How often the user's return is looked for while the saver runs or an inhibitor holds it
    // back (the server tells of no input by itself): a quarter of the wait, within these
    // bounds. The saver ends at input on X11 by itself; this is for the inhibited idle time.
    static constexpr std::chrono::milliseconds kQuickestResumeCheck{500};
    static constexpr std::chrono::milliseconds kSlowestResumeCheck{5000};

  private:
    X11IdleSource(SourceLoop& loop, _XDisplay* display) : loop_(loop), display_(display) {}
    bool ConnectionOpen();
    bool OnReadable();
    void Check();

    SourceLoop& loop_;
    _XDisplay* display_;
    std::chrono::milliseconds wait_{0};
    bool watching_ = false;
    bool idle_reported_ = false;  // kIdle was reported for this idle period
    bool resume_wanted_ = false;
    bool gone_ = false;
    // When the last input came, by this process's clock, as of the last question.
    std::optional<std::chrono::steady_clock::time_point> last_input_;
};

}  // namespace watcher
