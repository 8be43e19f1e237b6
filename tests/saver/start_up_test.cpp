// Start-up: the command-line grammar, the preview, the password dialog, the cursor counter.
#include <gtest/gtest.h>

#include <algorithm>

#include "saver/screen_saver.h"
#include "tests/saver/saver_test_support.h"

namespace {

using saver_test::RecordingForm;
using saver_test::StillPreview;

// The fake here has no folder argument, and the forms are handed to Main rather than to the
// saver's constructor.
class StartUpTest : public ::testing::Test {
  protected:
    StartUpTest() { fake.record_reads = false; }

    // Returns the whole record since the last ClearCalls, not only the calls made by this start.
    std::vector<std::string> CallsAfterStart(const std::string& command_line) {
        screen_saver.Main(command_line, forms);
        return fake.calls();
    }

    platform::FakePlatform fake;
    RecordingForm game{fake, "Game", 77};
    RecordingForm settings{fake, "SettingsDialog"};
    StillPreview preview;
    saver::Forms forms{&game, &settings, &preview};
    saver::ScreenSaver screen_saver{fake};
};

bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The mode comes from the first two characters after blanks, whatever their case; anything
// unknown, including an empty line, runs the game. Only run mode checks the run marker and loads
// the game, and only settings mode loads the dialog. Preview and password modes end the process,
// while run and settings modes do not.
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
        // Each command line starts from an empty record and a process that is not ending, since
        // one saver and one fake serve every case.
        fake.ClearCalls();
        fake.ResetEnding();
        std::vector<std::string> calls = CallsAfterStart(c.command_line);
        EXPECT_EQ(Has(calls, "Game.Load"), c.mode == kRun) << c.command_line;
        EXPECT_EQ(Has(calls, "AnotherRunHoldsTheMarker()"), c.mode == kRun) << c.command_line;
        EXPECT_EQ(Has(calls, "SettingsDialog.Load"), c.mode == kSettings) << c.command_line;
        EXPECT_EQ(fake.ProcessEnding(), c.mode == kPreview || c.mode == kPassword)
            << c.command_line;
    }
}

// The run marker is checked first; then six hides take the counter from 0 to -6 before the game is
// loaded and shown.
TEST_F(StartUpTest, RunModeHidesTheCursorThenLoadsTheGame) {
    fake.wave_devices = 2;
    std::vector<std::string> calls = CallsAfterStart("/s");
    std::vector<std::string> expected = {"AnotherRunHoldsTheMarker()"};
    for (int i = 0; i < 6; ++i) {
        expected.push_back("ShowPointer(False)");
    }
    expected.push_back("Game.Load");
    expected.push_back("Game.Show");
    EXPECT_EQ(calls, expected);
}

// When neither place can hold the settings file, the message names the file and both folders, the
// game is never loaded, and the process ends.
TEST_F(StartUpTest, ARunWhoseSettingsCannotBeKeptSaysSoInsteadOfPlaying) {
    fake.SetProgramFolder("/opt/grindle");
    fake.settings_replaceable = false;  // neither beside the program nor in the user's folder
    fake.user_settings_file = "/home/u/.config/grindle/vexolottery.ini";
    std::vector<std::string> calls = CallsAfterStart("/s");
    EXPECT_TRUE(Has(calls,
                    "ShowMessage(The pot and the statistics cannot be saved: the settings file "
                    "vexolottery.ini cannot be written in the program's folder /opt/grindle/ nor "
                    "in your configuration folder /home/u/.config/grindle/. Make one of them "
                    "writable for you and start the screen saver again., Grindle, warning)"));
    EXPECT_FALSE(Has(calls, "Game.Load"));
    EXPECT_EQ(calls.back(), "EndProcess()");
}

// When another run holds the marker, the process ends straight after the check, with no cursor
// changes and no form loaded.
TEST_F(StartUpTest, ASecondRunEndsAtOnceWithoutAWindow) {
    fake.previous_instance = true;
    std::vector<std::string> calls = CallsAfterStart("/s");
    EXPECT_EQ(calls, (std::vector<std::string>{"AnotherRunHoldsTheMarker()", "EndProcess()"}));
}

// The window number is read from the fourth character on, after blanks, so "/p4711" gives 711
// because the '4' is the third character. A number that is not digits, is absent, or is too large
// for the handle draws nothing.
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

// Here the number starts after the first two characters; a missing or non-numeric number gives 0.
TEST_F(StartUpTest, ThePasswordChangeGetsTheNumberAfterTheFirstTwoCharacters) {
    for (auto [command_line, call] : {std::pair{"/a 4711", "ChangePassword(4711)"},
                                      {"/A", "ChangePassword(0)"},
                                      {"/a x", "ChangePassword(0)"}}) {
        fake.ClearCalls();
        fake.ResetEnding();
        EXPECT_EQ(CallsAfterStart(command_line), (std::vector<std::string>{call, "EndProcess()"}))
            << command_line;
    }
}

// ShowMouse steps the counter at least once and keeps going until it reaches 6 when showing or -6
// when hiding. So 0 to -6 takes six calls, -6 to 6 takes twelve, 10 to 11 takes one, and 5 to 6
// takes one.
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
        screen_saver.ShowMouse(c.show);
        EXPECT_EQ(fake.cursor_counter, c.end) << c.start << (c.show ? " show" : " hide");
        EXPECT_EQ(fake.calls().size(), c.calls) << c.start << (c.show ? " show" : " hide");
    }
}

}  // namespace
