// The settings dialog's rules without a window: loading with and without usable settings, the
// highest ball, the sound switches, the pot buttons, Close with five, six or seven balls and with a
// settings file that cannot be written, the end of the program, and the two links.
#include "settings_dialog/settings_logic.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "conversions/runtime_error.h"
#include "tests/settings_dialog/settings_fixture.h"

namespace {

using settings_dialog::kBallBoxes;
using settings_dialog::kListEntries;
using settings_dialog::SettingsLogic;
using testing_support::ReadWholeFile;

// Load builds a new SettingsLogic on the fake platform and runs OnLoad, so it may be called again
// in a loop for each rewritten file.
class SettingsLogicTest : public testing_support::SettingsFileTest {
  protected:
    SettingsLogic& Load() {
        logic = std::make_unique<SettingsLogic>(fake);
        logic->OnLoad();
        return *logic;
    }

    std::vector<int> Ticked() const {
        std::vector<int> balls;
        for (int i = 0; i < kBallBoxes; ++i) {
            if (logic->BallTicked(i)) {
                balls.push_back(i + 1);
            }
        }
        return balls;
    }

    // How many balls are shown: the first ones, without a gap.
    int ShownBalls() const {
        // Counts the shown balls from ball 1 up to the first hidden one, then fails the test if
        // any ball after that is shown again.
        int shown = 0;
        while (shown < kBallBoxes && logic->BallShown(shown)) {
            ++shown;
        }
        for (int i = shown; i < kBallBoxes; ++i) {
            EXPECT_FALSE(logic->BallShown(i)) << "ball " << i + 1 << " shown after a hidden one";
        }
        return shown;
    }

    // Maps the list's current position to its entry; position 2, for example, is 57.
    int HighestBall() const { return logic->HighestBallAt(logic->ListPosition()); }

    // Unticks every ball first, so exactly the listed 1-based numbers stay ticked.
    void Tick(std::initializer_list<int> balls) {
        for (int i = 0; i < kBallBoxes; ++i) {
            logic->SetBallTicked(i, false);
        }
        for (int n : balls) {
            logic->SetBallTicked(n - 1, true);
        }
    }

    // The list position whose entry is `highest`.
    static int PositionOf(int highest) { return 59 - highest; }

    // What a Close with balls 1 to 6 writes, from a clean record.
    std::vector<std::string> WritesOfAClose() {
        // Records only the calls of this Close, and the EXPECT also checks that Close reports
        // success.
        Tick({1, 2, 3, 4, 5, 6});
        fake.ClearCalls();
        EXPECT_TRUE(logic->Close());
        return Writes();
    }

