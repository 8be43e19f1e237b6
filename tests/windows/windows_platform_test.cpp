// The Win32 platform's own services under Wine: the clock from the process's start, the
// program folder, the registry values the password flag is read from, the desktop during a
// run, the run marker, settings written by several processes at once, and the game window's
// answer to whether a frame would be seen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/gdi_game_window.h"
#include "platform/windows/windows_platform.h"
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "tests/support/temp_folder.h"

// The backend's names for the roots, taken before Windows' headers define their own.
constexpr int32_t kCurrentUser = platform::kHkeyCurrentUser;
constexpr int32_t kDynData = platform::kHkeyDynData;

#include "tests/windows/wine_process.h"

namespace {

using namespace std::chrono_literals;

TEST(WindowsPlatform, TheClockStartsNearZeroAndMoves) {
    platform::WindowsPlatform windows;
    const int32_t first = windows.Milliseconds();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 1000) << "counted from the start, not from the system's boot";
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(windows.Milliseconds() - first, 40);
}

TEST(WindowsPlatform, TheProgramFolderIsTheProgramFilesFolderWithForwardSlashes) {
    platform::WindowsPlatform windows;
    const std::string folder = windows.ProgramFolder();
    EXPECT_EQ(folder.find('\\'), std::string::npos) << folder;
    EXPECT_EQ(platform::ModulePath(), folder + "/windows_platform_tests.exe");
}

// A key of the user's own for the test's values, removed at the end.
class RegistryTest : public ::testing::Test {
  protected:
    RegistryTest() {
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                          nullptr, &key_, nullptr);
    }
    ~RegistryTest() override {
        ::RegCloseKey(key_);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    }
    void Set(const char* name, DWORD type, const std::string& bytes) {
        ::RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
    }

    static constexpr const char* kKey = "Software\\GrindleTest";
    HKEY key_ = nullptr;
};

TEST_F(RegistryTest, TextFollowsTheReturnedSizeAndNumbersTheirFirstThreeDigits) {
    Set("dword", REG_DWORD, std::string("\xD2\x04\0\0", 4));  // 1234
    Set("text", REG_SZ, std::string("hello\0", 6));
    Set("big", REG_SZ, std::string(300, 'x'));
    EXPECT_EQ(platform::ReadRegistryString(kCurrentUser, kKey, "dword"), "123");
    EXPECT_EQ(platform::ReadRegistryString(kCurrentUser, kKey, "text"), "hello");
    EXPECT_EQ(platform::ReadRegistryString(kCurrentUser, kKey, "big"), "");  // too large
    EXPECT_EQ(platform::ReadRegistryString(kCurrentUser, kKey, "missing"), "");
    EXPECT_EQ(platform::ReadRegistryString(kDynData + 1, kKey, "text"), "");  // an unknown root
}

TEST(WindowsPlatform, ThePasswordFlagIsReadFromTheUsersRegistry) {
    HKEY desktop = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                                KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;  // empty: no value
        int16_t flag;
    };
    const Case cases[] = {
        {"REG_DWORD 1", REG_DWORD, std::string("\1\0\0\0", 4), 1},
        {"REG_SZ 1", REG_SZ, std::string("1\0", 2), 1},
        {"REG_SZ 0", REG_SZ, std::string("0\0", 2), 0},
        {"REG_SZ text", REG_SZ, std::string("yes\0", 4), 0},
        {"REG_SZ huge", REG_SZ, std::string("99999\0", 6), 0},
        {"missing", REG_SZ, "", 0},
    };
    for (const Case& c : cases) {
        ::RegDeleteValueA(desktop, "ScreenSaveUsePassword");
        if (!c.bytes.empty()) {
            ::RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, c.type,
                             reinterpret_cast<const BYTE*>(c.bytes.data()),
                             static_cast<DWORD>(c.bytes.size()));
        }
        EXPECT_EQ(platform::ReadPasswordFlag(), c.flag) << c.what;
    }
    ::RegDeleteValueA(desktop, "ScreenSaveUsePassword");
    ::RegCloseKey(desktop);
}

TEST(WindowsPlatform, OnTheNtFamilyThePasswordBelongsToTheSystem) {
    HKEY desktop = nullptr;
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &desktop, nullptr);
    ::RegSetValueExA(desktop, "ScreenSaveUsePassword", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>("1"), 2);
    platform::WindowsPlatform windows;
    // Even with the flag set, the run may end without a question, and no window turns
    // top-most: the run's state only hides and shows the task bar.
    windows.EnterRunState(0);
    EXPECT_TRUE(windows.EndOfRunAllowed(0));
    windows.LeaveRunState(0);
    windows.ChangePassword(0);  // nothing to call: returns at once
    ::RegDeleteValueA(desktop, "ScreenSaveUsePassword");
    ::RegCloseKey(desktop);
}

