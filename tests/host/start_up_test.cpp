// Start-up: the command-line grammar, the preview, the password flag, the cursor counter.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/screen_saver.h"
#include "tests/host/host_test_support.h"

namespace {

using host_test::RecordingForm;
using host_test::StillPreview;

class StartUpTest : public ::testing::Test {
  protected:
    // Reads are not recorded, so call lists keep the actions taken.
    StartUpTest() { fake.record_reads = false; }

    std::vector<std::string> CallsAfterStart(const std::string& command_line) {
        host::Main(command_line, forms);
        // Start-up's own reads are the same in every mode; leave them out.
        return fake.CallsNotStartingWith("RegOpenKeyEx(");
    }

    platform::FakePlatform fake;
    platform::ScopedPlatform installed{fake};
    RecordingForm saver{fake, "Game", 77};
    RecordingForm settings{fake, "SettingsDialog"};
    StillPreview preview;
    // Declared after the three forms, so it points at members that are already built.
    host::Forms forms{&saver, &settings, &preview};
};

bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(StartUpTest, TheFirstTwoCharactersChooseTheMode) {
    enum Mode { kRun, kSettings, kPreview, kPassword };
    struct Case {
        const char* command_line;
        Mode mode;
    };
    for (Case c : {Case{"", kRun},
                   {"/s", kRun},
                   {"/S", kRun},
                   {"  /S  ", kRun},
                   {"/x", kRun},
                   {"hello", kRun},
                   {"/c", kSettings},
                   {"/C", kSettings},
                   {"/c:1234", kSettings},
                   {"  /c ", kSettings},
                   {"/p 4711", kPreview},
                   {"/P", kPreview},
                   {"/a 4711", kPassword},
                   {"/A", kPassword}}) {
        // Clearing the calls and the ending flag keeps one command line's results out of the next
        // case.
        fake.ClearCalls();
        fake.ResetEnding();
        std::vector<std::string> calls = CallsAfterStart(c.command_line);
        EXPECT_EQ(Has(calls, "Game.Load"), c.mode == kRun) << c.command_line;
        EXPECT_EQ(Has(calls, "PreviousInstanceRunning()"), c.mode == kRun) << c.command_line;
        EXPECT_EQ(Has(calls, "SettingsDialog.Load"), c.mode == kSettings) << c.command_line;
        EXPECT_EQ(fake.ProcessEnding(), c.mode == kPreview || c.mode == kPassword)
            << c.command_line;
    }
}

TEST_F(StartUpTest, RunModeHidesTheCursorThenLoadsTheGame) {
    fake.wave_devices = 2;
    // Two wave devices give sound, but it starts off; six hide calls take the cursor counter from
    // 0 to -6 before the game loads.
    std::vector<std::string> calls = CallsAfterStart("/s");
    std::vector<std::string> expected = {"PreviousInstanceRunning()"};
    for (int i = 0; i < 6; ++i) {
        expected.push_back("ShowCursor(False)");
    }
    expected.push_back("Game.Load");
    expected.push_back("Game.Show");
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(host::g_HasSound);
    EXPECT_FALSE(host::g_SoundOn);
}

TEST_F(StartUpTest, ARunWhoseSettingsCannotBeKeptSaysSoInsteadOfPlaying) {
    fake.settings_problem = "vexolottery.ini cannot be written in /opt/grindle/ nor in /home/u/";
    std::vector<std::string> calls = CallsAfterStart("/s");
    // The settings problem is shown as the message text, and the run then ends instead of loading
    // the game.
    EXPECT_TRUE(
        Has(calls, "MessageBox(" + fake.settings_problem + ", Grindle, MB_ICONEXCLAMATION)"));
    EXPECT_FALSE(Has(calls, "Game.Load"));
    EXPECT_EQ(calls.back(), "EndProcess()");
}

TEST_F(StartUpTest, ASecondRunEndsAtOnceWithoutAWindow) {
    // A previous instance ends the run at once: no cursor change and no window.
    fake.previous_instance = true;
    std::vector<std::string> calls = CallsAfterStart("/s");
    EXPECT_EQ(calls, (std::vector<std::string>{"PreviousInstanceRunning()", "EndProcess()"}));
}

TEST_F(StartUpTest, ThePreviewGoesIntoTheWindowAfterTheFirstThreeCharacters) {
    struct Case {
        const char* command_line;
        const char* copy;  // nullptr: nothing is drawn
    };
    for (Case c : {Case{"/p 4711", "CopyPictureToWindow(4711, 151x119, 160, 120)"},
                   {"/P   4711", "CopyPictureToWindow(4711, 151x119, 160, 120)"},
                   {"/p4711", "CopyPictureToWindow(711, 151x119, 160, 120)"},
                   {"/P abc", nullptr},
                   {"/P", nullptr},
                   {"/p 99999999999", nullptr}}) {
        fake.ClearCalls();
        fake.ResetEnding();
        std::vector<std::string> calls = CallsAfterStart(c.command_line);
        EXPECT_EQ(fake.CallsStartingWith("CopyPictureToWindow("),
                  c.copy ? std::vector<std::string>{c.copy} : std::vector<std::string>{})
            << c.command_line;
        // 200 passes of events before and after the copy, then the end.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ProcessPendingEvents()"), 400);
        EXPECT_EQ(calls.back(), "EndProcess()");
    }
}

TEST_F(StartUpTest, ThePasswordChangeGetsTheNumberAfterTheFirstTwoCharacters) {
    for (auto [command_line, call] : {std::pair{"/a 4711", "PwdChangePassword(SCRSAVE, 4711)"},
                                      {"/A", "PwdChangePassword(SCRSAVE, 0)"},
                                      {"/a x", "PwdChangePassword(SCRSAVE, 0)"}}) {
        fake.ClearCalls();
        fake.ResetEnding();
        EXPECT_EQ(CallsAfterStart(command_line), (std::vector<std::string>{call, "EndProcess()"}))
            << command_line;
    }
}

TEST_F(StartUpTest, ThePasswordFlagComesFromTheRegistry) {
    // The fake registry keys each value by root number, key path and value name joined with '|'.
    const std::string prefix = std::to_string(host::HKEY_CURRENT_USER) + "|Control Panel\\Desktop|";
    struct Case {
        const char* what;
        std::optional<platform::RegistryValue> value;
        int16_t flag;
    };
    const Case cases[] = {
        {"REG_DWORD 1", platform::RegistryValue{platform::REG_DWORD, std::string("\1\0\0\0", 4), 4},
         1},
        {"REG_SZ 1", platform::RegistryValue{platform::REG_SZ, std::string("1\0", 2), 2}, 1},
        {"REG_SZ 0", platform::RegistryValue{platform::REG_SZ, std::string("0\0", 2), 2}, 0},
        {"REG_SZ text", platform::RegistryValue{platform::REG_SZ, std::string("yes\0", 4), 4}, 0},
        {"REG_SZ huge", platform::RegistryValue{platform::REG_SZ, std::string("99999\0", 6), 6}, 0},
        {"missing", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        fake.registry.clear();
        if (c.value) {
            fake.registry[prefix + "ScreenSaveUsePassword"] = *c.value;
        }
        host::ReadPasswordFlag();
        EXPECT_EQ(host::g_UsePassword, c.flag) << c.what;
    }
}

TEST_F(StartUpTest, RegistryTextFollowsTheReturnedSize) {
    const std::string prefix = std::to_string(host::HKEY_CURRENT_USER) + "|Key|";
    fake.registry[prefix + "dword"] = {platform::REG_DWORD, std::string("\xD2\x04\0\0", 4), 4};
    fake.registry[prefix + "text"] = {platform::REG_SZ, std::string("hello\0", 6), 6};
    fake.registry[prefix + "big"] = {platform::REG_SZ, std::string(300, 'x'), 300};
    // The reply is cut to the returned size of 4, so only three digits of the number survive.
    EXPECT_EQ(host::ReadRegistryString(host::HKEY_CURRENT_USER, "Key", "dword"), "123");  // 1234
    EXPECT_EQ(host::ReadRegistryString(host::HKEY_CURRENT_USER, "Key", "text"), "hello");
    fake.ClearCalls();
    // 300 characters give an empty result, yet the key is still closed.
    EXPECT_EQ(host::ReadRegistryString(host::HKEY_CURRENT_USER, "Key", "big"), "");
    EXPECT_EQ(fake.calls().back(), "RegCloseKey()");  // closed although the query failed
    fake.ClearCalls();
    // A root past HKEY_DYN_DATA is not known, so not even an open is tried.
    EXPECT_EQ(host::ReadRegistryString(host::HKEY_DYN_DATA + 1, "Key", "text"), "");
    EXPECT_TRUE(fake.calls().empty());  // an unknown root opens nothing
}

TEST_F(StartUpTest, ShowMouseMovesTheCounterToSixEitherWay) {
    struct Case {
        int32_t start;
        bool show;
        int32_t end;
        size_t calls;
    };
    for (Case c : {Case{0, false, -6, 6},
                   {0, true, 6, 6},
                   {10, true, 11, 1},
                   {-10, false, -11, 1},
                   {-6, true, 6, 12},
                   {5, true, 6, 1}}) {
        fake.cursor_counter = c.start;
        fake.ClearCalls();
        host::ShowMouse(c.show);
        EXPECT_EQ(fake.cursor_counter, c.end) << c.start << (c.show ? " show" : " hide");
        EXPECT_EQ(fake.calls().size(), c.calls) << c.start << (c.show ? " show" : " hide");
    }
}

TEST_F(StartUpTest, SoundDeviceDecidesWhetherSoundCanPlay) {
    // One device or more means sound can play; in every case the check leaves g_SoundOn false.
    for (auto [devices, has] : {std::pair{0, false}, {1, true}, {3, true}}) {
        fake.wave_devices = devices;
        host::g_SoundOn = true;
        EXPECT_EQ(host::HasSoundDevice(), has);
        EXPECT_FALSE(host::g_SoundOn);
    }
}

}  // namespace
