// The settings dialog: its controls' places and captions, loading with and without usable
// settings, the highest-ball list, the pot buttons, Close with five, six or seven balls and with a
// settings file that cannot be written, closing by the window, and the two links.
#include "settings_dialog/frm_settings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/settings_file.h"
#include "platform/fake_platform.h"
#include "platform/twips_layout.h"
#include "tests/support/form_layout.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

// Each test gets a fresh temporary program folder holding the settings file, the fake platform
// installed over it, and at most one open dialog.
class SettingsDialogTest : public ::testing::Test {
  protected:
    SettingsDialogTest() {
        // A fixed US English locale makes the pot text format as $10,000.00 on every run.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // With record_reads off, fake.calls() holds no reads, so call lists such as the link calls
        // can be compared exactly.
        fake.record_reads = false;
    }

    std::string IniPath() const { return folder.File("vexolottery.ini"); }

    void WriteIni(const std::string& text) { WriteWholeFile(IniPath(), text); }

    // A settings file with these values (an empty text leaves the key out).
    void WriteSettings(const std::string& max, const std::string& money,
                       const std::vector<std::string>& balls = {"7", "12", "19", "28", "34",
                                                                "45"}) {
        // Ball keys come from host::kNumberKeys by position, so `balls` may hold no more entries
        // than that table; an empty max or money still writes its section header but no key.
        std::string text = "[balls]\n";
        for (size_t i = 0; i < balls.size(); ++i) {
            text += std::string(host::kNumberKeys[i]) + "=" + balls[i] + "\n";
        }
        text += "[max]\n" + (max.empty() ? "" : "max=" + max + "\n");
        text += "[money]\n" + (money.empty() ? "" : "money=" + money + "\n");
        // The sound, lucky and games values are fixed, and the loading and caption tests expect
        // exactly these.
        text +=
            "[sound]\nsoundWin=0\nsoundPick=1\n[lucky]\none=07\ntwo=12\nthree=45\nfour=03\n"
            "five=59\nsix=21\ngames=1234\n";
        WriteIni(text);
    }

    settings_dialog::frmSettings& Open() {
        // Replacing the pointer destroys any earlier dialog, so each loop pass in a test loads
        // afresh from the file as it is then; Load runs before Show.
        dialog = std::make_unique<settings_dialog::frmSettings>();
        dialog->Load();
        dialog->Show();
        return *dialog;
    }

    std::vector<int> Ticked() const {
        std::vector<int> balls;
        // Check[i] is ball i + 1, so the result lists the ticked ball numbers in ascending order.
        for (int i = 0; i < 59; ++i) {
            if (dialog->Check[static_cast<size_t>(i)]->isChecked()) {
                balls.push_back(i + 1);
            }
        }
        return balls;
    }

    int VisibleBalls() const {
        // isHidden reports only balls explicitly hidden, so the count does not depend on whether
        // the dialog itself is shown.
        return static_cast<int>(std::count_if(dialog->Check.begin(), dialog->Check.end(),
                                              [](QToolButton* b) { return !b->isHidden(); }));
    }

    void Tick(std::initializer_list<int> balls) {
        for (QToolButton* box : dialog->Check) {
            // setChecked clears every ball quietly first; the listed balls are then ticked by
            // click() so the dialog reacts as to a user, and a number listed twice would be ticked
            // and unticked again.
            box->setChecked(false);
        }
        for (int n : balls) {
            dialog->Check[static_cast<size_t>(n - 1)]->click();
        }
    }

    // Picks the list entry `text` as a user does with the keyboard: Home, then Down.
    void PickHighestBall(const QString& text) {
        QComboBox* list = dialog->ComboMax;
        const int target = list->findText(text);
        ASSERT_GE(target, 0) << text.toStdString();
        // Home selects the first entry, 59, and each Down moves one entry lower; for 55, at index
        // 4, that is Home and four Downs.
        PressKey(list, Qt::Key_Home);
        for (int i = 0; i < target; ++i) {
            PressKey(list, Qt::Key_Down);
        }
        ASSERT_EQ(list->currentText(), text);
    }

