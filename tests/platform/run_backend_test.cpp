// Which window system a full-screen run draws through.
#include "platform/qt/run_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::RunBackend;

// An unset or empty forced value defers to the display variable: a non-empty value gives Wayland,
// otherwise X11. A forced value must be exactly "x11" or "wayland", so "Wayland" is refused. The
// error names GRINDLE_BACKEND and repeats the bad value.
TEST(RunBackendTest, ForcedOrFromTheSession) {
    struct Case {
        const char* forced;
        const char* wayland_display;
        std::optional<RunBackend> backend;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, RunBackend::kX11},         {nullptr, "", RunBackend::kX11},
        {nullptr, "wayland-0", RunBackend::kWayland}, {"", "wayland-0", RunBackend::kWayland},
        {"x11", "wayland-0", RunBackend::kX11},       {"wayland", nullptr, RunBackend::kWayland},
        {"Wayland", "wayland-0", std::nullopt},       {"gtk", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<RunBackend> backend =
            platform::ChooseRunBackend(c.forced, c.wayland_display, error);
        const std::string label = std::string(c.forced ? c.forced : "(unset)") + " / " +
                                  (c.wayland_display ? c.wayland_display : "(unset)");
        EXPECT_EQ(backend, c.backend) << label;
        if (c.backend) {
            EXPECT_TRUE(error.empty()) << label;
        } else {
            EXPECT_NE(error.find("GRINDLE_BACKEND must be x11 or wayland"), std::string::npos)
                << label << ": " << error;
            // This line runs only for the refused cases, and each of them has a forced value, so
            // c.forced is not null here.
            EXPECT_NE(error.find(c.forced), std::string::npos) << label;
        }
    }
}

}  // namespace
