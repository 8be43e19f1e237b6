// The platform services that need no window system: program folder, clocks, settings file.
#pragma once

#include <chrono>

#include "platform/platform.h"

namespace platform {

class NativePlatform : public Platform {
  public:
    NativePlatform();

    std::string ProgramFolder() override;
    int32_t GetTickCount() override;
    double SecondsSinceMidnight() override;
    std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                        std::string_view fallback, size_t size,
                                        const std::string& path) override;
    bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, const std::string& path) override;
    std::optional<Image> LoadPicture(const std::string& path) override;
    // Without a window system there is no screen.
    int32_t ScreenWidthTwips() override { return 0; }
    int32_t ScreenHeightTwips() override { return 0; }

  private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