    std::unique_ptr<SettingsLogic> logic;
};

TEST_F(SettingsLogicTest, WithoutASettingsFileEverythingStartsPlain) {
    auto& l = Load();
    EXPECT_TRUE(Ticked().empty());
    EXPECT_TRUE(l.SoundPick());
    EXPECT_TRUE(l.SoundWin());
    EXPECT_EQ(l.LuckyCaption(), " -  -  -  -  - ");
    EXPECT_EQ(l.GamesCaption(), "from  games");
    EXPECT_EQ(l.ListPosition(), 0);
    EXPECT_EQ(HighestBall(), 59);
    // The logic keeps the pot as bare number text; only the view shows it in dollars.
    EXPECT_EQ(l.PotText(), "10000");
    EXPECT_EQ(ShownBalls(), 59);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsLogicTest, LoadsTheStoredSettings) {
    WriteSettings("57", "5000");
    auto& l = Load();
    EXPECT_EQ(Ticked(), (std::vector<int>{7, 12, 19, 28, 34, 45}));
    EXPECT_TRUE(l.SoundPick());
    EXPECT_FALSE(l.SoundWin());
    EXPECT_EQ(l.LuckyCaption(), "07 - 12 - 45 - 03 - 59 - 21");
    EXPECT_EQ(l.GamesCaption(), "from 1234 games");
    // Position 2 holds 57, since positions count down from 59.
    EXPECT_EQ(l.ListPosition(), 2);
    EXPECT_EQ(HighestBall(), 57);
    EXPECT_EQ(l.PotText(), "5000");
    EXPECT_EQ(ShownBalls(), 57);
}

TEST_F(SettingsLogicTest, TheListHoldsTheHighestBallsFrom59DownTo50) {
    SettingsLogic l{fake};
    std::vector<int> entries;
    for (int position = 0; position < kListEntries; ++position) {
        entries.push_back(l.HighestBallAt(position));
    }
    EXPECT_EQ(entries, (std::vector<int>{59, 58, 57, 56, 55, 54, 53, 52, 51, 50}));
    // Positions -1 and kListEntries and ball index kBallBoxes all lie outside their ranges and
    // throw.
    EXPECT_THROW(l.ChooseMax(-1), conv::RuntimeError);
    EXPECT_THROW(l.ChooseMax(kListEntries), conv::RuntimeError);
    EXPECT_THROW(l.SetBallTicked(kBallBoxes, true), conv::RuntimeError);
}

TEST_F(SettingsLogicTest, AStoredHighestBallOf55HidesAndUnticksTheBallsAbove) {
    WriteSettings("55", "5000", {"3", "56", "57", "10", "59", "20"});
    auto& l = Load();
    EXPECT_EQ(HighestBall(), 55);
    EXPECT_EQ(ShownBalls(), 55);
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
    // Choosing 59 again shows them, unticked.
    l.ChooseMax(PositionOf(59));
    EXPECT_EQ(ShownBalls(), 59);
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
}

TEST_F(SettingsLogicTest, ChoosingALowerHighestBallHidesAndUnticksTheBallsAboveAndIsSaved) {
    WriteSettings("59", "5000", {"1", "20", "50", "51", "58", "59"});
    auto& l = Load();
    struct Case {
        int highest;
        std::vector<int> ticked;
    };
    for (const Case& c :
         {Case{57, {1, 20, 50, 51}}, Case{50, {1, 20, 50}}, Case{52, {1, 20, 50}}}) {
        l.ChooseMax(PositionOf(c.highest));
        EXPECT_EQ(HighestBall(), c.highest);
        EXPECT_EQ(ShownBalls(), c.highest);
        EXPECT_EQ(Ticked(), c.ticked) << c.highest;
    }
    const std::vector<std::string> writes = WritesOfAClose();
    // Ten writes: six balls, the two sounds, the highest ball and the money, so index 8 is the
    // highest ball.
    ASSERT_EQ(writes.size(), 10u);
    EXPECT_EQ(writes[8], "WriteSetting(max, max, 52)");
}

TEST_F(SettingsLogicTest, AHighestBallOutsideTheListFallsBackTo59AndANewPot) {
    // 49, 60 and 61 fall outside 50 to 59, "abc" and "-3" are refused, "" leaves the key out, and
    // 99999 is too high; each resets the highest ball to 59 and the stored pot of 5000 to 10000.
    for (const char* max : {"49", "61", "60", "abc", "", "-3", "99999"}) {
        WriteSettings(max, "5000");
        auto& l = Load();
        EXPECT_EQ(l.ListPosition(), 0) << max;
        EXPECT_EQ(ShownBalls(), 59) << max;
        EXPECT_EQ(l.PotText(), "10000") << max;
        EXPECT_EQ(WritesOfAClose(), CloseWrites({1, 2, 3, 4, 5, 6}, "1", "0", "59", "10000"))
            << max;
    }
}

TEST_F(SettingsLogicTest, ExtremeStoredNumbersTickNothingAndFallBack) {
    // The lowest and highest 32-bit numbers and beyond: none names a ball, and a highest ball
    // or pot out of range falls back like any other unusable value.
    const std::vector<std::string> balls = {"-2147483648", "2147483647", "-2147483649",
                                            "2147483648",  "-1e300",     "0"};
    for (const char* max : {"-2147483648", "2147483647", "-32768", "32767", "1e300"}) {
        WriteSettings(max, "-2147483648", balls);
        auto& l = Load();
        EXPECT_TRUE(Ticked().empty()) << max;
        EXPECT_EQ(HighestBall(), 59) << max;
        EXPECT_EQ(l.PotText(), "10000") << max;
    }
    WriteSettings("59", "-2147483648", balls);
    auto& l = Load();
    EXPECT_TRUE(Ticked().empty());
    // With a usable highest ball the stored pot stays as it is, and one press gives -2147483648 +
    // 5000 = -2147478648.
    l.AddMoney();
    EXPECT_EQ(l.PotText(), "-2147478648");
}

TEST_F(SettingsLogicTest, CheckBallTicksTheBallItNamesAndRefusesTextsThatAreNoNumbers) {
    SettingsLogic l{fake};
    // "12.9" ticks ball 12, " 59 " is read without its spaces, and "60" and "0" name no box and
    // tick nothing, so only 12 and 59 end up ticked.
    l.CheckBall("12.9");  // the whole-number part
    l.CheckBall(" 59 ");
    l.CheckBall("60");
    l.CheckBall("0");
    EXPECT_THROW(l.CheckBall("twelve"), conv::RuntimeError);
    EXPECT_THROW(l.CheckBall(""), conv::RuntimeError);
    std::vector<int> ticked;
    for (int i = 0; i < kBallBoxes; ++i) {
        if (l.BallTicked(i)) {
            ticked.push_back(i + 1);
        }
    }
    EXPECT_EQ(ticked, (std::vector<int>{12, 59}));
}

TEST_F(SettingsLogicTest, SoundSwitchesAreOnForOneAndForTextsThatAreNoNumbers) {
    struct Case {
        const char* value;
        bool on;
    };
    for (Case c :
         {Case{"1", true}, {"0", false}, {"1.0", true}, {"2", false}, {"yes", true}, {"", true}}) {
        WriteIni(std::string("[sound]\nsoundWin=") + c.value + "\nsoundPick=" + c.value + "\n");
        auto& l = Load();
        EXPECT_EQ(l.SoundWin(), c.on) << '"' << c.value << '"';
        EXPECT_EQ(l.SoundPick(), c.on) << '"' << c.value << '"';
    }
}

TEST_F(SettingsLogicTest, ThePotButtons) {
    struct Case {
        const char* stored;
        int presses;
        const char* pot;
        bool limit_message;
    };
    // 99999 may still take a press and reach 104999, because the limit message appears only when
    // the pot is already at 100000 or above; "0" is kept and rises to 10000 after two presses, and
    // "abc" counts as nothing before a press gives 5000.
    for (Case c : {Case{"95000", 1, "100000", false},
                   {"95000", 2, "100000", true},
                   {"99999", 1, "104999", false},
                   {"100000", 1, "100000", true},
                   {"0", 2, "10000", false},
                   {"abc", 1, "5000", false}}) {
        WriteSettings("59", c.stored);
        fake.ClearCalls();
        auto& l = Load();
        for (int i = 0; i < c.presses; ++i) {
            l.AddMoney();
        }
        EXPECT_EQ(l.PotText(), c.pot) << c.stored << " x" << c.presses;
        EXPECT_EQ(Messages(), c.limit_message ? std::vector<std::string>{kPotLimitMessage}
                                              : std::vector<std::string>{})
            << c.stored << " x" << c.presses;
    }
    // "Start at $10,000" starts the pot anew from anything.
    for (const char* stored : {"123", "250000", "abc"}) {
        WriteSettings("59", stored);
        auto& l = Load();
        l.StartPotAnew();
        EXPECT_EQ(l.PotText(), "10000") << stored;
    }
}

TEST_F(SettingsLogicTest, CloseNeedsExactlySixBalls) {
    // Five, seven and no balls are all refused with the same message, and the file stays byte for
    // byte as it was.
    for (auto balls :
         {std::initializer_list<int>{1, 2, 3, 4, 5},
          std::initializer_list<int>{1, 2, 3, 4, 5, 6, 7}, std::initializer_list<int>{}}) {
        WriteSettings("59", "5000");
        const std::string before = ReadWholeFile(IniPath());
        fake.ClearCalls();
        // Clears the ending flag too, so each round checks only its own Close.
        fake.ResetEnding();
        auto& l = Load();
        Tick(balls);
        EXPECT_FALSE(l.Close());
        EXPECT_EQ(Messages(), std::vector<std::string>{kSixBallsMessage});
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(ReadWholeFile(IniPath()), before);
        EXPECT_FALSE(fake.ProcessEnding());
        EXPECT_EQ(Ticked(), std::vector<int>(balls)) << "the choice stays";
    }
}

TEST_F(SettingsLogicTest, CloseWithSixBallsWritesEverythingInOrder) {
    WriteSettings("59", "5000");
    auto& l = Load();
    Tick({58, 3, 17, 44, 9, 30});
    l.ChooseMax(PositionOf(58));
    l.AddMoney();
    l.SetSoundPick(false);
    l.SetSoundWin(true);
    fake.ClearCalls();
    EXPECT_TRUE(l.Close());
    EXPECT_EQ(Writes(), (std::vector<std::string>{
                            "WriteSetting(balls, one, 3)",
                            "WriteSetting(balls, two, 9)",
                            "WriteSetting(balls, three, 17)",
                            "WriteSetting(balls, four, 30)",
                            "WriteSetting(balls, five, 44)",
                            "WriteSetting(balls, six, 58)",
                            "WriteSetting(sound, soundPick, 0)",
                            "WriteSetting(sound, soundWin, 1)",
                            "WriteSetting(max, max, 58)",
                            "WriteSetting(money, money, 10000)",
                        }));
    EXPECT_TRUE(Messages().empty());
    // Close by itself only saves; the program ends when OnUnload runs.
    EXPECT_FALSE(fake.ProcessEnding()) << "the view unloads the dialog, which ends the program";
    std::string value;
    // Reads the file back: the new ball is stored and the lucky game count, which Close does not
    // write, is kept.
    config::SettingsFile(fake).ReadSetting("balls", "six", value, IniPath());
    EXPECT_EQ(value, "58");
    config::SettingsFile(fake).ReadSetting("lucky", "games", value, IniPath());
    EXPECT_EQ(value, "1234") << "other values stay";
    l.OnUnload();
    EXPECT_TRUE(fake.ProcessEnding());
}

TEST_F(SettingsLogicTest, ASaveThatFailsIsToldWithItsReasonAndKeepsTheChoice) {
    struct Case {
        const char* what;
        int error;
    };
    for (Case c : {Case{"the settings file is a folder", EISDIR},
                   Case{"the program folder is gone", ENOENT}}) {
        WriteSettings("59", "5000");
        auto& l = Load();
        Tick({1, 2, 3, 4, 5, 6});
        std::string path = IniPath();
        // A folder with the file's name fails with EISDIR; a program folder that does not exist
        // fails with ENOENT.
        if (c.error == EISDIR) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        } else {
            fake.SetProgramFolder(folder.File("gone"));
            path = folder.File("gone/vexolottery.ini");
        }
        fake.ClearCalls();
        fake.ResetEnding();
        EXPECT_FALSE(l.Close()) << c.what;
        // The reason is the failing path, then ": ", then the system's error text, and the message
        // is shown as a warning.
        const std::string reason = path + ": " + std::strerror(c.error);
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"ShowMessage(The settings could not be saved: " +
                                           reason + ", Grindle, warning)"})
            << c.what;
        // Only the first ball's write is attempted; its failure stops the rest.
        EXPECT_EQ(Writes().size(), 1u) << c.what << ": the first failure ends the saving";
        EXPECT_FALSE(fake.ProcessEnding()) << c.what;
        EXPECT_EQ(Ticked(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << c.what;
        // Removes the folder and restores the program folder so the next case starts from a
        // writable file.
        if (c.error == EISDIR) {
            EXPECT_TRUE(std::filesystem::is_directory(path));
            std::filesystem::remove(path);
        }
        fake.SetProgramFolder(folder.path());
    }
}

TEST_F(SettingsLogicTest, TheLinksOpenTheMakersPages) {
    auto& l = Load();
    fake.ClearCalls();
    l.OpenWebsite();
    l.RecommendToFriend();
    // The pages open in the order the two calls were made.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "OpenAddress(http://www.vexosoftware.example)",
                  "OpenAddress(http://www.vexosoftware.example/vuvodadazu.php?s=23)"}));
}

}  // namespace
