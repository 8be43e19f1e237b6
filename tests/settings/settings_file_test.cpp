// Settings-file access through the platform: the path below the program folder, the 254
// character reads and one-key writes.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::TempFolder;
using testing_support::WriteWholeFile;

TEST(SettingsFile, PathIsBelowTheProgramFolder) {
    platform::FakePlatform fake;
    struct Case {
        const char* folder;
        const char* path;
    };
    // A trailing slash on the program folder is not doubled, and the root folder yields
    // /vexolottery.ini with a single slash.
    for (Case c : {Case{"/opt/grindle", "/opt/grindle/vexolottery.ini"},
                   {"/opt/grindle/", "/opt/grindle/vexolottery.ini"},
                   {"/", "/vexolottery.ini"}}) {
        fake.SetProgramFolder(c.folder);
        EXPECT_EQ(config::SettingsFile(fake).SettingsFilePath(), c.path);
    }
}

TEST(SettingsFile, TheDataFolderLiesBelowTheProgramFolder) {
    platform::FakePlatform fake;
    fake.SetProgramFolder("/");
    // In both cases the data folder ends in a slash, and from the root folder it starts with one
    // slash, not two.
    EXPECT_EQ(config::SettingsFile(fake).DataFolder(), "/vexosoftware/lottery/");
    fake.SetProgramFolder("/opt/grindle");
    EXPECT_EQ(config::SettingsFile(fake).DataFolder(), "/opt/grindle/vexosoftware/lottery/");
}

// Where the user cannot replace the installed file, the user's copy is kept, when there is one;
// the installed file is still read where there is none.
TEST(SettingsFile, TheUsersCopyStandsInForAFileThatCannotBeReplaced) {
    TempFolder folder;
    platform::FakePlatform fake("/opt/grindle");
    // With the installed file marked not replaceable and no user copy named, the installed path is
    // still the one returned.
    fake.settings_replaceable = false;
    EXPECT_EQ(config::SettingsFile(fake).SettingsFilePath(), "/opt/grindle/vexolottery.ini");
    fake.user_settings_file = folder.File("vexolottery.ini");  // named, not made yet
    // Naming the copy is not enough: the path switches to the user's file only once that file
    // exists.
    EXPECT_EQ(config::SettingsFile(fake).SettingsFilePath(), "/opt/grindle/vexolottery.ini");
    WriteWholeFile(fake.user_settings_file, "[money]\nmoney=1\n");
    EXPECT_EQ(config::SettingsFile(fake).SettingsFilePath(), fake.user_settings_file);
    // Without a folder for a copy, the message says why there is none.
    fake.user_settings_file.clear();
    // With no user file named, the problem text names both the file and the program folder, the
    // folder shown with a trailing slash added.
    EXPECT_EQ(config::SettingsFile(fake).SettingsFileProblem(),
              "The pot and the statistics cannot be saved: the settings file vexolottery.ini "
              "cannot be written in the program's folder /opt/grindle/, and there is no "
              "configuration folder for it ($HOME is not set). Make one of them writable for "
              "you and start the screen saver again.");
}

TEST(SettingsFile, ReadsEveryKeyAsStoredText) {
    TempFolder folder;
    platform::FakePlatform fake(folder.path());
    // The file uses upper- and mixed-case names, CRLF line ends, a blank after the equals sign and
    // a 300-character value, so each read below checks one of these.
    WriteWholeFile(
        config::SettingsFile(fake).SettingsFilePath(),
        "[MONEY]\r\nMoney= 5000\r\n[lucky]\r\none=07\r\nnote=" + std::string(300, 'n') + "\r\n");
    std::string value = "stale";
    config::SettingsFile(fake).ReadSetting("money", "money", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    // Section and key match regardless of case, and the leading blank of the stored value is
    // dropped.
    EXPECT_EQ(value, "5000");
    config::SettingsFile(fake).ReadSetting("lucky", "one", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    // The value comes back as text, so the leading zero of 07 survives.
    EXPECT_EQ(value, "07");
    config::SettingsFile(fake).ReadSetting("lucky", "note", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    // A value longer than 254 characters is cut to its first 254.
    EXPECT_EQ(value, std::string(254, 'n'));
    config::SettingsFile(fake).ReadSetting("lucky", "two", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    // A missing key sets the output to an empty text instead of leaving the previous 07, and a
    // file that does not exist does the same.
    EXPECT_EQ(value, "");
    config::SettingsFile(fake).ReadSetting("applic", "appdisplay", value,
                                           folder.File("missing.ini"));
    EXPECT_EQ(value, "");
}

TEST(SettingsFile, WritesGoToTheSettingsFileAndKeepOtherLines) {
    TempFolder folder;
    platform::FakePlatform fake(folder.path());
    WriteWholeFile(config::SettingsFile(fake).SettingsFilePath(),
                   "[balls]\none=7\n[money]\nmoney=10000\n");
    // The existing money line is replaced where it stands, its leading blank included, and the new
    // section lucky is appended at the end of the file.
    config::SettingsFile(fake).WriteSetting("money", "money", " 5000");
    config::SettingsFile(fake).WriteSetting("lucky", "games", "12");
    EXPECT_EQ(ReadWholeFile(config::SettingsFile(fake).SettingsFilePath()),
              "[balls]\none=7\n[money]\nmoney= 5000\n[lucky]\ngames=12\n");
    std::string value;
    config::SettingsFile(fake).ReadSetting("money", "money", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    EXPECT_EQ(value, "5000");  // the leading blank goes on reading
    // The read is recorded by the platform with its section and key.
    EXPECT_EQ(fake.calls().back(), "ReadSetting(money, money)");
}

}  // namespace