    static void PressKey(QWidget* widget, Qt::Key key) {
        // sendEvent delivers press and release at once, outside the event loop, so the list has
        // already changed when PressKey returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& call : fake.calls()) {
            // rfind at position 0 is a prefix test: it keeps only the calls whose text starts with
            // the function's name.
            if (call.rfind("WritePrivateProfileString", 0) == 0) {
                writes.push_back(call);
            }
        }
        return writes;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::string& call : fake.calls()) {
            // The same prefix test as in Writes, here for message boxes.
            if (call.rfind("MessageBox", 0) == 0) {
                messages.push_back(call);
            }
        }
        return messages;
    }

    // Members are built in this order and destroyed in reverse: the folder exists before the fake
    // takes its path, the fake before it is installed, and the dialog goes first while the
    // platform and folder still exist.
    testing_support::TempFolder folder;
    platform::FakePlatform fake{folder.path()};
    platform::ScopedPlatform installed{fake};
    std::unique_ptr<settings_dialog::frmSettings> dialog;
};

TEST_F(SettingsDialogTest, WithoutASettingsFileEverythingStartsPlain) {
    auto& d = Open();
    EXPECT_EQ(d.windowTitle(), "Pobbleton Screen Saver");
    EXPECT_EQ(d.width(), 517);   // 7755 twips
    EXPECT_EQ(d.height(), 385);  // 5775 twips
    EXPECT_TRUE(Ticked().empty());
    EXPECT_TRUE(d.CheckSoundPick->isChecked());
    EXPECT_TRUE(d.CheckSoundWin->isChecked());
    // With no file, every lucky number and the games count are empty, leaving only the separators
    // and fixed words.
    EXPECT_EQ(d.LuckyLabel->text(), " -  -  -  -  - ");
    EXPECT_EQ(d.GameLabel->text(), "from  games");
    // Missing settings give 59 as highest ball, both sounds on and a pot of 10000.
    EXPECT_EQ(d.ComboMax->currentText(), "59");
    EXPECT_EQ(d.TextMoney->text(), "$10,000.00");
    EXPECT_EQ(VisibleBalls(), 59);
    // Geometry is the twip place divided by 15: ball 9 is index 8, at 360 + 480 = 840 twips across
    // and 240 + 480 = 720 down, 495 wide, giving 56, 48 and 33 pixels.
    EXPECT_EQ(d.Check[8]->geometry(), QRect(56, 48, 33, 33));  // ball 9: column 1, row 1
}

TEST_F(SettingsDialogTest, LoadsTheStoredSettings) {
    WriteSettings("57", "5000");
    auto& d = Open();
    EXPECT_EQ(Ticked(), (std::vector<int>{7, 12, 19, 28, 34, 45}));
    EXPECT_TRUE(d.CheckSoundPick->isChecked());
    // soundWin=0 leaves its box unticked while soundPick=1 ticks it; the lucky numbers keep their
    // leading zeros.
    EXPECT_FALSE(d.CheckSoundWin->isChecked());
    EXPECT_EQ(d.LuckyLabel->text(), "07 - 12 - 45 - 03 - 59 - 21");
    EXPECT_EQ(d.GameLabel->text(), "from 1234 games");
    EXPECT_EQ(d.ComboMax->currentText(), "57");
    EXPECT_EQ(d.TextMoney->text(), "$5,000.00");
}

TEST_F(SettingsDialogTest, AHighestBallOf55HidesAndUnticksTheBallsAbove) {
    WriteSettings("55", "5000", {"3", "56", "57", "10", "59", "20"});
    auto& d = Open();
    EXPECT_EQ(d.ComboMax->currentText(), "55");
    EXPECT_EQ(VisibleBalls(), 55);
    // Stored balls 56, 57 and 59 lie above the highest ball of 55, so they are hidden and lose
    // their ticks.
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
    // Choosing 59 again shows them, unticked.
    PickHighestBall("59");
    EXPECT_EQ(VisibleBalls(), 59);
    // Showing those balls again does not restore their ticks.
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
}

