// Program folder from /proc, a monotonic tick count from process start, the local clock.
#include "platform/native_platform.h"

#include <limits.h>
#include <time.h>
#include <unistd.h>

#include "platform/bmp_file.h"
#include "platform/private_profile.h"

namespace platform {

// The start time is taken once, here, so GetTickCount counts milliseconds from the object's
// construction.
NativePlatform::NativePlatform() : start_(std::chrono::steady_clock::now()) {}

std::string NativePlatform::ProgramFolder() {
    char path[PATH_MAX];
    // readlink does not end the text with a zero, so the returned length builds the string; one
    // byte is kept spare, and a failure or empty result gives ".".
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return ".";
    }
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.find_last_of('/');
    // The program's path up to its last slash: "/usr/bin/grindle" gives "/usr/bin", and a program
    // directly under the root, where the slash is at 0, gives "/".
    return slash == 0 ? "/" : program.substr(0, slash);
}

int32_t NativePlatform::GetTickCount() {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double NativePlatform::SecondsSinceMidnight() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // Local time of day plus the fraction of the current second, so 13:05:07 and 250 000 000 ns
    // give 47107.25.
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

std::string NativePlatform::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                    std::string_view fallback, size_t size,
                                                    const std::string& path) {
    return profile::Read(section, key, fallback, size, path);
}

bool NativePlatform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                               std::string_view value, const std::string& path) {
    return profile::Write(section, key, value, path);
}

std::optional<Image> NativePlatform::LoadPicture(const std::string& path) {
    return bmp::Load(path);
}

}  // namespace platform
