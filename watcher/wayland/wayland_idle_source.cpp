// The Wayland idle source.
#include "watcher/wayland/wayland_idle_source.h"

#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace watcher {

namespace {

// The user data is the WaylandIdleSource given when the listener was added, so each callback
// forwards to it.
void Global(void* data, wl_registry* registry, uint32_t id, const char* interface,
            uint32_t version) {
    static_cast<WaylandIdleSource*>(data)->OnGlobal(registry, id, interface, version);
}
// Removed globals are ignored; bound objects are kept until the source is destroyed.
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

// Both protocols' idle and resume events become the same two happenings, so IdleWatch does not
// know which protocol is in use.
void Idled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->OnIdle();
}
void Resumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->OnResumed();
}
const ext_idle_notification_v1_listener kNotificationListener = {Idled, Resumed};

void KdeIdle(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->OnIdle();
}
void KdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->OnResumed();
}
const org_kde_kwin_idle_timeout_listener kKdeTimeoutListener = {KdeIdle, KdeResumed};

}  // namespace

// Collects the globals in one roundtrip and succeeds only with a seat and at least one idle
// protocol; on each failure the returned-to-nobody unique_ptr destroys the partly built source,
// which also disconnects the display. The descriptor is registered only on success.
std::unique_ptr<WaylandIdleSource> WaylandIdleSource::Connect(SourceLoop& loop, Found& found,
                                                              std::string& name,
                                                              std::string& why_not) {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        found = Found::kNoCompositor;
        why_not = "no Wayland compositor answers";
        return nullptr;
    }
    // Built before the roundtrip because OnGlobal fills its fields during it.
    std::unique_ptr<WaylandIdleSource> source(new WaylandIdleSource(loop, display));
    source->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(source->registry_, &kRegistryListener, source.get());
    // The roundtrip makes the compositor announce every global and runs the OnGlobal calls before
    // it returns.
    if (wl_display_roundtrip(display) < 0) {
        found = Found::kNoCompositor;
        why_not = "the Wayland compositor closed the connection";
        return nullptr;
    }
    if (source->seat_ == nullptr ||
        (source->notifier_ == nullptr && source->kde_idle_ == nullptr)) {
        found = Found::kNoIdleProtocol;
        why_not = source->seat_ == nullptr
                      ? "the Wayland compositor has no seat"
                      : "the Wayland compositor offers neither ext_idle_notifier_v1 nor "
                        "org_kde_kwin_idle";
        return nullptr;
    }
    found = Found::kSource;
    // When both protocols are offered, ext_idle_notifier_v1 is named, matching the choice
    // WatchIdle makes.
    name = source->notifier_ != nullptr ? "ext_idle_notifier_v1" : "org_kde_kwin_idle";
    const int descriptor = wl_display_get_fd(display);
    // The lambda keeps a plain pointer, so the source must outlive the loop's reading of this
    // descriptor.
    loop.WhenReadable(descriptor, [raw = source.get()] { return raw->OnReadable(); });
    return source;
}

void WaylandIdleSource::OnGlobal(wl_registry* registry, uint32_t id, const char* interface,
                                 uint32_t version) {
    (void)version;
    // Only the first seat is bound; every object is bound at version 1 whatever version is
    // offered.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
        seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
        notifier_ = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
        kde_idle_ = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, id, &org_kde_kwin_idle_interface, 1));
    }
}

// Children go before their factories: the notification and timeout first, then notifier, idle
// manager, seat and registry, and the display last.
WaylandIdleSource::~WaylandIdleSource() {
    if (notification_ != nullptr) {
        ext_idle_notification_v1_destroy(notification_);
    }
    if (kde_timeout_ != nullptr) {
        org_kde_kwin_idle_timeout_release(kde_timeout_);
    }
    if (notifier_ != nullptr) {
        ext_idle_notifier_v1_destroy(notifier_);
    }
    if (kde_idle_ != nullptr) {
        org_kde_kwin_idle_destroy(kde_idle_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    // After the connection failed nothing can be sent, so only the disconnect, which frees the
    // display, remains.
    if (!gone_) {
        wl_display_flush(display_);
    }
    wl_display_disconnect(display_);
}

// Creates the notification only once, so later calls keep the first timeout; the wait is sent as
// uint32_t milliseconds, e.g. 5 minutes becomes 300000.
void WaylandIdleSource::WatchIdle(std::chrono::milliseconds wait) {
    const auto timeout = static_cast<uint32_t>(wait.count());
    if (notifier_ != nullptr) {
        if (notification_ == nullptr) {
            notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, timeout, seat_);
            ext_idle_notification_v1_add_listener(notification_, &kNotificationListener, this);
        }
    } else if (kde_timeout_ == nullptr) {
        kde_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, timeout);
        org_kde_kwin_idle_timeout_add_listener(kde_timeout_, &kKdeTimeoutListener, this);
    }
    // Requests stay in the client's buffer until flushed; without this the compositor might not
    // receive them before the loop sleeps.
    wl_display_flush(display_);
}

// Dispatching runs the listeners, which report kIdle or kResumed; false after a failure stops the
// loop from waking again on the closed descriptor.
bool WaylandIdleSource::OnReadable() {
    if (gone_) {
        return false;
    }
    // The descriptor is readable, so this reads without blocking; a closed connection fails.
    if (wl_display_dispatch(display_) < 0) {
        gone_ = true;
        loop_.Report(Happening::kSourceGone);
        return false;
    }
    // Sends any requests the listeners queued while dispatching.
    wl_display_flush(display_);
    return true;
}

}  // namespace watcher