TEST_F(SettingsDialogTest, PickingInTheHighestBallListHidesAndUnticksTheBallsAbove) {
    WriteSettings("59", "5000", {"1", "20", "50", "51", "58", "59"});
    auto& d = Open();
    struct Case {
        const char* entry;
        int visible;
        std::vector<int> ticked;
    };
    // The cases run in turn on one dialog: 57 unticks 58 and 59, 50 unticks 51, and raising it to
    // 52 brings 51 back unticked.
    for (const Case& c : {Case{"57", 57, {1, 20, 50, 51}}, Case{"50", 50, {1, 20, 50}},
                          Case{"52", 52, {1, 20, 50}}}) {
        PickHighestBall(c.entry);
        EXPECT_EQ(VisibleBalls(), c.visible) << c.entry;
        EXPECT_EQ(Ticked(), c.ticked) << c.entry;
        EXPECT_EQ(dialog->settings().max, c.entry);
        // The last visible ball, index visible - 1, must show and the next one, index visible,
        // must not.
        EXPECT_TRUE(d.Check[static_cast<size_t>(c.visible - 1)]->isVisibleTo(&d)) << c.entry;
        EXPECT_FALSE(d.Check[static_cast<size_t>(c.visible)]->isVisibleTo(&d)) << c.entry;
    }
}

TEST_F(SettingsDialogTest, ExtremeStoredNumbersTickNothingAndFallBack) {
    // The lowest and highest 32-bit numbers and beyond: none names a ball, and a highest ball
    // or pot out of range falls back like any other unusable value.
    const std::vector<std::string> balls = {"-2147483648", "2147483647", "-2147483649",
                                            "2147483648",  "-1e300",     "0"};
    for (const char* max : {"-2147483648", "2147483647", "-32768", "32767", "1e300"}) {
        // With every highest ball here unusable, the pot falls back to 10000 too, as in the next
        // test, and no ball is ticked.
        WriteSettings(max, "-2147483648", balls);
        auto& d = Open();
        EXPECT_TRUE(Ticked().empty()) << max;
        EXPECT_EQ(d.ComboMax->currentText(), "59") << max;
        EXPECT_EQ(dialog->settings().money, "10000") << max;
    }
    // With a usable highest ball the lowest 32-bit pot is kept as stored; one press adds 5000,
    // giving -2147483648 + 5000 = -2147478648.
    WriteSettings("59", "-2147483648", balls);
    auto& d = Open();
    EXPECT_TRUE(Ticked().empty());
    d.CommandAddMoney->click();
    EXPECT_EQ(dialog->settings().money, "-2147478648");
}

TEST_F(SettingsDialogTest, AHighestBallOutsideTheListFallsBackTo59AndANewPot) {
    // Only the list entries 50 to 59 are usable; 49, 60, 61, text, empty and negative values fall
    // back to 59, and with that the stored pot of 5000 is replaced by 10000.
    for (const char* max : {"49", "61", "60", "abc", "", "-3", "99999"}) {
        WriteSettings(max, "5000");
        auto& d = Open();
        EXPECT_EQ(d.ComboMax->currentText(), "59") << max;
        EXPECT_EQ(d.TextMoney->text(), "$10,000.00") << max;
        EXPECT_EQ(dialog->settings().money, "10000") << max;
        EXPECT_EQ(dialog->settings().max, "59") << max;
    }
}