TEST(WindowsPlatform, OnlyTheFirstInstanceHoldsTheRunMarker) {
    platform::WindowsPlatform first, second;
    EXPECT_FALSE(first.AnotherRunHoldsTheMarker());
    EXPECT_FALSE(first.AnotherRunHoldsTheMarker()) << "the holder asks again";
    EXPECT_TRUE(second.AnotherRunHoldsTheMarker());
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
    // The platform with the test's folder as the program folder.
    struct InFolder : platform::WindowsPlatform {
        explicit InFolder(std::string folder) : folder_(std::move(folder)) {}
        std::string ProgramFolder() override { return folder_; }
        std::string folder_;
    } windows(program.path());
    const config::SettingsFile settings(windows);
    EXPECT_EQ(settings.SettingsFilePath(), installed);
    EXPECT_EQ(settings.SettingsFileProblem(), "");

    ASSERT_TRUE(::SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string user = data.File("Grindle/vexolottery.ini");
    EXPECT_EQ(settings.SettingsFileProblem(), "");
    EXPECT_EQ(settings.SettingsFilePath(), user);
    EXPECT_EQ(testing_support::ReadWholeFile(user), "[money]\r\nmoney= 10000\r\n");
    EXPECT_TRUE(config::profile::Write("money", "money", " 9000", user));
    EXPECT_EQ(config::profile::Read("money", "money", "", 255, user), "9000");

    ::SetEnvironmentVariableA("APPDATA", nullptr);
    const std::string problem = settings.SettingsFileProblem();
    EXPECT_NE(problem.find("cannot be saved"), std::string::npos) << problem;
    EXPECT_NE(problem.find(program.path()), std::string::npos) << problem;
    EXPECT_NE(problem.find("%APPDATA%"), std::string::npos) << problem;

    ::SetEnvironmentVariableA("APPDATA", had_data ? saved : nullptr);
    ::SetFileAttributesA(installed.c_str(), FILE_ATTRIBUTE_NORMAL);  // for the clean-up
}

// The game's window, shown, counting the ticks of its clock.
class GameWindowTest : public ::testing::Test {
  protected:
    struct Events : platform::WindowEvents {
        void OnKeyDown() override {}
        void OnMouseDown() override {}
        void OnMouseMove(float, float) override {}
        void OnClockTick() override { ++ticks; }
        int ticks = 0;
    };

    void SetUp() override {
        window_ = platform::GdiGameWindow::Make(events_, "");
        ASSERT_NE(window_, nullptr);
        handle_ = reinterpret_cast<HWND>(static_cast<intptr_t>(window_->Handle()));
        window_->Show();
        windows_.ProcessPendingEvents();
    }

    // A power setting's change as the system sends it, with a value of `length` bytes.
    LRESULT SendPowerSetting(const GUID& setting, DWORD value, DWORD length = sizeof(DWORD)) {
        alignas(POWERBROADCAST_SETTING) unsigned char
            bytes[sizeof(POWERBROADCAST_SETTING) + sizeof value] = {};
        auto* message = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes);
        message->PowerSetting = setting;
        message->DataLength = length;
        std::memcpy(message->Data, &value, sizeof value);
        return ::SendMessageA(handle_, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                              reinterpret_cast<LPARAM>(message));
    }
    LRESULT SendDisplayState(DWORD state) {
        return SendPowerSetting(GUID_CONSOLE_DISPLAY_STATE, state);
    }

    // Handles the window's messages until `done` holds or `limit` has passed; whether it held.
    template <typename Condition>
    bool PumpUntil(Condition done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            windows_.WaitForEvents(20);
            windows_.ProcessPendingEvents();
        }
        return true;
    }

    // Whether the frame loop's wait would end now (the same wait as WaitForEvents').
    static bool WaitWouldEnd() {
        return ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
               WAIT_OBJECT_0;
    }

    platform::WindowsPlatform windows_;
    Events events_;
    std::unique_ptr<platform::GdiGameWindow> window_;
    HWND handle_ = nullptr;
};

