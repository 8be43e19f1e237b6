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
    for (Case c : {Case{"/opt/grindle", "/opt/grindle/vexolottery.ini"},
                   {"/opt/grindle/", "/opt/grindle/vexolottery.ini"},
                   {"/", "/vexolottery.ini"}}) {
        fake.SetProgramFolder(c.folder);
        EXPECT_EQ(config::SettingsFile(fake).SettingsFilePath(), c.path);
    }
}

TEST(SettingsFile, ReadsEveryKeyAsStoredText) {
    TempFolder folder;
    platform::FakePlatform fake(folder.path());
    WriteWholeFile(
        config::SettingsFile(fake).SettingsFilePath(),
        "[MONEY]\r\nMoney= 5000\r\n[lucky]\r\none=07\r\nnote=" + std::string(300, 'n') + "\r\n");
    std::string value = "stale";
    config::SettingsFile(fake).ReadSetting("money", "money", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    EXPECT_EQ(value, "5000");
    config::SettingsFile(fake).ReadSetting("lucky", "one", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    EXPECT_EQ(value, "07");
    config::SettingsFile(fake).ReadSetting("lucky", "note", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    EXPECT_EQ(value, std::string(254, 'n'));
    config::SettingsFile(fake).ReadSetting("lucky", "two", value,
                                           config::SettingsFile(fake).SettingsFilePath());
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
    config::SettingsFile(fake).WriteSetting("money", "money", " 5000");
    config::SettingsFile(fake).WriteSetting("lucky", "games", "12");
    EXPECT_EQ(ReadWholeFile(config::SettingsFile(fake).SettingsFilePath()),
              "[balls]\none=7\n[money]\nmoney= 5000\n[lucky]\ngames=12\n");
    std::string value;
    config::SettingsFile(fake).ReadSetting("money", "money", value,
                                           config::SettingsFile(fake).SettingsFilePath());
    EXPECT_EQ(value, "5000");  // the leading blank goes on reading
    EXPECT_EQ(fake.calls().back(), "ReadSetting(money, money)");
}

}  // namespace
