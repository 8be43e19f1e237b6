// The end of a run: the order of its steps, the password check and the run counter.
#include <gtest/gtest.h>

#include "saver/screen_saver.h"
#include "settings/settings_file.h"
#include "tests/saver/saver_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using saver_test::RecordingForm;
using testing_support::WriteWholeFile;

// Each test gets a fresh temporary folder, a fake platform rooted there, a game form whose window
// handle is 77, and a screen saver built with only that game form, so the settings and preview
// slots stay null.
class EndOfRunTest : public ::testing::Test {
  protected:
    // With reads left out of the record, the expected call lists below hold only the other calls
    // the saver makes.
    EndOfRunTest() { fake.record_reads = false; }

    // Replaces the whole settings file, at the path SettingsFile derives from the fake, with an
    // [applic] section holding the counter, the mark and the display flag; an empty argument
    // writes a key with an empty value rather than leaving it out.
    void Applic(const std::string& current, const std::string& alert, const std::string& display) {
        WriteWholeFile(config::SettingsFile(fake).SettingsFilePath(),
                       "[applic]\nappcurrent=" + current + "\nappalert=" + alert +
                           "\nappdisplay=" + display + "\n");
    }
    // Ends a run once more, with a fresh record.
    void EndAgain() {
        fake.ClearCalls();
        // EndRun ends the fake's process, so without this reset every later case in a loop would
        // see ProcessEnding already true from the one before.
        fake.ResetEnding();
        screen_saver.EndRun();
    }
    // Reads the key back from the same [applic] section and the same file path that Applic wrote,
    // so the tables compare the text as stored after the run.
    std::string Setting(const char* key) {
        std::string value;
        config::SettingsFile(fake).ReadSetting("applic", key, value,
                                               config::SettingsFile(fake).SettingsFilePath());
        return value;
    }

    testing_support::TempFolder folder;
    // Rooting the fake at the temporary folder makes it the program folder, which is why the
    // expected mailer path below is folder.path() + "/GrindleEmail".
    platform::FakePlatform fake{folder.path()};
    RecordingForm game{fake, "Game", 77};
    saver::ScreenSaver screen_saver{fake, saver::Forms{&game, nullptr, nullptr}};
};

// Builds `times` copies of one pointer call; for example, Cursor("True", 12) is the twelve steps
// from a counter of -6 up to 6.
std::vector<std::string> Cursor(const char* which, int times) {
    return std::vector<std::string>(static_cast<size_t>(times),
                                    std::string("ShowPointer(") + which + ")");
}

// Appends b to a copy of a, so expected sequences read in the order the calls happen.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// From -6 the pointer is shown twelve times to reach 6, the end is checked against window 77, and
// only then is the game unloaded, the run state left and the process ended.
TEST_F(EndOfRunTest, TheDesktopIsGivenBackAndTheProcessEnds) {
    fake.cursor_counter = -6;
    screen_saver.EndRun();
    EXPECT_EQ(fake.calls(), Then(Cursor("True", 12), {"EndOfRunAllowed(77)", "Game.Unload",
                                                      "LeaveRunState(77)", "EndProcess()"}));
}

// The twelve shows are undone by twelve hides, bringing the counter back to -6, and the game is
// shown again instead of being unloaded.
TEST_F(EndOfRunTest, ARefusedEndLetsTheRunGoOn) {
    fake.cursor_counter = -6;
    fake.end_of_run_allowed = false;  // a password refused
    screen_saver.EndRun();
    EXPECT_EQ(fake.calls(), Then(Then(Cursor("True", 12), {"EndOfRunAllowed(77)"}),
                                 Then(Cursor("False", 12), {"Game.Show"})));
    EXPECT_FALSE(fake.ProcessEnding());
    EXPECT_EQ(fake.cursor_counter, -6);
}

