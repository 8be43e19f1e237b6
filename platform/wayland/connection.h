// The connection to the Wayland compositor: the globals the game window needs (compositor,
// shared memory, seat, outputs, layer shell or xdg shell) and the reading of events without
// lost wake-ups. A connection that fails says so once on standard error and makes no further
// requests; whoever listens is told.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct zwlr_layer_shell_v1;
struct xdg_wm_base;

namespace platform::wayland {

// A monitor as the compositor describes it.
struct Output {
    class Connection* connection = nullptr;
    uint32_t name = 0;  // the registry's name of the global
    wl_output* proxy = nullptr;
    int32_t width = 0;  // the current mode, in pixels, as the monitor is turned
    int32_t height = 0;
    int32_t scale = 1;
    int32_t transform = 0;
    bool described = false;  // its first "done" has arrived
};

class Connection {
  public:
    // Connects to WAYLAND_DISPLAY and learns the globals and the outputs. Nothing, with the
    // reason in `why_not`, when no compositor answers or it lacks what a run needs.
    static std::unique_ptr<Connection> Open(std::string& why_not);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    wl_seat* seat() const { return seat_; }
    zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
    xdg_wm_base* wm_base() const { return wm_base_; }
    int Fd() const;

    // The outputs in the order they were announced; the first one is the primary.
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    const Output* Primary() const;
    uint32_t primary_name() const { return primary_name_; }

    // Told when an output has been described (also one added later), and when one is gone.
    std::function<void(const Output&)> on_output_ready;
    std::function<void(uint32_t name)> on_output_gone;
    // The seat's devices (WL_SEAT_CAPABILITY_*), and whoever is told when they change.
    uint32_t seat_capabilities() const { return seat_capabilities_; }
    std::function<void(uint32_t capabilities)> on_seat_capabilities;
    // Told once when the connection fails.
    std::function<void()> on_lost;

    bool lost() const { return lost_; }
    // Reads and dispatches whatever has arrived, without blocking.
    void ReadEvents();
    // Sends the requests made so far.
    void Flush();
    // Reads and dispatches events until `done` holds or `milliseconds` have passed; false on
    // a timeout or a failed connection.
    bool WaitUntil(const std::function<bool()>& done, int milliseconds);

    // Registry and output events (called from the listeners).
    void Announce(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void Withdraw(uint32_t name);
    void Described(Output& output);
    void SeatCapabilities(uint32_t capabilities);

  private:
    Connection() = default;
    // After a failed call: when the connection itself failed, says so and tells the listener.
    void Check(int result);
    void Fail(const char* line);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_layer_shell_v1* layer_shell_ = nullptr;
    xdg_wm_base* wm_base_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    uint32_t primary_name_ = 0;
    uint32_t seat_capabilities_ = 0;
    bool lost_ = false;
};

}  // namespace platform::wayland
