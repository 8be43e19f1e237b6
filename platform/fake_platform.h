// The platform tests run against: a virtual clock that only moves when told, a program folder
// of the test's choosing, and a record of every call. Settings go to real files in that folder.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class FakePlatform : public Platform {
  public:
    explicit FakePlatform(std::string program_folder = ".");

    std::string ProgramFolder() override { return program_folder_; }
    int32_t GetTickCount() override { return tick_; }
    double SecondsSinceMidnight() override { return clock_; }
    std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                        std::string_view fallback, size_t size,
                                        const std::string& path) override;
    bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, const std::string& path) override;
    std::optional<Image> LoadPicture(const std::string& path) override;
    int32_t ScreenWidthTwips() override { return screen_width_ * 15; }
    int32_t ScreenHeightTwips() override { return screen_height_ * 15; }

    void SetScreenSize(int32_t width_pixels, int32_t height_pixels) {
        screen_width_ = width_pixels;
        screen_height_ = height_pixels;
    }
    void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }
    void SetTick(int32_t tick) { tick_ = tick; }
    void AdvanceTick(int32_t milliseconds) { tick_ += milliseconds; }
    void SetClock(double seconds_since_midnight) { clock_ = seconds_since_midnight; }

    // Every call in order, as "Name(arg, arg, ...)".
    const std::vector<std::string>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    std::string program_folder_;
    int32_t tick_ = 0;
    double clock_ = 0.0;
    int32_t screen_width_ = 1024;
    int32_t screen_height_ = 768;
    std::vector<std::string> calls_;
};

}  // namespace platform
