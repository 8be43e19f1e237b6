// Paths below the program folder and one-key access to the settings file.
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>

namespace config {

const char* const kNumberKeys[6] = {"one", "two", "three", "four", "five", "six"};

namespace {

// The receiving buffer of a read holds 255 characters including the terminating NUL.
constexpr size_t kReadBufferSize = 255;

}  // namespace

std::string SettingsFile::ProgramFolderPath(std::string_view tail) const {
    std::string path = files_.ProgramFolder();
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += tail;
    return path;
}

std::string SettingsFile::SettingsFilePath() const {
    return files_.SettingsFileFor(ProgramFolderPath("vexolottery.ini"));
}

void SettingsFile::ReadSetting(std::string_view section, std::string_view key, std::string& value,
                               const std::string& path) const {
    value = files_.ReadSetting(section, key, "", kReadBufferSize, path);
}

bool SettingsFile::WriteSetting(std::string_view section, std::string_view key,
                                std::string_view value) const {
    return files_.WriteSetting(section, key, value, SettingsFilePath());
}

std::string SettingsFile::WriteSettingOrReason(std::string_view section, std::string_view key,
                                               std::string_view value) const {
    const std::string path = SettingsFilePath();
    errno = 0;
    if (files_.WriteSetting(section, key, value, path)) {
        return "";
    }
    // A refusal without a system error (a settings file kept read-only) still gets a reason.
    const int error = errno;
    return path + ": " + (error != 0 ? std::strerror(error) : "the file cannot be written now");
}

}  // namespace config
