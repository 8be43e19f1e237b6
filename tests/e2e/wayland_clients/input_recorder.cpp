// A full-screen window that writes down the input it gets, one line per event, so that a test
// can see a key, a click or a pointer move arrive at a client:
//   key <evdev code> <1 pressed | 0 released>
//   button <code> <1 pressed | 0 released>
//   motion <x> <y>         (surface pixels)
//   input_recorder <log file>
// The log starts with "shown" once the window has been drawn.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

struct Client {
    FILE* log = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wm_base = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    int width = 0;
    int height = 0;
    bool configured = false;
    bool shown = false;
};

void Log(Client* client, const char* format, long first, long second) {
    std::fprintf(client->log, format, first, second);
    std::fflush(client->log);
}

// The whole window in one colour, at the size the compositor asked for.
void Draw(Client* client) {
    const int width = client->width > 0 ? client->width : 320;
    const int height = client->height > 0 ? client->height : 240;
    const int stride = width * 4;
    const int bytes = stride * height;
    const int fd = memfd_create("input-recorder", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) {
        return;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels != MAP_FAILED) {
        auto* pixel = static_cast<uint32_t*>(pixels);
        for (int i = 0; i < width * height; ++i) {
            pixel[i] = 0xff208040;
        }
        munmap(pixels, bytes);
    }
    wl_shm_pool* pool = wl_shm_create_pool(client->shm, fd, bytes);
    if (client->buffer != nullptr) {
        wl_buffer_destroy(client->buffer);
    }
    client->buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(client->surface, client->buffer, 0, 0);
    wl_surface_damage_buffer(client->surface, 0, 0, width, height);
    wl_surface_commit(client->surface);
}

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Log(static_cast<Client*>(data), "key %ld %ld\n", key, state);
}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeat};

void OnPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    Log(static_cast<Client*>(data), "motion %ld %ld\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Log(static_cast<Client*>(data), "motion %ld %ld\n", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    Log(static_cast<Client*>(data), "button %ld %ld\n", button, state);
}
void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
// The seat is bound at version 1: the later events never come.
void OnFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {
    OnPointerEnter, OnPointerLeave, OnMotion,   OnButton,       OnAxis,
    OnFrame,        OnAxisSource,   OnAxisStop, OnAxisDiscrete, OnAxisDiscrete};

void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    static wl_keyboard* keyboard = nullptr;
    static wl_pointer* pointer = nullptr;
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard == nullptr) {
        keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keyboard, &kKeyboardListener, data);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer == nullptr) {
        pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer, &kPointerListener, data);
    }
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        client->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, id, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
        client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
        wl_seat_add_listener(client->seat, &kSeatListener, client);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        client->wm_base =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, id, &xdg_wm_base_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnPing(void*, xdg_wm_base* wm_base, uint32_t serial) {
    xdg_wm_base_pong(wm_base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* client = static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    client->configured = true;
    Draw(client);
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* client = static_cast<Client*>(data);
    client->width = width;
    client->height = height;
}
void OnToplevelClose(void*, xdg_toplevel*) {}
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnToplevelClose,
                                                 OnToplevelBounds, OnToplevelCapabilities};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: input_recorder <log file>\n");
        return 1;
    }
    Client client;
    client.log = std::fopen(argv[1], "w");
    wl_display* display = wl_display_connect(nullptr);
    if (client.log == nullptr || display == nullptr) {
        std::perror("input_recorder: cannot start");
        return 2;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &client);
    wl_display_roundtrip(display);
    if (client.compositor == nullptr || client.shm == nullptr || client.wm_base == nullptr) {
        std::fprintf(stderr, "input_recorder: the compositor offers no xdg_wm_base window\n");
        return 2;
    }
    xdg_wm_base_add_listener(client.wm_base, &kWmBaseListener, nullptr);
    client.surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* window = xdg_wm_base_get_xdg_surface(client.wm_base, client.surface);
    xdg_surface_add_listener(window, &kSurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(window);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, &client);
    xdg_toplevel_set_title(toplevel, "input recorder");
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    wl_surface_commit(client.surface);
    while (wl_display_dispatch(display) >= 0) {
        if (client.configured && !client.shown) {
            wl_display_roundtrip(display);
            client.shown = true;
            std::fprintf(client.log, "shown\n");
            std::fflush(client.log);
        }
    }
    return 2;  // the compositor went away
}
