// A small visible window that holds an idle inhibitor until it is killed, as a playing video
// does: an xdg_toplevel with one wl_shm buffer and a zwp_idle_inhibitor_v1 on its surface.
//   idle_inhibitor_client <ready file>
// writes the ready file once the window is shown and the inhibitor made. Exits 1 when the
// compositor lacks a protocol it needs, 2 when the connection fails.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Each side of the window's one buffer is 64 pixels.
constexpr int kSize = 64;

// Filled in by OnGlobal during main's first roundtrip; `configured` turns true at the first
// xdg_surface configure, and main waits for it before it attaches any buffer.
struct Client {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zwp_idle_inhibit_manager_v1* inhibit_manager = nullptr;
    bool configured = false;
};

// Binds only the four globals this client uses, each at a fixed version; any other global is
// ignored.
void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        client->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, id, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        client->wm_base =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, id, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
        client->inhibit_manager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, id, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Answers every ping, so the compositor keeps seeing the window as responsive for as long as the
// dispatch loop runs.
void OnPing(void*, xdg_wm_base* wm_base, uint32_t serial) {
    xdg_wm_base_pong(wm_base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// xdg-shell forbids attaching a buffer before the first configure is acknowledged, so the
// acknowledgement comes first and then the flag that lets main go on.
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Client*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

// Sizes and close requests are ignored: the window keeps its 64 by 64 buffer and lives until the
// process is killed.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

// One buffer of kSize x kSize pixels in a single colour, from a memory file.
wl_buffer* MakeBuffer(wl_shm* shm) {
    // Four bytes a pixel: a stride of 256 bytes, 16384 bytes in all.
    const int stride = kSize * 4;
    const int bytes = stride * kSize;
    // The memory file is what the compositor reads the pixels from once it is shared through the
    // pool.
    const int fd = memfd_create("idle-inhibitor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) {
        return nullptr;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    auto* pixel = static_cast<uint32_t*>(pixels);
    for (int i = 0; i < kSize * kSize; ++i) {
        // In XRGB8888 the top byte is not used.
        pixel[i] = 0xff3060c0;
    }
    // Unmapping keeps the pixels, since they live in the memory file, not in this mapping.
    munmap(pixels, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kSize, kSize, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer outlives its pool and the descriptor: the memory is freed only once every buffer
    // made from the pool is gone.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: idle_inhibitor_client <ready file>\n");
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::perror("idle_inhibitor_client: cannot connect to the compositor");
        return 2;
    }
    Client client;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &client);
    // After one roundtrip every global has been announced and bound, so the check below sees them
    // all.
    wl_display_roundtrip(display);
    if (client.compositor == nullptr || client.shm == nullptr || client.wm_base == nullptr ||
        client.inhibit_manager == nullptr) {
        // The inhibit manager is named whenever it is missing, even when other globals are missing
        // too.
        std::fprintf(stderr, "idle_inhibitor_client: the compositor offers no %s\n",
                     client.inhibit_manager == nullptr ? "zwp_idle_inhibit_manager_v1"
                                                       : "window with wl_shm");
        return 1;
    }
    xdg_wm_base_add_listener(client.wm_base, &kWmBaseListener, nullptr);
    wl_surface* surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* window = xdg_wm_base_get_xdg_surface(client.wm_base, surface);
    xdg_surface_add_listener(window, &kSurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(window);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "idle inhibitor");
    // A commit with no buffer asks the compositor for the first configure.
    wl_surface_commit(surface);
    while (!client.configured) {
        if (wl_display_dispatch(display) < 0) {
            return 2;
        }
    }
    wl_buffer* buffer = MakeBuffer(client.shm);
    if (buffer == nullptr) {
        std::perror("idle_inhibitor_client: no buffer");
        return 2;
    }
    // The inhibitor object is never kept or destroyed, so it lasts as long as the connection.
    zwp_idle_inhibit_manager_v1_create_inhibitor(client.inhibit_manager, surface);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, kSize, kSize);
    wl_surface_commit(surface);
    // Once the roundtrip returns, the compositor has handled the inhibitor and the buffer, so the
    // ready file is written only after both are in place.
    if (wl_display_roundtrip(display) < 0) {
        return 2;
    }
    std::ofstream(argv[1]) << "inhibiting\n";
    // Keeps answering pings; dispatch fails only when the connection is lost.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 2;  // the compositor went away
}