// Each case gives the three settings before the run, whether the machine is on line and whether
// starting a program succeeds, then the settings after the run and whether the mailer was started.
// In "counting", 2 is below the mark 5, so it becomes 3 and the display flag stays 1. When the
// counter reaches the mark on line, the flag drops to 0 and the mailer starts; off line, nothing
// changes. A flag of 0, or any text other than 1 after trimming (such as "01"), leaves the counter
// alone. An empty or unreadable counter or mark, or one past 32767, counts as due.
TEST_F(EndOfRunTest, TheRunCounterDecidesWhenTheMailerStarts) {
    struct Case {
        const char* what;
        const char *current, *alert, *display;
        bool online, mailer_starts;
        const char *current_after, *display_after;
        bool mailer_started;
    };
    const Case cases[] = {
        {"not to be offered", "9", "5", "0", true, true, "9", "0", false},
        {"counting", "2", "5", "1", true, true, "3", "1", false},
        {"reached, on line", "5", "5", "1", true, true, "5", "0", true},
        {"reached, off line", "5", "5", "1", false, true, "5", "1", false},
        {"empty counter", "", "5", "1", true, true, "", "0", true},
        {"empty mark", "3", "", "1", true, true, "3", "0", true},
        {"text counter", "abc", "5", "1", true, true, "abc", "0", true},
        {"mailer missing", "5", "5", "1", true, false, "5", "0", true},
        {"display with blanks", "2", "5", " 1 ", true, true, "3", "1", false},
        {"display 01", "2", "5", "01", true, true, "2", "01", false},
        {"counter 2.5 rounds to 2", "2.5", "3", "1", true, true, "3", "1", false},
        {"counter 3.5 rounds to 4", "3.5", "4", "1", true, true, "3.5", "0", true},
        {"counter 40000 overflows", "40000", "50000", "1", true, true, "40000", "0", true},
        {"mark 40000 overflows", "2", "40000", "1", true, true, "2", "0", true},
    };
    for (const Case& c : cases) {
        Applic(c.current, c.alert, c.display);
        fake.online = c.online;
        fake.start_program_works = c.mailer_starts;
        EndAgain();
        EXPECT_EQ(Setting("appcurrent"), c.current_after) << c.what;
        EXPECT_EQ(Setting("appdisplay"), c.display_after) << c.what;
        // The only program start expected is the mailer beside the program, in the temporary
        // folder.
        const std::vector<std::string> started =
            c.mailer_started
                ? std::vector<std::string>{"StartProgram(" + folder.path() + "/GrindleEmail)"}
                : std::vector<std::string>{};
        EXPECT_EQ(fake.CallsStartingWith("StartProgram("), started) << c.what;
        // Whatever the counter decides, the run still ends the process.
        EXPECT_TRUE(fake.ProcessEnding()) << c.what;
    }
}

// The mailer starts only in a process that may end the session and can keep the mark.
TEST_F(EndOfRunTest, AHackOrAProcessThatCannotWriteNeverStartsTheMailer) {
    // With a foreign window the counter still advances (2 becomes 3), but a due counter neither
    // resets the flag nor starts the mailer; when settings writes fail, nothing changes at all.
    struct Case {
        const char* what;
        bool hack, writes_fail;
        const char *current, *current_after, *display_after;
    };
    const Case cases[] = {
        {"hack, counting", true, false, "2", "3", "1"},
        {"hack, due", true, false, "5", "5", "1"},
        {"settings not writable, due", false, true, "5", "5", "1"},
    };
    for (const Case& c : cases) {
        Applic(c.current, "5", "1");
        fake.foreign_window = c.hack;
        fake.settings_writes_fail = c.writes_fail;
        EndAgain();
        EXPECT_EQ(Setting("appcurrent"), c.current_after) << c.what;
        EXPECT_EQ(Setting("appdisplay"), c.display_after) << c.what;
        EXPECT_EQ(fake.CallsStartingWith("StartProgram("), std::vector<std::string>{}) << c.what;
        EXPECT_TRUE(fake.ProcessEnding()) << c.what;
    }
}

// The counter 1 is below the mark 5, so the run never asks whether the machine is on line.
TEST_F(EndOfRunTest, TheOnLineTestIsAskedOnlyWhenTheRecommendationIsDue) {
    Applic("1", "5", "1");
    screen_saver.EndRun();
    EXPECT_EQ(fake.CallsStartingWith("Online("), std::vector<std::string>{});
}

// No Applic call is made, so no settings file exists and the end of the run must not create one.
TEST_F(EndOfRunTest, WithNoSettingsFileNothingIsWritten) {
    screen_saver.EndRun();
    EXPECT_EQ(fake.CallsStartingWith("WriteSetting("), std::vector<std::string>{});
}

// From -6, calls 0 to 11 are the twelve shows. Call 12 is the message, and call 13 is EndRun's own
// single show from 6 to 7. Call 14 is the end check, so the unload is call 15; the size assertion
// keeps these indexes inside the record.
TEST_F(EndOfRunTest, TheErrorMessageComesBeforeTheEnd) {
    fake.cursor_counter = -6;
    screen_saver.EndRunWithError("One or more files are missing");
    ASSERT_GE(fake.calls().size(), 16u);
    EXPECT_EQ(fake.calls()[12], "ShowMessage(One or more files are missing, Grindle, warning)");
    EXPECT_EQ(fake.calls()[13], "ShowPointer(True)");  // EndRun shows it once more
    EXPECT_EQ(fake.calls()[15], "Game.Unload");
    EXPECT_EQ(fake.calls().back(), "EndProcess()");
}

// The mailer name is joined to the program folder with exactly one slash, including when the
// folder is the root.
TEST_F(EndOfRunTest, TheMailerLiesInTheProgramFolder) {
    fake.SetProgramFolder("/");
    EXPECT_EQ(screen_saver.MailerPath(), "/GrindleEmail");
    fake.SetProgramFolder("/opt/grindle");
    EXPECT_EQ(screen_saver.MailerPath(), "/opt/grindle/GrindleEmail");
}

}  // namespace