TEST_F(SettingsDialogTest, SoundSwitchesTickForOneAndForTextsThatAreNoNumbers) {
    struct Case {
        const char* value;
        bool ticked;
    };
    for (Case c :
         {Case{"1", true}, {"0", false}, {"1.0", true}, {"2", false}, {"yes", true}, {"", true}}) {
        WriteIni(std::string("[sound]\nsoundWin=") + c.value + "\nsoundPick=" + c.value + "\n");
        auto& d = Open();
        EXPECT_EQ(d.CheckSoundWin->isChecked(), c.ticked) << '"' << c.value << '"';
        EXPECT_EQ(d.CheckSoundPick->isChecked(), c.ticked) << '"' << c.value << '"';
    }
}

TEST_F(SettingsDialogTest, ThePotButtons) {
    struct Case {
        const char* stored;
        int presses;
        const char* shown;
        const char* text;
        bool limit_message;
    };
    // Each press adds 5000 while the pot is below 100000: 95000 reaches 100000 silently and the
    // next press is refused; 99999 still goes to 104999; 100000 is refused at once; 0 pressed
    // twice gives 10000; abc counts as 0.
    for (Case c : {Case{"95000", 1, "$100,000.00", "100000", false},
                   {"95000", 2, "$100,000.00", "100000", true},
                   {"99999", 1, "$104,999.00", "104999", false},
                   {"100000", 1, "$100,000.00", "100000", true},
                   {"0", 2, "$10,000.00", "10000", false},
                   {"abc", 1, "$5,000.00", "5000", false}}) {
        WriteSettings("59", c.stored);
        fake.ClearCalls();
        auto& d = Open();
        for (int i = 0; i < c.presses; ++i) {
            d.CommandAddMoney->click();
        }
        EXPECT_EQ(d.TextMoney->text(), c.shown) << c.stored << " x" << c.presses;
        EXPECT_EQ(dialog->settings().money, c.text) << c.stored << " x" << c.presses;
        // Only a refused press shows a message.
        EXPECT_EQ(Messages().size(), c.limit_message ? 1u : 0u) << c.stored;
        if (c.limit_message) {
            EXPECT_EQ(Messages()[0],
                      "MessageBox(Your total is greater than $100,000. You can't add anymore "
                      "money to the pot., Grindle, 0)");
        }
    }
    WriteSettings("59", "123");
    auto& d = Open();
    // Command1 sets the pot to 10000 whatever was stored.
    d.Command1->click();
    EXPECT_EQ(d.TextMoney->text(), "$10,000.00");
    EXPECT_EQ(dialog->settings().money, "10000");
}

TEST_F(SettingsDialogTest, CloseNeedsExactlySixBalls) {
    // Five, seven and no balls are all refused the same way.
    for (auto balls :
         {std::initializer_list<int>{1, 2, 3, 4, 5},
          std::initializer_list<int>{1, 2, 3, 4, 5, 6, 7}, std::initializer_list<int>{}}) {
        WriteSettings("59", "5000");
        const std::string before = ReadWholeFile(IniPath());
        // The fake lives across the loop, so its calls and ending flag are cleared before each
        // case.
        fake.ClearCalls();
        fake.ResetEnding();
        auto& d = Open();
        Tick(balls);
        d.CmdClose->click();
        // A refused Close shows one message, writes nothing, leaves the dialog open and does not
        // end the process.
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"MessageBox(Please select only 6 balls, Grindle, 0)"});
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(ReadWholeFile(IniPath()), before);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(fake.ProcessEnding());
    }
}

