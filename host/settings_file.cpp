// Paths below the program folder and one-key access to the settings file.
#include "host/settings_file.h"

#include <cerrno>
#include <cstring>

#include "lang/runtime_error.h"
#include "platform/platform.h"

namespace host {

std::string g_SoundWin, g_SoundPick, g_MaxText, g_MoneyText;
std::string g_Ball1, g_Ball2, g_Ball3, g_Ball4, g_Ball5, g_Ball6;
std::string g_Lucky1, g_Lucky2, g_Lucky3, g_Lucky4, g_Lucky5, g_Lucky6;
std::string g_LuckyGames;
std::string g_AppCurrent, g_AppAlert, g_AppDisplay;

// Index n - 1 holds the key for number n, so kNumberKeys[2] is "three".
const char* const kNumberKeys[6] = {"one", "two", "three", "four", "five", "six"};

namespace {

// The receiving buffer of a read holds 255 characters including the terminating NUL.
constexpr size_t kReadBufferSize = 255;

}  // namespace

std::string ProgramFolderPath(std::string_view tail) {
    std::string path = platform::Current().ProgramFolder();
    // For example, folder "/opt/app" plus tail "x.ini" gives "/opt/app/x.ini". A folder already
    // ending in '/' gets no second one, and an empty folder gives "/x.ini".
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += tail;
    return path;
}

std::string SettingsFilePath() {
    // The program-folder path is handed to the platform's SettingsFileFor, and what that returns
    // is the path used.
    return platform::Current().SettingsFileFor(ProgramFolderPath("vexolottery.ini"));
}

void ReadSetting(std::string_view section, std::string_view key, std::string& value,
                 const std::string& path) {
    // The caller supplies the path here, unlike WriteSetting, which computes it. A missing key
    // reads as the empty default.
    value = platform::Current().GetPrivateProfileString(section, key, "", kReadBufferSize, path);
}

bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
    return platform::Current().WritePrivateProfileString(section, key, value, SettingsFilePath());
}

std::string WriteSettingOrReason(std::string_view section, std::string_view key,
                                 std::string_view value) {
    const std::string path = SettingsFilePath();
    // Cleared first so that an error left by an earlier call is not reported as this write's
    // reason.
    errno = 0;
    if (platform::Current().WritePrivateProfileString(section, key, value, path)) {
        return "";
    }
    // A refusal without a system error (a settings file kept read-only) still gets a reason.
    const int error = errno;
    // For example, a denied write may read "<path>: Permission denied"; when errno stays 0, the
    // fixed text is used instead.
    return path + ": " + (error != 0 ? std::strerror(error) : "the file cannot be written now");
}

std::string& BallText(int number) {
    static std::string* const texts[] = {&g_Ball1, &g_Ball2, &g_Ball3,
                                         &g_Ball4, &g_Ball5, &g_Ball6};
    // Numbers outside 1 to 6 throw instead of indexing past the table. The reference returned is
    // the global itself, so assigning to BallText(3) sets g_Ball3.
    if (number < 1 || number > 6) {
        throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
    }
    return *texts[number - 1];
}

std::string& LuckyText(int rank) {
    static std::string* const texts[] = {&g_Lucky1, &g_Lucky2, &g_Lucky3,
                                         &g_Lucky4, &g_Lucky5, &g_Lucky6};
    if (rank < 1 || rank > 6) {
        throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
    }
    return *texts[rank - 1];
}

}  // namespace host
