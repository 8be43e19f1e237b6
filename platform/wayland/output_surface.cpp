// Layer-shell or full-screen surfaces, one per output.
#include "platform/wayland/output_surface.h"

#include <wayland-client.h>

#include "platform/wayland/connection.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {

namespace {

// Stores the size as pending, then acks, which adopts it. A 0 from the compositor becomes the
// output's size in Configure.
void OnLayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                      uint32_t height) {
    auto* surface = static_cast<OutputSurface*>(data);
    surface->Configure(static_cast<int32_t>(width), static_cast<int32_t>(height));
    surface->AckLayer(serial);
}

// Close only marks the surface; the owner must notice closed() and destroy it.
void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
    static_cast<OutputSurface*>(data)->Close();
}

const zwlr_layer_surface_v1_listener kLayerListener = {OnLayerConfigure, OnLayerClosed};

// In xdg-shell the toplevel's configure comes first and the xdg_surface configure ends the
// sequence, so the ack and the adoption of the size happen here.
void OnXdgConfigure(void* data, xdg_surface*, uint32_t serial) {
    static_cast<OutputSurface*>(data)->AckXdg(serial);
}

const xdg_surface_listener kXdgSurfaceListener = {OnXdgConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    static_cast<OutputSurface*>(data)->Configure(width, height);
}

void OnToplevelClose(void*, xdg_toplevel*) {
    // Only input ends a run; a request to close the window is not input.
}

// The last two slots (configure_bounds and wm_capabilities) are null. xdg_wm_base is bound at
// version 1, so its toplevels never send them.
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose, nullptr,
                                                 nullptr};

// The size of an output as the surface sees it: the mode, turned, in scaled units.
void LogicalSize(const Output& output, int32_t& width, int32_t& height) {
    const bool turned = (output.transform & 1) != 0;  // 90 and 270 degrees, flipped or not
    // For example, a 1920 by 1080 mode at transform 90 with scale 2 gives 540 wide and 960 high.
    width = (turned ? output.height : output.width) / output.scale;
    height = (turned ? output.width : output.height) / output.scale;
}

}  // namespace

OutputSurface::OutputSurface(Connection& connection, const Output& output)
    : connection_(connection), output_name_(output.name), scale_(output.scale) {
    LogicalSize(output, output_width_, output_height_);
    surface_ = wl_compositor_create_surface(connection.compositor());
    // With the buffer scale set, buffers must measure the configured size times scale_, which is
    // what PixelWidth and PixelHeight give.
    wl_surface_set_buffer_scale(surface_, scale_);
    if (connection.layer_shell() != nullptr) {
        layer_ =
            zwlr_layer_shell_v1_get_layer_surface(connection.layer_shell(), surface_, output.proxy,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "grindle");
        zwlr_layer_surface_v1_set_anchor(
            layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // Size 0 with all four edges anchored leaves the size to the compositor: the whole output.
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        // An exclusive zone of -1 keeps the surface from being moved or shrunk by other surfaces'
        // exclusive zones.
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
        // Interactivity 1 asks for the keyboard exclusively while the surface is shown.
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
        zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
    } else {
        xdg_surface_ = xdg_wm_base_get_xdg_surface(connection.wm_base(), surface_);
        xdg_surface_add_listener(xdg_surface_, &kXdgSurfaceListener, this);
        toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
        xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
        xdg_toplevel_set_title(toplevel_, "Grindle");
        xdg_toplevel_set_app_id(toplevel_, "grindle");
        xdg_toplevel_set_fullscreen(toplevel_, output.proxy);
    }
    // The first commit carries no buffer: it asks for the first configure.
    wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface() {
    if (connection_.lost()) {
        // No more requests: only this side of the objects is freed.
        for (void* proxy : {static_cast<void*>(layer_), static_cast<void*>(toplevel_),
                            static_cast<void*>(xdg_surface_), static_cast<void*>(surface_)}) {
            if (proxy != nullptr) {
                wl_proxy_destroy(static_cast<wl_proxy*>(proxy));
            }
        }
        return;
    }
    // Role objects are destroyed before the wl_surface, and the toplevel before its xdg_surface,
    // as the protocols require.
    if (layer_ != nullptr) {
        zwlr_layer_surface_v1_destroy(layer_);
    }
    if (toplevel_ != nullptr) {
        xdg_toplevel_destroy(toplevel_);
    }
    if (xdg_surface_ != nullptr) {
        xdg_surface_destroy(xdg_surface_);
    }
    wl_surface_destroy(surface_);
}

// width_ and height_ stay as they are until the next ack adopts these values.
void OutputSurface::Configure(int32_t width, int32_t height) {
    // No size: the surface chooses, and it covers its output.
    pending_width_ = width > 0 ? width : output_width_;
    pending_height_ = height > 0 ? height : output_height_;
}

// The ack comes before the new size is adopted, so the next commit's buffer matches the acked
// configure.
void OutputSurface::AckLayer(uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
    width_ = pending_width_;
    height_ = pending_height_;
    configured_ = true;
}

void OutputSurface::AckXdg(uint32_t serial) {
    xdg_surface_ack_configure(xdg_surface_, serial);
    // Still 0 only when no toplevel configure has arrived yet; then the output's size is used.
    if (pending_width_ == 0) {
        Configure(0, 0);
    }
    width_ = pending_width_;
    height_ = pending_height_;
    configured_ = true;
}

}  // namespace platform::wayland
