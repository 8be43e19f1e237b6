// The Win32 platform's own services under Wine: the tick count from the process's start, the
// program folder, the registry through the host's predefined roots, the system's family and
// password services, the run-mode marker, and settings written by several processes at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/windows/windows_platform.h"
#include "saver/screen_saver.h"
#include "settings/profile_file.h"
#include "tests/support/temp_folder.h"

// The host's name for the root, taken before Windows' headers define one of their own.
constexpr int32_t kHostCurrentUser = host::HKEY_CURRENT_USER;

#include "tests/windows/wine_process.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowsPlatform, TheTickCountStartsNearZeroAndMoves) {
    platform::WindowsPlatform windows;
    const int32_t first = windows.GetTickCount();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000) << "counted from the start, not from the system's boot";
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(windows.GetTickCount() - first, 40);
}

TEST(WindowsPlatform, TheProgramFolderIsTheProgramFilesFolderWithForwardSlashes) {
    platform::WindowsPlatform windows;
    const std::string folder = windows.ProgramFolder();
    EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
    EXPECT_EQ(platform::ModulePath(), folder + "/windows_platform_tests.exe");
}

TEST(WindowsPlatform, ThePasswordFlagIsReadFromTheUsersRegistry) {
    HKEY desktop = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>("1"), 2);
    platform::WindowsPlatform windows;
    platform::ScopedPlatform installed(windows);
    // The host names the root by its 32-bit number; the platform widens it as Windows does.
    EXPECT_EQ(host::ReadRegistryString(kHostCurrentUser, "Control Panel\\Desktop",
                                       "ScreenSaveUsePassword"),
              "1");
    ::RegDeleteValueA(desktop, "ScreenSaveUsePassword");
    ::RegCloseKey(desktop);
    EXPECT_EQ(host::ReadRegistryString(kHostCurrentUser, "Control Panel\\Desktop",
                                       "ScreenSaveUsePassword"),
              "");
}

TEST(WindowsPlatform, OnTheNtFamilyThePasswordBelongsToTheSystem) {
    platform::WindowsPlatform windows;
    EXPECT_EQ(windows.GetVersionPlatformId(), 2);
    EXPECT_EQ(windows.VerifyScreenSavePwd(0), 1) << "no 9x password library: the run may end";
    windows.PwdChangePassword("SCRSAVE", 0);  // nothing to call: returns at once
}

TEST(WindowsPlatform, OnlyTheFirstInstanceHoldsTheRunModeMarker) {
    platform::WindowsPlatform first, second;
    EXPECT_FALSE(first.PreviousInstanceRunning());
    EXPECT_FALSE(first.PreviousInstanceRunning()) << "the holder asks again";
    EXPECT_TRUE(second.PreviousInstanceRunning());
}

// Each of several processes adds keys of its own to one settings file as fast as it can: none
// of them may be lost.
TEST(WindowsPlatform, SettingsWrittenByTwoProcessesAtOnceAreAllKept) {
    testing_support::TempFolder folder;
    const std::string path = folder.File("vexolottery.ini");
    testing_support::WriteWholeFile(path, "[applic]\r\nappcurrent=1\r\n");
    constexpr int kKeys = 40;
    {
        wine_e2e::Process a(platform::ModulePath(), "--write-keys a " + path);
        wine_e2e::Process b(platform::ModulePath(), "--write-keys b " + path);
        ASSERT_EQ(a.Wait(60s), 0);
        ASSERT_EQ(b.Wait(60s), 0);
    }
    for (const char* writer : {"a", "b"}) {
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = writer + std::to_string(i);
            EXPECT_EQ(config::profile::Read("keys", key, "", 255, path), std::to_string(i)) << key;
        }
    }
    EXPECT_EQ(config::profile::Read("applic", "appcurrent", "", 255, path), "1");
}

// A settings file the user cannot replace beside the program (read-only, as one under Program
// Files is for a user) is kept in the user's application data folder, seeded from it; with
// neither place writable, the run is told why, naming both.
TEST(WindowsPlatform, ASettingsFileThatCannotBeWrittenBesideTheProgramMovesToTheUsersFolder) {
    testing_support::TempFolder program, data;
    const std::string installed = program.File("vexolottery.ini");
    testing_support::WriteWholeFile(installed, "[money]\r\nmoney= 10000\r\n");
    char saved[MAX_PATH * 4] = {};
    const bool had_data = ::GetEnvironmentVariableA("APPDATA", saved, sizeof saved) > 0;
    ::SetEnvironmentVariableA("APPDATA", data.path().c_str());
    platform::WindowsPlatform windows;
    EXPECT_EQ(windows.SettingsFileFor(installed), installed);
    EXPECT_EQ(windows.SettingsFileProblem(installed), "");

    ASSERT_TRUE(::SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string user = data.File("Grindle/vexolottery.ini");
    EXPECT_EQ(windows.SettingsFileProblem(installed), "");
    EXPECT_EQ(windows.SettingsFileFor(installed), user);
    EXPECT_EQ(testing_support::ReadWholeFile(user), "[money]\r\nmoney= 10000\r\n");
    EXPECT_TRUE(config::profile::Write("money", "money", " 9000", user));
    EXPECT_EQ(config::profile::Read("money", "money", "", 255, user), "9000");

    ::SetEnvironmentVariableA("APPDATA", nullptr);
    const std::string problem = windows.SettingsFileProblem(installed);
    EXPECT_NE(problem.find("cannot be saved"), std::string::npos) << problem;
    EXPECT_NE(problem.find(program.path()), std::string::npos) << problem;
    EXPECT_NE(problem.find("%APPDATA%"), std::string::npos) << problem;

    ::SetEnvironmentVariableA("APPDATA", had_data ? saved : nullptr);
    ::SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_NORMAL);  // for the clean-up
}

}  // namespace

// "--write-keys NAME FILE" writes the keys NAME0 to NAME39 into FILE, for the test of several
// writing processes.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--write-keys") {
        for (int i = 0; i < 40; ++i) {
            if (!config::profile::Write("keys", argv[2] + std::to_string(i), std::to_string(i),
                                        argv[3])) {
                return 1;
            }
        }
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
