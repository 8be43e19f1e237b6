// The desktop's idle time from a Wayland compositor, on a connection of its own:
// ext_idle_notifier_v1 where offered, else org_kde_kwin_idle. The compositor honours idle
// inhibitors itself: it reports no idle period while one is held.
#pragma once

#include <memory>
#include <string>

#include "watcher/idle_watch.h"
#include "watcher/source_loop.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace watcher {

class WaylandIdleSource : public IdleSource {
  public:
    enum class Found { kSource, kNoCompositor, kNoIdleProtocol };
    // Connects to the session's compositor ($WAYLAND_DISPLAY). `name` tells which protocol is
    // used; `why_not` why there is no source otherwise.
    static std::unique_ptr<WaylandIdleSource> Connect(SourceLoop& loop, Found& found,
                                                      std::string& name, std::string& why_not);
    ~WaylandIdleSource() override;

    void WatchIdle(std::chrono::milliseconds wait) override;
    void WatchResume() override {}  // the compositor reports the user's return unasked

    // For the protocols' listeners.
    void OnIdle() { loop_.Report(Happening::kIdle); }
    void OnResumed() { loop_.Report(Happening::kResumed); }
    void OnGlobal(wl_registry* registry, uint32_t id, const char* interface, uint32_t version);

  private:
    WaylandIdleSource(SourceLoop& loop, wl_display* display) : loop_(loop), display_(display) {}
    bool OnReadable();

    SourceLoop& loop_;
    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle* kde_idle_ = nullptr;
    org_kde_kwin_idle_timeout* kde_timeout_ = nullptr;
    bool gone_ = false;
};

}  // namespace watcher
