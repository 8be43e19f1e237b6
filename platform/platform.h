// The services the core asks of the operating system, named after the system calls they
// stand in for. The real implementation talks to Linux and Qt; tests install a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"

namespace platform {

class Platform {
  public:
    virtual ~Platform() = default;

    // The folder that holds the running program file.
    virtual std::string ProgramFolder() = 0;

    // Milliseconds since the process started, from a monotonic clock (GetTickCount).
    virtual int32_t GetTickCount() = 0;

    // Seconds since local midnight, with a fraction (the clock the game seeds its
    // random numbers from and times mouse moves with).
    virtual double SecondsSinceMidnight() = 0;

    // The value of `key` in `section` of the settings file at `path`, blanks around it removed,
    // at most size - 1 characters; `fallback` when the file, section or key is missing.
    virtual std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                                std::string_view fallback, size_t size,
                                                const std::string& path) = 0;

    // Sets `key` in `section` to `value`, creating file and section where missing. Returns
    // false when the file could not be written; the old file then stays as it was.
    virtual bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                           std::string_view value, const std::string& path) = 0;

    // Decodes the picture file at `path` (a Windows bitmap); nothing when it is missing or
    // not a readable picture.
    virtual std::optional<Image> LoadPicture(const std::string& path) = 0;

    // The primary screen's size in twips and the twips per pixel on each axis (15 here).
    virtual int32_t ScreenWidthTwips() = 0;
    virtual int32_t ScreenHeightTwips() = 0;
    virtual int32_t TwipsPerPixelX() { return 15; }
    virtual int32_t TwipsPerPixelY() { return 15; }
};

// The platform the core talks to: the one installed last, else the native one.
Platform& Current();

// Installs a platform for the lifetime of this object (tests install their fake this way).
class ScopedPlatform {
  public:
    explicit ScopedPlatform(Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  private:
    Platform* previous_;
};

}  // namespace platform
