// The settings file "vexolottery.ini" in the program's folder, and the texts each process
// reads its values into. Every read and write is one call for one key, made when needed.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The program folder with "/" appended when it does not end in one, then `tail`.
std::string ProgramFolderPath(std::string_view tail);

// The settings file's full path, computed anew at each call.
std::string SettingsFilePath();

// Fills `value` with the stored text (blanks around it removed, at most 254 characters), or
// with empty text when the file, the section or the key is missing.
void ReadSetting(std::string_view section, std::string_view key, std::string& value,
                 const std::string& path);

// Writes one value to the settings file; false when it could not be written.
bool WriteSetting(std::string_view section, std::string_view key, std::string_view value);

// Writes one value like WriteSetting and says why it could not: empty text when it was written,
// otherwise the settings file's path and the system's reason, for a message to the user.
std::string WriteSettingOrReason(std::string_view section, std::string_view key,
                                 std::string_view value);

// The values as text, one copy per process (the game and the settings dialog each their own).
extern std::string g_SoundWin;
extern std::string g_SoundPick;
extern std::string g_MaxText;
extern std::string g_MoneyText;
extern std::string g_Ball1, g_Ball2, g_Ball3, g_Ball4, g_Ball5, g_Ball6;
extern std::string g_Lucky1, g_Lucky2, g_Lucky3, g_Lucky4, g_Lucky5, g_Lucky6;
extern std::string g_LuckyGames;
extern std::string g_AppCurrent, g_AppAlert, g_AppDisplay;

// g_Ball1 ... g_Ball6 and g_Lucky1 ... g_Lucky6 by number (1 to 6).
std::string& BallText(int number);
std::string& LuckyText(int rank);

// The six key names of the "balls" and "lucky" sections, "one" to "six".
extern const char* const kNumberKeys[6];

}  // namespace host
