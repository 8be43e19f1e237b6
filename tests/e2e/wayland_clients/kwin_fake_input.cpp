// Input for a headless KWin, which has no pointer of its own: an org_kde_kwin_fake_input held
// for the whole session (KWin's seat offers its clients a pointer only while a fake-input
// client is connected, and lets any client use it when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1), driven by lines read from a command pipe, each answered
// on a reply pipe with "ok" or "error <why>":
//   key <evdev code>   press and release
//   click              the left button pressed and released
//   move <x> <y>       the pointer to x, y of the layout
//   kwin_fake_input <command pipe> <reply pipe>
// writes "ready" on the reply pipe once the device exists.
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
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

// Runs one command line; false when it is not one.
bool Run(wl_display* display, org_kde_kwin_fake_input* input, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "key") {
        uint32_t code = 0;
        if (!(words >> code)) {
            return false;
        }
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_display_roundtrip(display);
        Pause();
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (command == "click") {
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        wl_display_roundtrip(display);
        Pause();
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (command == "move") {
        int x = 0;
        int y = 0;
        if (!(words >> x >> y)) {
            return false;
        }
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
    } else {
        return false;
    }
    return wl_display_roundtrip(display) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwin_fake_input <command pipe> <reply pipe>\n");
        return 1;
    }
    const int commands = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FILE* replies = std::fopen(argv[2], "w");
    if (commands < 0 || replies == nullptr) {
        std::perror("kwin_fake_input: cannot open the pipes");
        return 2;
    }
    const auto answer = [&](const std::string& text) {
        std::fprintf(replies, "%s\n", text.c_str());
        std::fflush(replies);
    };
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        answer("error cannot connect to the compositor");
        return 2;
    }
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    wl_display_roundtrip(display);
    if (input == nullptr) {
        answer("error no org_kde_kwin_fake_input version 4");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(input, "grindle tests", "drives the tests' input");
    wl_display_roundtrip(display);
    answer("ready");

    std::string pending;
    for (;;) {
        pollfd ready[2] = {{wl_display_get_fd(display), POLLIN, 0}, {commands, POLLIN, 0}};
        wl_display_flush(display);
        if (::poll(ready, 2, -1) < 0) {
            continue;
        }
        if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            wl_display_dispatch(display) < 0) {
            return 2;  // the compositor went away
        }
        if ((ready[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[1024];
            const ssize_t got = ::read(commands, buffer, sizeof buffer);
            if (got == 0) {
                return 0;  // the test that wrote the commands has gone
            }
            if (got > 0) {
                pending.append(buffer, static_cast<size_t>(got));
            }
            for (size_t end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                answer(Run(display, input, line) ? "ok" : "error cannot run: " + line);
            }
        }
    }
}
