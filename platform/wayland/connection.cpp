// The compositor's globals and the reading of its events.
#include "platform/wayland/connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// The registry listener's data is the Connection that Open registered, so each global goes to
// Announce.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    static_cast<Connection*>(data)->Announce(registry, name, interface, version);
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    static_cast<Connection*>(data)->Withdraw(name);
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t transform) {
    static_cast<Output*>(data)->transform = transform;
}

// Only the mode flagged current sets the size; the other modes an output lists are ignored.
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        static_cast<Output*>(data)->width = width;
        static_cast<Output*>(data)->height = height;
    }
}

// A factor below 1 is kept as 1, so LogicalSize never divides by zero.
void OnScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->scale = std::max(factor, 1);
}

// Described calls on_output_ready only on the first done. Later done events, after a mode or scale
// change, update the fields without a callback.
void OnDone(void* data, wl_output*) {
    Output& output = *static_cast<Output*>(data);
    output.connection->Described(output);
}

// The last two slots, the name and description events of version 4, are null. Outputs are bound at
// no more than version 3, so those events never come.
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr};

// Each ping is answered with its own serial; the pong goes out with the next flush.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener kWmBaseListener = {OnPing};

// The seat's devices come once, just after it is bound: they are kept for the window.
void OnCapabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<Connection*>(data)->SeatCapabilities(capabilities);
}

// The seat is bound at up to version 3 and sends its name (a version 2 event), so this slot needs
// a function even though the name is unused.
void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

// Binds at the lower of the offered and wanted versions, so no event beyond the listener tables
// arrives. For example, an output offered at 4 is bound at 3.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(std::string& why_not) {
    std::unique_ptr<Connection> connection(new Connection());
    // With nullptr, libwayland picks the socket from WAYLAND_DISPLAY.
    connection->display_ = wl_display_connect(nullptr);
    if (connection->display_ == nullptr) {
        why_not = std::string("no Wayland compositor answers (") + std::strerror(errno) + ")";
        // Returning drops the half-built connection; its destructor returns early because display_
        // is null.
        return nullptr;
    }
    connection->registry_ = wl_display_get_registry(connection->display_);
    wl_registry_add_listener(connection->registry_, &kRegistryListener, connection.get());
    // The globals, then their first events (the outputs' modes and scales).
    if (wl_display_roundtrip(connection->display_) < 0 ||
        wl_display_roundtrip(connection->display_) < 0) {
        // The destructor of the dropped connection frees whatever was already bound and
        // disconnects.
        why_not = "the Wayland compositor closed the connection";
        return nullptr;
    }
    // compositor_ is bound only when offered at version 4 or above, so an older compositor global
    // counts as absent here.
    if (connection->compositor_ == nullptr || connection->shm_ == nullptr) {
        why_not = "the Wayland compositor offers no wl_compositor (version 4) or wl_shm";
        return nullptr;
    }
    if (connection->layer_shell_ == nullptr && connection->wm_base_ == nullptr) {
        why_not = "the Wayland compositor offers neither zwlr_layer_shell_v1 nor xdg_wm_base";
        return nullptr;
    }
    // Primary needs the first output's done event, which the second roundtrip brings. An output
    // that was announced but not yet described fails here.
    if (connection->Primary() == nullptr) {
        why_not = "the Wayland compositor has no output";
        return nullptr;
    }
    return connection;
}

Connection::~Connection() {
    if (display_ == nullptr) {
        return;
    }
    // The compositor frees its side of every object with the connection; this side is freed
    // here, without a request, so that it works on a connection that has failed as well.
    for (const std::unique_ptr<Output>& output : outputs_) {
        // Output proxies are freed here, before the registry they were bound from.
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(output->proxy));
    }
    for (void* global : {static_cast<void*>(seat_), static_cast<void*>(shm_),
                         static_cast<void*>(layer_shell_), static_cast<void*>(wm_base_),
                         static_cast<void*>(compositor_), static_cast<void*>(registry_)}) {
        if (global != nullptr) {
            wl_proxy_destroy(static_cast<wl_proxy*>(global));
        }
    }
    // Disconnects only after every proxy of this display has been destroyed.
    wl_display_disconnect(display_);
}

int Connection::Fd() const {
    return wl_display_get_fd(display_);
}

// Looks up the output by registry name instead of taking the first entry. Once the primary is
// withdrawn this gives nullptr and never promotes another output, because Announce sets
// primary_name_ only while the list is empty and the name is still 0.
const Output* Connection::Primary() const {
    for (const std::unique_ptr<Output>& output : outputs_) {
        if (output->name == primary_name_ && output->described) {
            return output.get();
        }
    }
    return nullptr;
}

