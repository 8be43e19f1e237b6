// The settings dialog: loading with and without usable settings, the pot buttons, Close with
// five, six or seven balls, closing by the window, and the two links.
#include "settings_dialog/frm_settings.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "host/settings_file.h"
#include "platform/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadWholeFile;
using testing_support::WriteWholeFile;

class SettingsDialogTest : public ::testing::Test {
  protected:
    SettingsDialogTest() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fake.record_reads = false;
    }

    std::string IniPath() const { return folder.File("vexolottery.ini"); }

    void WriteIni(const std::string& text) { WriteWholeFile(IniPath(), text); }

    // A settings file with these values (an empty text leaves the key out).
    void WriteSettings(const std::string& max, const std::string& money,
                       const std::vector<std::string>& balls = {"7", "12", "19", "28", "34",
                                                                "45"}) {
        std::string text = "[balls]\n";
        for (size_t i = 0; i < balls.size(); ++i) {
            text += std::string(host::kNumberKeys[i]) + "=" + balls[i] + "\n";
        }
        text += "[max]\n" + (max.empty() ? "" : "max=" + max + "\n");
        text += "[money]\n" + (money.empty() ? "" : "money=" + money + "\n");
        text +=
            "[sound]\nsoundWin=0\nsoundPick=1\n[lucky]\none=07\ntwo=12\nthree=45\nfour=03\n"
            "five=59\nsix=21\ngames=1234\n";
        WriteIni(text);
    }

    settings_dialog::frmSettings& Open() {
        dialog = std::make_unique<settings_dialog::frmSettings>();
        dialog->Load();
        dialog->Show();
        return *dialog;
    }

    std::vector<int> Ticked() const {
        std::vector<int> balls;
        for (int i = 0; i < 59; ++i) {
            if (dialog->Check[static_cast<size_t>(i)]->isChecked()) {
                balls.push_back(i + 1);
            }
        }
        return balls;
    }

    int VisibleBalls() const {
        return static_cast<int>(std::count_if(dialog->Check.begin(), dialog->Check.end(),
                                              [](QToolButton* b) { return !b->isHidden(); }));
    }

    void Tick(std::initializer_list<int> balls) {
        for (QToolButton* box : dialog->Check) {
            box->setChecked(false);
        }
        for (int n : balls) {
            dialog->Check[static_cast<size_t>(n - 1)]->click();
        }
    }

    std::vector<std::string> Writes() const {
        std::vector<std::string> writes;
        for (const std::string& call : fake.calls()) {
            if (call.rfind("WritePrivateProfileString", 0) == 0) {
                writes.push_back(call);
            }
        }
        return writes;
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const std::string& call : fake.calls()) {
            if (call.rfind("MessageBox", 0) == 0) {
                messages.push_back(call);
            }
        }
        return messages;
    }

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
    EXPECT_EQ(d.LuckyLabel->text(), " -  -  -  -  - ");
    EXPECT_EQ(d.GameLabel->text(), "from  games");
    EXPECT_EQ(d.ComboMax->currentText(), "59");
    EXPECT_EQ(d.TextMoney->text(), "$10,000.00");
    EXPECT_EQ(VisibleBalls(), 59);
    EXPECT_EQ(d.Check[8]->geometry(), QRect(56, 48, 33, 33));  // ball 9: column 1, row 1
}

TEST_F(SettingsDialogTest, LoadsTheStoredSettings) {
    WriteSettings("57", "5000");
    auto& d = Open();
    EXPECT_EQ(Ticked(), (std::vector<int>{7, 12, 19, 28, 34, 45}));
    EXPECT_TRUE(d.CheckSoundPick->isChecked());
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
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
    // Choosing 59 again shows them, unticked.
    d.ComboMax->setCurrentIndex(0);
    d.ComboMax_Click();
    EXPECT_EQ(VisibleBalls(), 59);
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
}

TEST_F(SettingsDialogTest, AHighestBallOutsideTheListFallsBackTo59AndANewPot) {
    for (const char* max : {"49", "61", "60", "abc", "", "-3", "99999"}) {
        WriteSettings(max, "5000");
        auto& d = Open();
        EXPECT_EQ(d.ComboMax->currentText(), "59") << max;
        EXPECT_EQ(d.TextMoney->text(), "$10,000.00") << max;
        EXPECT_EQ(host::g_MoneyText, "10000") << max;
        EXPECT_EQ(host::g_MaxText, "59") << max;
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
        EXPECT_EQ(host::g_MoneyText, c.text) << c.stored << " x" << c.presses;
        EXPECT_EQ(Messages().size(), c.limit_message ? 1u : 0u) << c.stored;
        if (c.limit_message) {
            EXPECT_EQ(Messages()[0],
                      "MessageBox(Your total is greater than $100,000. You can't add anymore "
                      "money to the pot., Grindle, 0)");
        }
    }
    WriteSettings("59", "123");
    auto& d = Open();
    d.Command1->click();
    EXPECT_EQ(d.TextMoney->text(), "$10,000.00");
    EXPECT_EQ(host::g_MoneyText, "10000");
}

TEST_F(SettingsDialogTest, CloseNeedsExactlySixBalls) {
    for (auto balls :
         {std::initializer_list<int>{1, 2, 3, 4, 5},
          std::initializer_list<int>{1, 2, 3, 4, 5, 6, 7}, std::initializer_list<int>{}}) {
        WriteSettings("59", "5000");
        const std::string before = ReadWholeFile(IniPath());
        fake.ClearCalls();
        fake.ResetEnding();
        auto& d = Open();
        Tick(balls);
        d.CmdClose->click();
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
    Tick({58, 3, 17, 44, 9, 30});
    d.ComboMax->setCurrentIndex(1);  // "58"
    d.ComboMax_Click();
    d.CommandAddMoney->click();
    d.CheckSoundPick->setChecked(false);
    d.CheckSoundWin->setChecked(true);
    fake.ClearCalls();
    d.CmdClose->click();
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
    host::ReadSetting("balls", "six", value, IniPath());
    EXPECT_EQ(value, "58");
    host::ReadSetting("lucky", "games", value, IniPath());
    EXPECT_EQ(value, "1234") << "other values stay";
}

TEST_F(SettingsDialogTest, ClosingTheWindowSavesNothingAndEnds) {
    WriteSettings("59", "5000");
    const std::string before = ReadWholeFile(IniPath());
    auto& d = Open();
    Tick({1, 2, 3, 4, 5, 6});
    d.CommandAddMoney->click();
    fake.ClearCalls();
    d.close();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(ReadWholeFile(IniPath()), before);
    EXPECT_TRUE(fake.ProcessEnding());
}

TEST_F(SettingsDialogTest, TheLinksOpenTheMakersPages) {
    auto& d = Open();
    fake.ClearCalls();
    d.CmdWebsite->click();
    d.CmdFriend->click();
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "ShellExecute(http://www.vexosoftware.example)",
                  "ShellExecute(http://www.vexosoftware.example/vuvodadazu.php?s=23)"}));
}

}  // namespace