TEST_F(SettingsDialogTest, CloseWithSixBallsWritesEverythingInOrderAndEnds) {
    WriteSettings("59", "5000");
    auto& d = Open();
    // Balls ticked in any order are written sorted, the lowest to key one.
    Tick({58, 3, 17, 44, 9, 30});
    PickHighestBall("58");
    // One press takes the stored 5000 to 10000, the value expected for money.
    d.CommandAddMoney->click();
    d.CheckSoundPick->setChecked(false);
    d.CheckSoundWin->setChecked(true);
    fake.ClearCalls();
    d.CmdClose->click();
    // The expected order is the six balls, soundPick, soundWin, max, then money.
    EXPECT_EQ(Writes(), (std::vector<std::string>{
                            "WritePrivateProfileString(balls, one, 3)",
                            "WritePrivateProfileString(balls, two, 9)",
                            "WritePrivateProfileString(balls, three, 17)",
                            "WritePrivateProfileString(balls, four, 30)",
                            "WritePrivateProfileString(balls, five, 44)",
                            "WritePrivateProfileString(balls, six, 58)",
                            "WritePrivateProfileString(sound, soundPick, 0)",
                            "WritePrivateProfileString(sound, soundWin, 1)",
                            "WritePrivateProfileString(max, max, 58)",
                            "WritePrivateProfileString(money, money, 10000)",
                        }));
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(fake.ProcessEnding());
    std::string value;
    // Reading back from the file shows the writes landed and the untouched lucky section survived.
    host::ReadSetting("balls", "six", value, IniPath());
    EXPECT_EQ(value, "58");
    host::ReadSetting("lucky", "games", value, IniPath());
    EXPECT_EQ(value, "1234") << "other values stay";
}

TEST_F(SettingsDialogTest, ASaveThatFailsIsToldWithItsReasonAndTheDialogStaysOpen) {
    struct Case {
        const char* what;
        int error;
    };
    for (Case c : {Case{"the settings file is a folder", EISDIR},
                   Case{"the program folder is gone", ENOENT}}) {
        WriteSettings("59", "5000");
        auto& d = Open();
        Tick({1, 2, 3, 4, 5, 6});
        std::string path = IniPath();
        // A folder at the settings path makes the write fail with EISDIR; pointing the program
        // folder at a missing folder makes it fail with ENOENT for the path inside it.
        if (c.error == EISDIR) {
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
        } else {
            fake.SetProgramFolder(folder.File("gone"));
            path = folder.File("gone/vexolottery.ini");
        }
        fake.ClearCalls();
        fake.ResetEnding();
        d.CmdClose->click();
        // The expected message joins the failing path and the system's text for the error, with
        // flags 48.
        const std::string reason = path + ": " + std::strerror(c.error);
        EXPECT_EQ(Messages(),
                  std::vector<std::string>{"MessageBox(The settings could not be saved: " + reason +
                                           ", Grindle, 48)"})
            << c.what;
        EXPECT_EQ(Writes().size(), 1u) << c.what << ": the first failure ends the saving";
        EXPECT_TRUE(d.isVisible()) << c.what;
        EXPECT_FALSE(fake.ProcessEnding()) << c.what;
        // The dialog keeps its ticked balls after the failed save.
        EXPECT_EQ(Ticked(), (std::vector<int>{1, 2, 3, 4, 5, 6})) << c.what;
        // The folder made in place of the file is removed and the program folder restored, so the
        // next case starts from the usual file.
        if (c.error == EISDIR) {
            EXPECT_TRUE(std::filesystem::is_directory(path));
            std::filesystem::remove(path);
        }
        fake.SetProgramFolder(folder.path());
    }
}