TEST_F(GameWindowTest, OnlyADisplayThatIsOffStopsTheFrames) {
    // Where the system never reports the display's state (Wine answers the registration without
    // ever sending one), the display counts as on.
    EXPECT_TRUE(window_->FrameWanted());
    struct Case {
        const char* what;
        GUID setting;
        DWORD value;
        DWORD length;
        bool wanted;
    };
    const Case cases[] = {
        {"off", GUID_CONSOLE_DISPLAY_STATE, 0, 4, false},
        {"on", GUID_CONSOLE_DISPLAY_STATE, 1, 4, true},
        {"dimmed", GUID_CONSOLE_DISPLAY_STATE, 2, 4, true},
        {"off from dimmed", GUID_CONSOLE_DISPLAY_STATE, 0, 4, false},
        {"another setting's 1", GUID_ACDC_POWER_SOURCE, 1, 4, false},
        {"on with a short value", GUID_CONSOLE_DISPLAY_STATE, 1, 1, false},
        {"on again", GUID_CONSOLE_DISPLAY_STATE, 1, 4, true},
        {"another setting's 0", GUID_ACDC_POWER_SOURCE, 0, 4, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendPowerSetting(c.setting, c.value, c.length), TRUE) << c.what;
        EXPECT_EQ(window_->FrameWanted(), c.wanted) << c.what;
    }
}

TEST_F(GameWindowTest, TheClockStandsStillWhileTheDisplayIsOffAndTheLoopWakesWhenItComesOn) {
    SendDisplayState(0);
    ASSERT_FALSE(window_->FrameWanted());
    // Longer than a second of the clock: no tick, and nothing left to end the loop's wait.
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, 3s);
    EXPECT_EQ(events_.ticks, 0);
    windows_.ProcessPendingEvents();
    EXPECT_FALSE(WaitWouldEnd());

    SendDisplayState(1);
    EXPECT_TRUE(window_->FrameWanted());
    EXPECT_TRUE(WaitWouldEnd()) << "the sleeping frame loop wakes at once";
    EXPECT_TRUE(PumpUntil([&] { return events_.ticks > 0; }, 5s)) << "the clock runs again";
}

TEST_F(GameWindowTest, AMinimisedOrHiddenWindowWantsNoFrame) {
    struct Case {
        const char* what;
        int command;
        bool wanted;
    };
    const Case cases[] = {
        {"minimised", SW_MINIMIZE, false},
        {"restored", SW_RESTORE, true},
        {"hidden", SW_HIDE, false},
        {"shown", SW_SHOW, true},
    };
    for (const Case& c : cases) {
        ::ShowWindow(handle_, c.command);
        windows_.ProcessPendingEvents();
        EXPECT_EQ(window_->FrameWanted(), c.wanted) << c.what;
    }
    // The display's state and the window's own add up: restored with the display off is unseen.
    ::ShowWindow(handle_, SW_MINIMIZE);
    SendDisplayState(0);
    ::ShowWindow(handle_, SW_RESTORE);
    windows_.ProcessPendingEvents();
    EXPECT_FALSE(window_->FrameWanted());
    SendDisplayState(1);
    EXPECT_TRUE(window_->FrameWanted());
}

// A window with nothing on the screen: resized to nothing, or (where the system clips a window
// by what covers it) covered entirely, found at the next tick of the clock and uncovered by its
// repaint.
TEST_F(GameWindowTest, AWindowWithNothingOnTheScreenWantsNoFrame) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0, kKeep);
    windows_.ProcessPendingEvents();
    EXPECT_FALSE(window_->FrameWanted()) << "resized to nothing";
    ::SetWindowPos(handle_, nullptr, 0, 0, width, height, kKeep);
    windows_.ProcessPendingEvents();
    EXPECT_TRUE(window_->FrameWanted()) << "its full size again";

    HWND cover = ::CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "cover",
                                   WS_POPUP | WS_VISIBLE, 0, 0, width / 2, height, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(cover, nullptr);
    int ticks = events_.ticks;
    ASSERT_TRUE(PumpUntil([&] { return events_.ticks > ticks; }, 5s));
    EXPECT_TRUE(window_->FrameWanted()) << "half of it can still be seen";

    ::SetWindowPos(cover, HWND_TOPMOST, 0, 0, width, height, SWP_NOACTIVATE);
    ticks = events_.ticks;
    PumpUntil([&] { return events_.ticks > ticks || !window_->FrameWanted(); }, 5s);
    HDC dc = ::GetDC(handle_);
    RECT box;
    const bool clipped = ::GetClipBox(dc, &box) == NULLREGION;
    ::ReleaseDC(handle_, dc);
    if (!clipped) {
        EXPECT_TRUE(window_->FrameWanted()) << "nothing told the window it was covered";
        ::DestroyWindow(cover);
        GTEST_SKIP() << "this system keeps the whole region of a covered window (desktop "
                        "composition, or Wine): a covered window cannot know it is covered";
    }
    EXPECT_FALSE(window_->FrameWanted());
    ::DestroyWindow(cover);
    EXPECT_TRUE(PumpUntil([&] { return window_->FrameWanted(); }, 5s));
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
