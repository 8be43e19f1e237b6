// Paths below the program folder and one-key access to the settings file.
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace config {

const char* const kNumberKeys[6] = {"one", "two", "three", "four", "five", "six"};

namespace {

// The receiving buffer of a read holds 255 characters including the terminating NUL.
constexpr size_t kReadBufferSize = 255;

}  // namespace

std::string ProgramFolderPath(std::string_view tail) {
    std::string path = platform::Current().ProgramFolder();
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += tail;
    return path;
}

std::string SettingsFilePath() {
    return platform::Current().SettingsFileFor(ProgramFolderPath("vexolottery.ini"));
}

void ReadSetting(std::string_view section, std::string_view key, std::string& value,
                 const std::string& path) {
    value = platform::Current().GetPrivateProfileString(section, key, "", kReadBufferSize, path);
}

bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    return platform::Current().WritePrivateProfileString(section, key, value, SettingsFilePath());
}

std::string WriteSettingOrReason(std::string_view section, std::string_view key,
                                 std::string_view value) {
    const std::string path = SettingsFilePath();
    errno = 0;
    if (platform::Current().WritePrivateProfileString(section, key, value, path)) {
        return "";
    }
    // A refusal without a system error (a settings file kept read-only) still gets a reason.
    const int error = errno;
    return path + ": " + (error != 0 ? std::strerror(error) : "the file cannot be written now");
}

}  // namespace config
