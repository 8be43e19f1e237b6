// Input for a headless KWin, which has no input devices: one key, one click or one absolute
// pointer move through org_kde_kwin_fake_input (KWin lets any client use it when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
//   kwin_fake_input key <evdev code>   press and release
//   kwin_fake_input click              the left button pressed and released
//   kwin_fake_input move <x> <y>       the pointer to x, y of the layout
// Exits 0 when KWin took the requests, 1 on a wrong command line, 2 when it could not.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "fake-input-client-protocol.h"

namespace {

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, id, &org_kde_kwin_fake_input_interface, 4));
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// Press and release apart, as a hand does: a client sees two events, not one instant.
void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "key" && argc == 3) || (command == "click" && argc == 2) ||
          (command == "move" && argc == 4))) {
        std::fprintf(stderr, "usage: kwin_fake_input key <code> | click | move <x> <y>\n");
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::perror("kwin_fake_input: cannot connect to the compositor");
        return 2;
    }
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    if (input == nullptr) {
        std::fprintf(stderr, "kwin_fake_input: no org_kde_kwin_fake_input version 4\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(input, "grindle tests", "drives the tests' input");
    if (command == "key") {
        const auto code = static_cast<uint32_t>(std::atoi(argv[2]));
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_display_roundtrip(display);
        Pause();
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (command == "click") {
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(display);
        Pause();
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        org_kde_kwin_fake_input_pointer_motion_absolute(
            input, wl_fixed_from_int(std::atoi(argv[2])), wl_fixed_from_int(std::atoi(argv[3])));
    }
    const bool sent = wl_display_roundtrip(display) >= 0;
    wl_display_disconnect(display);
    return sent ? 0 : 2;
}
