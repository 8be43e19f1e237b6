// The idle watcher's wiring: the wait from the command line or the settings file, one watcher
// per session, the first idle source the session offers, and the saver as a child process.
#include "app/watch_main.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "settings/settings_file.h"
#include "settings/watch_setting.h"
#include "watcher/dbus/mutter_idle_source.h"
#include "watcher/dbus/session_inhibit.h"
#include "watcher/idle_watch.h"
#include "watcher/posix/saver_process.h"
#include "watcher/posix/watch_lock.h"
#include "watcher/posix/watch_signals.h"
#include "watcher/qt/qt_event_wait.h"
#include "watcher/watch_command.h"
#include "watcher/wayland/wayland_idle_source.h"
#include "watcher/x11/x11_idle_source.h"

namespace app {

namespace {

// Every message of the watcher goes through here, including those of IdleWatch, which is handed
// this function below.
void Say(const std::string& line) {
    std::fprintf(stderr, "Grindle: %s\n", line.c_str());
}

// The Wayland idle protocols leave out idle periods while an inhibitor is held.
class CompositorHonoursInhibitors : public watcher::InhibitCheck {
  public:
    // Chosen only when the Wayland source is the one in use, so it adds no second check to what
    // the compositor already does.
    bool Inhibited() override { return false; }
};

// Inhibited when any of the checks says so.
class AnyInhibit : public watcher::InhibitCheck {
  public:
    explicit AnyInhibit(std::vector<watcher::InhibitCheck*> checks) : checks_(std::move(checks)) {}
    // Stops at the first check that reports an inhibit; an empty list is never inhibited.
    bool Inhibited() override {
        for (watcher::InhibitCheck* check : checks_) {
            if (check->Inhibited()) {
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<watcher::InhibitCheck*> checks_;
};

// An empty value counts as unset, so WAYLAND_DISPLAY="" never starts a Wayland attempt.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The stored [watch] minutes, empty when the file or the key is missing.
std::string StoredWatchMinutes() {
    platform::PosixPlatform files;
    const config::SettingsFile settings(files);
    std::string text;
    settings.ReadSetting(config::kWatchSection, config::kWatchMinutesKey, text,
                         settings.SettingsFilePath());
    return text;
}

}  // namespace

int WatchMain(int argc, char** argv) {
    // argv + 2 skips the program's path and "--watch": "Grindle --watch 300" hands on {"300"}.
    const watcher::WatchRequest request =
        watcher::UnderstandWatchArguments(std::vector<std::string>(argv + 2, argv + argc));
    if (!request.error.empty()) {
        std::fprintf(stderr, "%s\n", request.error.c_str());
        return 2;
    }
    // The settings file is read only when the command line gave no seconds; an empty optional
    // means the watcher is off.
    const std::optional<std::chrono::milliseconds> wait =
        watcher::ChooseWait(request, request.seconds ? "" : StoredWatchMinutes());
    if (!wait) {
        Say("the idle watcher is off in the settings ([watch] minutes=off): not watching.");
        return 0;
    }

    // Before any thread starts: every thread keeps the signals blocked for the event loop.
    const int signal_source = watcher::CatchWatchSignals();
    // A negative descriptor means the signals could not be caught, and nothing could end the
    // watcher or notice the saver's end.
    if (signal_source < 0) {
        Say("the idle watcher cannot receive signals here: not watching.");
        return 1;
    }
    watcher::WatchLock lock;
    // Standing down when another holder exists comes before any Qt object is made, so that exit
    // builds nothing.
    switch (lock.Take(platform::RunMarkerFolder(platform::ProcessEnvironment, "/tmp"))) {
        case watcher::WatchLock::Outcome::kHeldByAnother:
            Say("another idle watcher runs in this session already: this one stands down.");
            return 0;
        case watcher::WatchLock::Outcome::kNoPlace:
            Say("no private runtime folder for the watcher's lock: watching without it.");
            break;
        case watcher::WatchLock::Outcome::kTaken:
            break;
    }

    QCoreApplication application(argc, argv);
    watcher::QtEventWait events;
    watcher::SpawnedSaver saver(watcher::RunningProgramPath());
    // Each signal tries to reap the spawned saver; only when it has ended is kSaverEnded reported
    // to the watch.
    events.WatchSignals(signal_source, [&events, &saver] {
        if (saver.Reap()) {
            events.Report(watcher::Happening::kSaverEnded);
        }
    });

    // The first idle source the session offers.
    std::unique_ptr<watcher::WaylandIdleSource> wayland;
    std::unique_ptr<watcher::MutterIdleSource> mutter;
    std::unique_ptr<watcher::X11IdleSource> x11;
    watcher::IdleSource* source = nullptr;
    std::string source_name;
    std::vector<std::string> reasons;
    bool compositor = false;
    if (EnvironmentSet("WAYLAND_DISPLAY")) {
        watcher::WaylandIdleSource::Found found;
        std::string why_not;
        wayland = watcher::WaylandIdleSource::Connect(events, found, source_name, why_not);
        // True whenever a compositor answered, even without an idle protocol: that keeps the X11
        // source from being tried below.
        compositor = found != watcher::WaylandIdleSource::Found::kNoCompositor;
        if (wayland) {
            source = wayland.get();
        } else {
            reasons.push_back(why_not);
        }
    }
    // An X display is asked only outside a Wayland session: there it sees only its own clients'
    // input.
    if (source == nullptr && !compositor && EnvironmentSet("DISPLAY")) {
        watcher::X11IdleSource::Found found;
        std::string why_not;
        // Connected before Mutter is tried, so that a running X screen-saver daemon makes this
        // watcher stand down in any case; the connection is kept for the fallback and for its
        // inhibit check.
        x11 = watcher::X11IdleSource::Connect(events, found, why_not);
        if (found == watcher::X11IdleSource::Found::kOtherSaverRuns) {
            Say(why_not + ": the idle watcher stands down.");
            return 0;
        }
        if (!x11) {
            reasons.push_back(why_not);
        }
    }
    const bool bus = watcher::SessionBusAddressKnown();
    // GNOME's IdleMonitor on the session bus is preferred over the X11 extension when both are
    // there.
    if (source == nullptr && bus) {
        mutter = watcher::MutterIdleSource::Connect(events);
        if (mutter) {
            source = mutter.get();
            source_name = "org.gnome.Mutter.IdleMonitor";
            // The X connection stays open (unused): the event loop watches its descriptor.
        }
    }
    // The X11 source is the last fallback, used only when neither Wayland nor Mutter gave one.
    if (source == nullptr && x11) {
        source = x11.get();
        source_name = "MIT-SCREEN-SAVER";
    }
    if (source == nullptr) {
        // With no display of either kind there are no reasons worth listing; otherwise each
        // collected reason is joined with "; ", so reasons "a" and "b" read "a; b".
        if (!compositor && !x11 && !EnvironmentSet("DISPLAY")) {
            Say("no Wayland compositor and no X display to watch: the idle watcher cannot run "
                "here.");
        } else {
            std::string why;
            for (const std::string& reason : reasons) {
                why += (why.empty() ? "" : "; ") + reason;
            }
            Say("no idle source here (" + why +
                (bus ? ", and no GNOME IdleMonitor on the session bus" : "") +
                "): nothing can start the saver on idle.");
        }
        return 1;
    }

    CompositorHonoursInhibitors no_check;
    watcher::GnomeSessionInhibit gnome_inhibit;
    watcher::ScreenSaverServiceInhibit service_inhibit;
    std::vector<watcher::InhibitCheck*> x11_checks = {x11.get()};
    // The ScreenSaver service on the session bus is asked only when a bus address is known.
    if (bus) {
        x11_checks.push_back(&service_inhibit);
    }
    AnyInhibit x11_inhibit(x11_checks);
    // The inhibit check follows the chosen source: none for Wayland, the GNOME session for Mutter,
    // otherwise the X11 connection plus the service when there is a bus.
    watcher::InhibitCheck& inhibit = wayland  ? static_cast<watcher::InhibitCheck&>(no_check)
                                     : mutter ? static_cast<watcher::InhibitCheck&>(gnome_inhibit)
                                              : static_cast<watcher::InhibitCheck&>(x11_inhibit);

    // Whole seconds, truncated: a wait of 90500 ms is shown as 90 s.
    Say("watching for idle through " + source_name + "; the saver starts after " +
        std::to_string(wait->count() / 1000) + " s without input.");
    watcher::IdleWatch watch(*source, inhibit, saver, events, Say, *wait);
    // The value that Run returns becomes the process's exit status, as watch_main.h lists it.
    return watch.Run();
}

}  // namespace app
