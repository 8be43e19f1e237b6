// Paths below the program folder and one-key access to the settings file.
#include "settings/settings_file.h"

#include <cerrno>
#include <cstring>

namespace config {

const char* const kNumberKeys[6] = {"one", "two", "three", "four", "five", "six"};

namespace {

// The receiving buffer of a read holds 255 characters including the terminating NUL.
constexpr size_t kReadBufferSize = 255;

// The folder of the file at `path`, with the "/" at its end.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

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
    const std::string installed = ProgramFolderPath("vexolottery.ini");
    // The file stays where it is installed when the user can replace it there. Otherwise every
    // pot and statistic would be lost.
    if (files_.CanReplace(installed)) {
        return installed;
    }
    // Without a copy of the user's own the installed values are still read; nothing is kept.
    const std::string user = files_.UserSettingsFile(installed);
    return user.empty() || !files_.FileExists(user) ? installed : user;
}

std::string SettingsFile::SettingsFileProblem() const {
    const std::string installed = ProgramFolderPath("vexolottery.ini");
    if (files_.CanReplace(installed)) {
        return "";
    }
    const std::string user = files_.UserSettingsFile(installed);
    if (!user.empty() && files_.CanReplace(user)) {
        return "";
    }
    const platform::UserFolderWords folder = files_.UserFolder();
    std::string message =
        "The pot and the statistics cannot be saved: the settings file vexolottery.ini cannot be "
        "written in the program's folder " +
        FolderOf(installed);
    if (user.empty()) {
        message += ", and there is no " + folder.name + " for it (" + folder.missing_reason + ").";
    } else {
        message += " nor in your " + folder.name + " " + FolderOf(user) + ".";
    }
    return message + " Make one of them writable for you and start the screen saver again.";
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
