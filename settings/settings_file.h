// The settings file "vexolottery.ini" in the program's folder (or the user's copy of it), the
// data folder beside it, and the values that hold its texts. Every read and write is one call
// for one key, made when needed.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace config {

class SettingsFile {
  public:
    explicit SettingsFile(platform::Files& files) : files_(files) {}

    // The program folder with "/" appended when it does not end in one, then `tail`.
    std::string ProgramFolderPath(std::string_view tail) const;
    // The folder of the pictures and sounds, "/" at its end.
    std::string DataFolder() const { return ProgramFolderPath("vexosoftware/lottery/"); }

    // The settings file's full path, computed anew at each call: the file in the program
    // folder, or, when the user cannot replace it there (a system-wide install), the user's
    // own copy of it, made from the installed file at its first use.
    std::string SettingsFilePath() const;
    // Why the settings file cannot be kept: a message for the user that names what cannot be
    // written and where; empty text when it can be written.
    std::string SettingsFileProblem() const;

    // Fills `value` with the stored text (blanks around it removed, at most 254 characters),
    // or with empty text when the file, the section or the key is missing.
    void ReadSetting(std::string_view section, std::string_view key, std::string& value,
                     const std::string& path) const;

    // Writes one value to the settings file; false when it could not be written.
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value) const;

    // Writes one value like WriteSetting and says why it could not: empty text when it was
    // written, otherwise the settings file's path and the system's reason, for a message to the
    // user.
    std::string WriteSettingOrReason(std::string_view section, std::string_view key,
                                     std::string_view value) const;

  private:
    platform::Files& files_;
};

// The values of the settings file as text, as stored. Each program that reads them owns its
// own (the game its run's, the settings dialog the one it shows).
struct SettingsTexts {
    std::string sound_win;             // [sound] soundWin: "1" plays the sound of a win
    std::string sound_pick;            // [sound] soundPick: "1" plays the sound of a drawn ball
    std::string max;                   // [max] max: the highest ball
    std::string money;                 // [money] money: the pot
    std::string display_scale;         // [display] scale: "auto" (or none), or 1, 2, 3
    std::array<std::string, 6> balls;  // [balls] one ... six: the player's numbers
    std::array<std::string, 6> lucky;  // [lucky] one ... six: the lucky numbers, rank 1 first
    std::string lucky_games;           // [lucky] games: how many games they come from
};

// The six key names of the "balls" and "lucky" sections, "one" to "six".
extern const char* const kNumberKeys[6];

}  // namespace config
