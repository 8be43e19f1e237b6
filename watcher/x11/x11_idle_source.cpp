// The X11 idle source.
#include "watcher/x11/x11_idle_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace watcher {

namespace {

// Input within this much of the last known input is the same input seen twice (the server
// counts in milliseconds, the questions take time).
constexpr std::chrono::milliseconds kInputTolerance{250};
// The shortest sleep between two questions.
constexpr std::chrono::milliseconds kShortestCheck{50};

int ConnectionLost(Display*) {
    // Reached only when the server vanished in the middle of a question (the descriptor is
    // looked at before each one): Xlib ends the process after this in any case.
    std::fputs("Grindle: the X display went away: stopping.\n", stderr);
    std::exit(1);
}

// Whether `window` carries the property `name`.
bool HasProperty(Display* display, ::Window window, Atom name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, name, 0, 64, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return status == Success && type != None;
}

// Whether a saver daemon of another program owns this display: XScreenSaver marks a window of
// its own, a child of the root window, with its version (and older daemons the root itself).
bool OtherSaverRuns(Display* display) {
    const Atom version = XInternAtom(display, "_SCREENSAVER_VERSION", True);
    if (version == None) {
        return false;
    }
    const ::Window root = DefaultRootWindow(display);
    if (HasProperty(display, root, version)) {
        return true;
    }
    ::Window root_again = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_again, &parent, &children, &count) == 0) {
        return false;
    }
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = HasProperty(display, children[i], version);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

std::unique_ptr<X11IdleSource> X11IdleSource::Connect(SourceLoop& loop, Found& found,
                                                      std::string& why_not) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        found = Found::kNoDisplay;
        why_not = "no X display answers";
        return nullptr;
    }
    XSetIOErrorHandler(ConnectionLost);
    std::unique_ptr<X11IdleSource> source(new X11IdleSource(loop, display));
    if (OtherSaverRuns(display)) {
        found = Found::kOtherSaverRuns;
        why_not = "an XScreenSaver daemon runs on this display and starts the screen saver";
        return nullptr;
    }
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        found = Found::kNoExtension;
        why_not = "the X server has no MIT-SCREEN-SAVER extension";
        return nullptr;
    }
    found = Found::kSource;
    loop.WhenReadable(ConnectionNumber(display),
                      [raw = source.get()] { return raw->OnReadable(); });
    return source;
}

X11IdleSource::~X11IdleSource() {
    if (!gone_) {
        XCloseDisplay(display_);
    }
}

bool X11IdleSource::ConnectionOpen() {
    if (gone_) {
        return false;
    }
    char byte = 0;
    const ssize_t peeked = ::recv(ConnectionNumber(display_), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        gone_ = true;
        loop_.Report(Happening::kSourceGone);
        return false;
    }
    return true;
}

bool X11IdleSource::OnReadable() {
    if (!ConnectionOpen()) {
        return false;
    }
    while (XPending(display_) > 0) {  // nothing is asked for; drop what comes
        XEvent event;
        XNextEvent(display_, &event);
    }
    return true;
}

void X11IdleSource::WatchIdle(std::chrono::milliseconds wait) {
    wait_ = wait;
    watching_ = true;
    Check();
}

void X11IdleSource::WatchResume() {
    if (!resume_wanted_) {
        resume_wanted_ = true;
        Check();
    }
}

bool X11IdleSource::Inhibited() {
    if (!ConnectionOpen()) {
        return false;
    }
    XScreenSaverInfo info{};
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info);
    return info.state == ScreenSaverDisabled;
}

void X11IdleSource::Check() {
    if (!watching_ || !ConnectionOpen()) {
        return;
    }
    XScreenSaverInfo info{};
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info);
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::milliseconds idle(info.idle);
    const auto last_input = now - idle;
    if (last_input_ && last_input > *last_input_ + kInputTolerance) {
        idle_reported_ = false;  // input came: a new idle period begins
        if (resume_wanted_) {
            resume_wanted_ = false;
            loop_.Report(Happening::kResumed);
        }
    }
    last_input_ = last_input;
    if (!idle_reported_ && idle >= wait_) {
        idle_reported_ = true;
        loop_.Report(Happening::kIdle);
    }
    // Sleep until the wait could have passed; while idle, until the user's return matters.
    std::chrono::milliseconds next = wait_;
    if (!idle_reported_) {
        next = std::max(wait_ - idle, kShortestCheck);
    } else if (resume_wanted_) {
        next = std::clamp(wait_ / 4, kQuickestResumeCheck, kSlowestResumeCheck);
    }
    loop_.After(next, [this] { Check(); });
}

}  // namespace watcher