void Connection::Announce(wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
    const std::string_view kind(interface);
    // An older compositor is skipped, which Open then reports as missing.
    if (kind == wl_compositor_interface.name && version >= 4) {
        compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (kind == wl_shm_interface.name) {
        shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (kind == wl_seat_interface.name && seat_ == nullptr) {
        seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 3);
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (kind == zwlr_layer_shell_v1_interface.name) {
        layer_shell_ =
            Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 1);
    } else if (kind == xdg_wm_base_interface.name) {
        wm_base_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
    } else if (kind == wl_output_interface.name && version >= 2) {
        // Each Output is held by unique_ptr, so the address given to the listener stays valid
        // while outputs_ grows.
        auto output = std::make_unique<Output>();
        output->connection = this;
        output->name = name;
        output->proxy = Bind<wl_output>(registry, name, &wl_output_interface, version, 3);
        wl_output_add_listener(output->proxy, &kOutputListener, output.get());
        if (outputs_.empty() && primary_name_ == 0) {
            primary_name_ = name;  // the first output announced is the primary
        }
        outputs_.push_back(std::move(output));
    }
}

void Connection::Described(Output& output) {
    const bool first = !output.described;
    output.described = true;
    if (first && on_output_ready) {
        on_output_ready(output);
    }
}

void Connection::SeatCapabilities(uint32_t capabilities) {
    seat_capabilities_ = capabilities;
    if (on_seat_capabilities) {
        on_seat_capabilities(capabilities);
    }
}

// Only outputs are tracked; when any other global is withdrawn, nothing happens.
void Connection::Withdraw(uint32_t name) {
    const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                 [name](const auto& output) { return output->name == name; });
    if (it == outputs_.end()) {
        return;
    }
    // The output is taken out of the list first, so on_output_gone sees the list without it, while
    // its proxy lives until the end of this function.
    std::unique_ptr<Output> gone = std::move(*it);
    outputs_.erase(it);
    if (on_output_gone) {
        on_output_gone(name);
    }
    // Version 3 outputs get a release request; older ones are only freed on this side.
    if (wl_output_get_version(gone->proxy) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
        wl_output_release(gone->proxy);
    } else {
        wl_output_destroy(gone->proxy);
    }
}

// lost_ makes the message, and the on_lost call, happen once at most.
void Connection::Fail(const char* line) {
    if (lost_) {
        return;
    }
    lost_ = true;
    std::fprintf(stderr, "Grindle: %s\n", line);
    if (on_lost) {
        on_lost();
    }
}

// A negative result alone is not a failure, as with a full socket on flush. Only an error recorded
// on the display counts.
void Connection::Check(int result) {
    if (result < 0 && wl_display_get_error(display_) != 0) {
        Fail("the Wayland compositor has gone away.");
    }
}

void Connection::Flush() {
    if (lost_) {
        return;
    }
    // A full socket (EAGAIN) keeps the rest for the next flush.
    Check(wl_display_flush(display_));
}

// A predicate that never holds and a zero timeout: one pass that dispatches what is queued and
// polls without waiting. It repeats only while a poll finds data.
void Connection::ReadEvents() {
    WaitUntil([] { return false; }, 0);
}

// Follows libwayland's prepare, read or cancel, then dispatch order. Every successful prepare_read
// is matched by exactly one read_events or cancel_read on each path.
bool Connection::WaitUntil(const std::function<bool()>& done, int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (lost_) {
            return false;
        }
        // Events already queued are dispatched before reading, so none is left waiting.
        while (wl_display_prepare_read(display_) != 0) {
            const int dispatched = wl_display_dispatch_pending(display_);
            Check(dispatched);
            if (lost_) {
                return false;
            }
        }
        // `done` is checked before blocking, so a condition already met by queued events never
        // waits for the deadline.
        if (done()) {
            wl_display_cancel_read(display_);
            return true;
        }
        // Requests the handlers made, such as pongs and acks, are flushed before waiting for the
        // compositor's answer.
        Check(wl_display_flush(display_));
        if (lost_) {
            wl_display_cancel_read(display_);
            return false;
        }
        // Once the deadline has passed, `left` is negative, and it is clamped to 0. A negative
        // timeout would make poll wait forever.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{Fd(), POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (ready > 0) {
            // Read events are only queued here; the dispatch below runs their handlers.
            Check(wl_display_read_events(display_));
        } else {
            wl_display_cancel_read(display_);
        }
        if (lost_) {
            return false;
        }
        Check(wl_display_dispatch_pending(display_));
        if (lost_) {
            return false;
        }
        if (done()) {
            return true;
        }
        // A timeout is declared only after a poll that found nothing. Past the deadline, a poll
        // that found data leads to one more pass with a zero wait.
        if (ready <= 0 && Clock::now() >= deadline) {
            return false;
        }
    }
}

}  // namespace platform::wayland
