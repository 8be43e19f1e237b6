// Which window system a full-screen run draws through: Wayland where a Wayland compositor is
// named, X11 otherwise, unless GRINDLE_BACKEND forces one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RunBackend { kX11, kWayland };

// `forced`: GRINDLE_BACKEND, `wayland_display`: WAYLAND_DISPLAY (either may be null). An
// unknown forced value gives nothing, with the line to show in `error`.
inline std::optional<RunBackend> ChooseRunBackend(const char* forced, const char* wayland_display,
                                                  std::string& error) {
    if (forced != nullptr && *forced != '\0') {
        const std::string_view value(forced);
        if (value == "x11") {
            return RunBackend::kX11;
        }
        if (value == "wayland") {
            return RunBackend::kWayland;
        }
        error =
            "Grindle: GRINDLE_BACKEND must be x11 or wayland, not \"" + std::string(value) + "\".";
        return std::nullopt;
    }
    if (wayland_display != nullptr && *wayland_display != '\0') {
        return RunBackend::kWayland;
    }
    return RunBackend::kX11;
}

}  // namespace platform
