// Takes one output of KWin away, as a user who turns a monitor off in the display settings
// does: kde_output_management_v2 disables it, and KWin withdraws its wl_output.
//   kwin_output_switch off <output name>
// Exits 0 when KWin applied it, 1 on a wrong command line, 2 otherwise.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

constexpr uint32_t kNameEvent = 14;  // kde_output_device_v2.name, the only event read here

struct Device {
    kde_output_device_v2* proxy = nullptr;
    std::string name;
};

struct Client {
    kde_output_management_v2* management = nullptr;
    std::vector<Device*> devices;
    bool applied = false;
    bool failed = false;
};

// The device's events by number: its name is kept, the rest (modes, geometry, ...) ignored.
int OnDeviceEvent(const void*, void* target, uint32_t opcode, const wl_message*,
                  wl_argument* arguments) {
    auto* device = static_cast<Device*>(wl_proxy_get_user_data(static_cast<wl_proxy*>(target)));
    if (opcode == kNameEvent && arguments[0].s != nullptr) {
        device->name = arguments[0].s;
    }
    return 0;
}

void OnGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
    auto* client = static_cast<Client*>(data);
    if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
        client->management = static_cast<kde_output_management_v2*>(
            wl_registry_bind(registry, id, &kde_output_management_v2_interface, 1));
    } else if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0 && version >= 2) {
        auto* device = new Device;
        device->proxy = static_cast<kde_output_device_v2*>(
            wl_registry_bind(registry, id, &kde_output_device_v2_interface, 2));
        wl_proxy_add_dispatcher(reinterpret_cast<wl_proxy*>(device->proxy), OnDeviceEvent, nullptr,
                                device);
        client->devices.push_back(device);
    }
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnApplied(void* data, kde_output_configuration_v2*) {
    static_cast<Client*>(data)->applied = true;
}
void OnFailed(void* data, kde_output_configuration_v2*) {
    static_cast<Client*>(data)->failed = true;
}
const kde_output_configuration_v2_listener kConfigurationListener = {OnApplied, OnFailed};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "off") != 0) {
        std::fprintf(stderr, "usage: kwin_output_switch off <output name>\n");
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::perror("kwin_output_switch: cannot connect to the compositor");
        return 2;
    }
    Client client;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &client);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    Device* target = nullptr;
    for (Device* device : client.devices) {
        if (device->name == argv[2]) {
            target = device;
        }
    }
    if (client.management == nullptr || target == nullptr) {
        std::fprintf(stderr, "kwin_output_switch: no output %s to manage\n", argv[2]);
        return 2;
    }
    kde_output_configuration_v2* configuration =
        kde_output_management_v2_create_configuration(client.management);
    kde_output_configuration_v2_add_listener(configuration, &kConfigurationListener, &client);
    kde_output_configuration_v2_enable(configuration, target->proxy, 0);
    kde_output_configuration_v2_apply(configuration);
    while (!client.applied && !client.failed && wl_display_dispatch(display) >= 0) {
    }
    if (!client.applied) {
        std::fprintf(stderr, "kwin_output_switch: KWin did not apply it\n");
        return 2;
    }
    return 0;
}