TEST_F(SettingsDialogTest, EveryControlStandsAtItsPlace) {
    auto& d = Open();
    // 7755 and 5775 twips divided by 15 give 517 by 385 pixels.
    EXPECT_EQ(d.size(), QSize(7755 / 15, 5775 / 15));
    // Each place gives name, parent frame (empty for the dialog itself), left, top, width and
    // height in twips.
    std::vector<testing_support::ControlPlace> places = {
        {"Image1", "", 120, 120, 3885, 4710},
        {"FrameLucky", "", 4200, 80, 3375, 1455},
        {"LabelLuckyDesc", "FrameLucky", 120, 240, 3135, 495},  // 375 held two lines too tightly
        {"LuckyLabel", "FrameLucky", 120, 840, 3135, 240},
        {"GameLabel", "FrameLucky", 120, 1080, 3135, 255},
        {"FrameMax", "", 4200, 1680, 3375, 1215},
        {"LabelMax", "FrameMax", 120, 240, 3135, 495},
        {"ComboMax", "FrameMax", 840, 720, 1695, 315},
        {"FrameMoney", "", 4200, 3000, 3375, 1815},
        {"LabelMoney", "FrameMoney", 120, 240, 3135, 495},
        {"TextMoney", "FrameMoney", 240, 840, 1455, 325},
        {"CommandAddMoney", "FrameMoney", 1800, 820, 1335, 375},
        {"Command1", "FrameMoney", 720, 1320, 1935, 375},
        {"CheckSoundPick", "", 4320, 4920, 1935, 375},
        {"CheckSoundWin", "", 4320, 5280, 1935, 375},
        {"CmdWebsite", "", 120, 4920, 1815, 375},
        {"CmdFriend", "", 2160, 4920, 1815, 405},
        {"CmdClose", "", 6480, 5160, 1095, 400},
    };
    // The ball of number n: column (n - 1) mod 7, row (n - 1) div 7, 480 twips apart.
    std::vector<std::string> ball_names;
    // All names are built before any pointer is taken, so the c_str pointers stored in places stay
    // valid; growing ball_names afterwards could move them.
    for (int i = 0; i < 59; ++i) {
        ball_names.push_back("Check" + std::to_string(i));
    }
    for (int i = 0; i < 59; ++i) {
        // Index 58, ball 59, is column 58 mod 7 = 2, row 58 div 7 = 8, at 360 + 960 = 1320 and 240
        // + 3840 = 4080 twips, which are 88 and 272 pixels.
        places.push_back({ball_names[static_cast<size_t>(i)].c_str(), "", 360 + 480 * (i % 7),
                          240 + 480 * (i / 7), 495, 495});
    }
    testing_support::ExpectControlsInPlace(d, places);
    EXPECT_EQ(d.Check[58]->geometry(), QRect(88, 272, 33, 33));  // ball 59: column 2, row 8
    QStringList entries;
    for (int i = 0; i < d.ComboMax->count(); ++i) {
        entries << d.ComboMax->itemText(i);
    }
    // The list runs from 59 down to 50, which is why Home selects 59 in PickHighestBall.
    EXPECT_EQ(entries.join(' '), "59 58 57 56 55 54 53 52 51 50");
}

TEST_F(SettingsDialogTest, EveryCaptionShowsItsWholeText) {
    // The highest lucky numbers and the largest 32-bit games count give the widest captions the
    // labels must hold.
    WriteIni("[lucky]\none=59\ntwo=58\nthree=57\nfour=56\nfive=55\nsix=54\ngames=2147483647\n");
    auto& d = Open();
    EXPECT_EQ(d.LuckyLabel->text(), "59 - 58 - 57 - 56 - 55 - 54");
    testing_support::ExpectLabelsShowTheirWholeText(d, platform::kFormFontFamily, 2);
    testing_support::ExpectButtonAndFrameCaptionsFit(d, 2);
}

TEST_F(SettingsDialogTest, ClosingTheWindowSavesNothingAndEnds) {
    WriteSettings("59", "5000");
    const std::string before = ReadWholeFile(IniPath());
    auto& d = Open();
    // Ticks and a pot change are made, yet closing by the window writes none of them.
    Tick({1, 2, 3, 4, 5, 6});
    d.CommandAddMoney->click();
    fake.ClearCalls();
    d.close();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(ReadWholeFile(IniPath()), before);
    // Closing by the window still ends the process.
    EXPECT_TRUE(fake.ProcessEnding());
}

TEST_F(SettingsDialogTest, TheLinksOpenTheMakersPages) {
    auto& d = Open();
    fake.ClearCalls();
    d.CmdWebsite->click();
    d.CmdFriend->click();
    // Each link button makes exactly one ShellExecute call with its page address, in click order.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "ShellExecute(http://www.vexosoftware.example)",
                  "ShellExecute(http://www.vexosoftware.example/vuvodadazu.php?s=23)"}));
}

}  // namespace
