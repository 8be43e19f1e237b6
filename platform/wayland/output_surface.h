// A surface that covers one output above every window: a layer-shell surface on the overlay
// layer, anchored to the four edges, with the keyboard to itself, where the compositor offers
// the layer shell; a full-screen xdg toplevel on that output where it does not.
#pragma once

#include <cstdint>
#include <memory>

struct wl_surface;
struct wl_callback;
struct zwlr_layer_surface_v1;
struct xdg_surface;
struct xdg_toplevel;

namespace platform::wayland {

class Connection;
struct Output;

class OutputSurface {
  public:
    // Makes the surface and its role; its size comes with the first configure.
    OutputSurface(Connection& connection, const Output& output);
    ~OutputSurface();
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;

    wl_surface* surface() const { return surface_; }
    uint32_t output_name() const { return output_name_; }
    // The size in buffer pixels (the configured size times the output's scale); 0 until
    // configured.
    int32_t PixelWidth() const { return width_ * scale_; }
    int32_t PixelHeight() const { return height_ * scale_; }
    int32_t scale() const { return scale_; }
    bool configured() const { return configured_; }
    // The compositor took the surface away (its output is gone).
    bool closed() const { return closed_; }

    // Role events (called from the listeners).
    void Configure(int32_t width, int32_t height);
    void AckLayer(uint32_t serial);
    void AckXdg(uint32_t serial);
    void Close() { closed_ = true; }

  private:
    Connection& connection_;
    uint32_t output_name_ = 0;
    int32_t output_width_ = 0;  // the output's size in pixels: the size when none is configured
    int32_t output_height_ = 0;
    int32_t scale_ = 1;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pending_width_ = 0;
    int32_t pending_height_ = 0;
    bool configured_ = false;
    bool closed_ = false;
};

}  // namespace platform::wayland
