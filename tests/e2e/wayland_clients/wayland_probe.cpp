// Connects to the compositor of WAYLAND_DISPLAY and prints what a client sees there: one line
// "global <interface> <version>" per global and one line "output <name> <width>x<height>" per
// output, in the order the compositor announced them. Exits 1 when it cannot connect.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// One wl_output the probe has bound, with the xdg output requested for it when the compositor
// offers a manager; `name` and the current mode's size are filled in by the listeners and stay
// empty and 0x0 when no such event arrives.
struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdg_output = nullptr;
    std::string name;
    int width = 0;
    int height = 0;
};

// State shared with every listener through its user data; outputs are held by unique_ptr so that
// the Output address handed to the listeners stays fixed while the vector grows.
struct Probe {
    std::vector<std::string> globals;
    std::vector<std::unique_ptr<Output>> outputs;
    zxdg_output_manager_v1* xdg_output_manager = nullptr;
};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                const char*, int32_t) {}
// Only the mode flagged current is kept: with 1920x1080 preferred and 1280x720 current, the output
// reads 1280x720.
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<Output*>(data);
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        output->width = width;
        output->height = height;
    }
}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}
// The first wl_output name is kept, but an xdg output name overwrites it whichever of the two
// events comes first.
void OnName(void* data, wl_output*, const char* name) {
    auto* output = static_cast<Output*>(data);
    if (output->name.empty()) {
        output->name = name;
    }
}
void OnDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                            OnScale,    OnName, OnDescription};

void OnXdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgDone(void*, zxdg_output_v1*) {}
// The name the compositor's own tools use; it wins over wl_output's.
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
    static_cast<Output*>(data)->name = name;
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnXdgPosition, OnXdgSize, OnXdgDone, OnXdgName,
                                                    OnXdgDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
    auto* probe = static_cast<Probe*>(data);
    probe->globals.push_back(std::string(interface) + " " + std::to_string(version));
    if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto output = std::make_unique<Output>();
        output->output = static_cast<wl_output*>(
            wl_registry_bind(registry, id, &wl_output_interface, version < 4 ? version : 4));
        wl_output_add_listener(output->output, &kOutputListener, output.get());
        probe->outputs.push_back(std::move(output));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2) {
        probe->xdg_output_manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, id, &zxdg_output_manager_v1_interface, 2));
    }
}
// A global removed during the probe stays in the printed lists.
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::perror("wayland_probe: cannot connect to the compositor");
        return 1;
    }
    Probe probe;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &probe);
    // This roundtrip delivers every global, so the list of outputs is complete before any xdg
    // output is requested for them.
    wl_display_roundtrip(display);
    if (probe.xdg_output_manager != nullptr) {
        for (auto& output : probe.outputs) {
            output->xdg_output =
                zxdg_output_manager_v1_get_xdg_output(probe.xdg_output_manager, output->output);
            zxdg_output_v1_add_listener(output->xdg_output, &kXdgOutputListener, output.get());
        }
    }
    // Two more roundtrips, so the events sent in answer to the binds and to the xdg output
    // requests arrive before anything is printed; the first failure stops the check and exits with
    // 1.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "wayland_probe: the connection failed\n");
        return 1;
    }
    for (const std::string& global : probe.globals) {
        std::printf("global %s\n", global.c_str());
    }
    for (const auto& output : probe.outputs) {
        std::printf("output %s %dx%d\n", output->name.c_str(), output->width, output->height);
    }
    // Nothing is printed after a failure, so a caller sees either the full lists or none.
    wl_display_disconnect(display);
    return 0;
}
