// A pointer for a headless wlroots compositor, which has no input devices: a
// zwlr_virtual_pointer_v1 held for the whole session, so that the seat offers its clients a
// pointer from the start and the compositor's own cursor commands (sway's "seat - cursor")
// reach them.
//   virtual_pointer <ready file>
// writes the ready file once the pointer exists. Exits 1 when the compositor lacks the
// protocol, 2 when the connection fails or ends.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Client {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t) {
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && client->seat == nullptr) {
        client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        client->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, id, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: virtual_pointer <ready file>\n");
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::perror("virtual_pointer: cannot connect to the compositor");
        return 2;
    }
    Client client;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &client);
    wl_display_roundtrip(display);
    if (client.seat == nullptr || client.manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.manager, client.seat);
    if (wl_display_roundtrip(display) < 0) {
        return 2;
    }
    std::ofstream(argv[1]) << "ready\n";
    while (wl_display_dispatch(display) >= 0) {
    }
    return 2;
}
