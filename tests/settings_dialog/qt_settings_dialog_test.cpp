// The settings dialog's view, driven through its controls: their places and captions, the loaded
// settings shown, the highest-ball list picked by keys, the pot shown in dollars, Close with too
// few balls, with six and with a settings file that cannot be written, closing by the window, and
// the two links. The rules themselves are tested on the logic (settings_logic_test.cpp).
#include "settings_dialog/qt/settings_dialog.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "settings/profile_file.h"
#include "tests/settings_dialog/settings_fixture.h"
#include "tests/support/form_layout.h"
#include "views/twips_layout.h"

namespace {

using testing_support::ReadWholeFile;

// Builds on the shared settings-file fixture: a test writes the file with WriteSettings or
// WriteIni, then calls Open, and checks the dialog through its public controls while the fake
// platform records every write, message and whether the program is ending.
class SettingsDialogTest : public testing_support::SettingsFileTest {
  protected:
    // The expected pot texts such as "$10,000.00" and "($2,147,478,648.00)" follow the United
    // States English currency format, so that locale is made the default before any dialog is
    // built; another locale would change the symbol and separators.
    SettingsDialogTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Replaces any earlier dialog, so a test may call Open again in a loop and get a fresh dialog
    // loaded from the settings file as it is at that moment.
    settings_dialog::SettingsDialog& Open() {
        dialog = std::make_unique<settings_dialog::SettingsDialog>(fake);
        dialog->Load();
        dialog->Show();
        return *dialog;
    }

    // Gives the 1-based numbers of the checked boxes in ascending order, whatever order they were
    // ticked in; a hidden box that is still checked counts too, which lets tests prove that hiding
    // also unticks.
    std::vector<int> Ticked() const {
        std::vector<int> balls;
        for (int i = 0; i < 59; ++i) {
            if (dialog->ball_boxes[static_cast<size_t>(i)]->isChecked()) {
                balls.push_back(i + 1);
            }
        }
        return balls;
    }

    // isHidden reads each box's own hidden flag, so the count follows the highest-ball choice
    // whether or not the window itself is shown.
    int VisibleBalls() const {
        return static_cast<int>(std::count_if(dialog->ball_boxes.begin(), dialog->ball_boxes.end(),
                                              [](QToolButton* b) { return !b->isHidden(); }));
    }

    // Unchecks every box first so the result is exactly the given set, then clicks each listed box
    // so the dialog's own click handling runs; numbers must be 1 to 59.
    void Tick(std::initializer_list<int> balls) {
        for (QToolButton* box : dialog->ball_boxes) {
            box->setChecked(false);
        }
        for (int n : balls) {
            dialog->ball_boxes[static_cast<size_t>(n - 1)]->click();
        }
    }

    // Picks the list entry `text` as a user does with the keyboard: Home, then Down.
    void PickHighestBall(const QString& text) {
        QComboBox* list = dialog->highest_ball;
        // The list runs from 59 down to 50, so for example "57" is found at index 2 and "52" at
        // index 7.
        const int target = list->findText(text);
        // A failed ASSERT in this helper returns only from the helper, not from the calling test.
        ASSERT_GE(target, 0) << text.toStdString();
        // Home goes to the first entry, then one Down per index step reaches the target: "52"
        // takes Home and seven Downs.
        PressKey(list, Qt::Key_Home);
        for (int i = 0; i < target; ++i) {
            PressKey(list, Qt::Key_Down);
        }
        ASSERT_EQ(list->currentText(), text);
    }

    // sendEvent delivers each event straight to the widget, so the key has been handled before
    // this returns and no event loop has to run.
    static void PressKey(QWidget* widget, Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    // Held by pointer so Open can replace it and a loop can destroy it between cases.
    std::unique_ptr<settings_dialog::SettingsDialog> dialog;
};

TEST_F(SettingsDialogTest, WithoutASettingsFileEverythingStartsPlain) {
    auto& d = Open();
    EXPECT_EQ(d.windowTitle(), "Pobbleton Screen Saver");
    // Twips become pixels at 15 per pixel: 7755 / 15 = 517 and 5775 / 15 = 385.
    EXPECT_EQ(d.width(), 517);   // 7755 twips
    EXPECT_EQ(d.height(), 385);  // 5775 twips
    EXPECT_TRUE(Ticked().empty());
    EXPECT_TRUE(d.pick_sound->isChecked());
    EXPECT_TRUE(d.win_sound->isChecked());
    // With no lucky numbers stored, six empty fields are still joined by " - ".
    EXPECT_EQ(d.lucky_numbers->text(), " -  -  -  -  - ");
    EXPECT_EQ(d.game_count->text(), "from  games");
    EXPECT_EQ(d.highest_ball->currentText(), "59");
    EXPECT_EQ(d.pot->text(), "$10,000.00");
    EXPECT_EQ(VisibleBalls(), 59);
    // Ball 9 is index 8: column 8 mod 7 = 1 and row 8 div 7 = 1, so it sits at 360 + 480 = 840 and
    // 240 + 480 = 720 twips, which is 56 and 48 pixels, with 495 twips giving 33 pixels.
    EXPECT_EQ(d.ball_boxes[8]->geometry(), QRect(56, 48, 33, 33));  // ball 9: column 1, row 1
}

TEST_F(SettingsDialogTest, LoadsTheStoredSettings) {
    WriteSettings("57", "5000");
    auto& d = Open();
    // These are the default balls that WriteSettings stores in [balls].
    EXPECT_EQ(Ticked(), (std::vector<int>{7, 12, 19, 28, 34, 45}));
    EXPECT_TRUE(d.pick_sound->isChecked());
    EXPECT_FALSE(d.win_sound->isChecked());
    EXPECT_EQ(d.lucky_numbers->text(), "07 - 12 - 45 - 03 - 59 - 21");
    EXPECT_EQ(d.game_count->text(), "from 1234 games");
    EXPECT_EQ(d.highest_ball->currentText(), "57");
    EXPECT_EQ(d.pot->text(), "$5,000.00");
}

TEST_F(SettingsDialogTest, AHighestBallOf55HidesAndUnticksTheBallsAbove) {
    WriteSettings("55", "5000", {"3", "56", "57", "10", "59", "20"});
    auto& d = Open();
    EXPECT_EQ(d.highest_ball->currentText(), "55");
    EXPECT_EQ(VisibleBalls(), 55);
    // Balls 56, 57 and 59 lie above 55, so loading unticks them and keeps 3, 10 and 20.
    EXPECT_EQ(Ticked(), (std::vector<int>{3, 10, 20}));
    // Choosing 59 again shows them, unticked.
    PickHighestBall("59");
    EXPECT_EQ(VisibleBalls(), 59);
    // Showing the higher balls again does not restore their earlier ticks.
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
    // Going down to 57 unticks 58 and 59, and going down to 50 unticks 51; going back up to 52
    // shows 51 and 52 again but leaves them unticked.
    for (const Case& c : {Case{"57", 57, {1, 20, 50, 51}}, Case{"50", 50, {1, 20, 50}},
                          Case{"52", 52, {1, 20, 50}}}) {
        PickHighestBall(c.entry);
        EXPECT_EQ(VisibleBalls(), c.visible) << c.entry;
        EXPECT_EQ(Ticked(), c.ticked) << c.entry;
        // Checks the boundary: the box of the highest shown ball is visible and the next one is
        // not. For 52, ball 52 is visible and ball 53 is hidden.
        EXPECT_TRUE(d.ball_boxes[static_cast<size_t>(c.visible - 1)]->isVisibleTo(&d)) << c.entry;
        EXPECT_FALSE(d.ball_boxes[static_cast<size_t>(c.visible)]->isVisibleTo(&d)) << c.entry;
    }
    // The last pick is what Close saves.
    Tick({1, 2, 3, 4, 5, 6});
    fake.ClearCalls();
    d.close_button->click();
    // The sound values "1" and "0" come from the file, where pick is on and win is off.
    EXPECT_EQ(Writes(), CloseWrites({1, 2, 3, 4, 5, 6}, "1", "0", "52", "5000"));
}

TEST_F(SettingsDialogTest, AHighestBallOutsideTheListShows59AndANewPot) {
    // 61 is not among the list's entries 59 to 50, so the list falls back to 59 and the stored pot
    // of 5000 is replaced by 10,000.
    WriteSettings("61", "5000");
    auto& d = Open();
    EXPECT_EQ(d.highest_ball->currentText(), "59");
    EXPECT_EQ(d.pot->text(), "$10,000.00");
    EXPECT_EQ(VisibleBalls(), 59);
}

TEST_F(SettingsDialogTest, ThePotButtonsShowThePotInDollars) {
    WriteSettings("59", "95000");
    auto& d = Open();
    fake.ClearCalls();
    d.add_money->click();
    // 95,000 plus one press of 5,000 reaches exactly 100,000 without a message; the next press is
    // refused with the limit message and leaves the pot unchanged.
    EXPECT_EQ(d.pot->text(), "$100,000.00");
    EXPECT_TRUE(Messages().empty());
    d.add_money->click();
    EXPECT_EQ(d.pot->text(), "$100,000.00");
    EXPECT_EQ(Messages(), std::vector<std::string>{kPotLimitMessage});
    d.start_anew->click();  // "Start at $10,000"
    EXPECT_EQ(d.pot->text(), "$10,000.00");
    d.add_money->click();
    // Starting anew gives 10,000, and one more press adds 5,000.
    EXPECT_EQ(d.pot->text(), "$15,000.00");
    // The pot box is shown only: what is typed into it is never saved.
    d.pot->setText("$99,999.00");
    Tick({1, 2, 3, 4, 5, 6});
    fake.ClearCalls();
    d.close_button->click();
    // The money written is 15000, the last value the buttons produced, and not the 99,999 typed
    // into the box.
    EXPECT_EQ(Writes(), CloseWrites({1, 2, 3, 4, 5, 6}, "1", "0", "59", "15000"));
}

TEST_F(SettingsDialogTest, ThePotIsShownInTheCurrencyFormat) {
    struct Case {
        const char* pot;
        const char* shown;
    };
    // A negative pot is shown in parentheses, "12.5" is given two decimals, and a text that is no
    // number is shown as it stands.
    for (Case c : {Case{"104999", "$104,999.00"},
                   {"5000", "$5,000.00"},
                   {"-2147478648", "($2,147,478,648.00)"},
                   {"12.5", "$12.50"},
                   {"abc", "abc"}}) {
        // Each case rewrites the file, and Open builds a new dialog that reads it.
        WriteSettings("59", c.pot);
        EXPECT_EQ(Open().pot->text().toStdString(), c.shown) << c.pot;
    }
}

TEST_F(SettingsDialogTest, CloseWithoutSixBallsKeepsTheDialogOpen) {
    WriteSettings("59", "5000");
    // Calls are cleared before Open here, so the single expected message also shows that loading
    // raised none.
    fake.ClearCalls();
    auto& d = Open();
    Tick({1, 2, 3, 4, 5});
    d.close_button->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{kSixBallsMessage});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(fake.ProcessEnding());
    EXPECT_EQ(Ticked(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(SettingsDialogTest, CloseWithSixBallsWritesEverythingInOrderAndEnds) {
    WriteSettings("59", "5000");
    auto& d = Open();
    // The balls are ticked out of order; Close writes them in ascending order as 3, 9, 17, 30, 44,
    // 58.
    Tick({58, 3, 17, 44, 9, 30});
    PickHighestBall("58");
    // 5000 plus one press of 5000 gives the 10000 that is written.
    d.add_money->click();
    d.pick_sound->setChecked(false);
    d.win_sound->setChecked(true);
    fake.ClearCalls();
    d.close_button->click();
    EXPECT_EQ(Writes(), CloseWrites({3, 9, 17, 30, 44, 58}, "0", "1", "58", "10000"));
    // Unlike the logic alone, the view's Close also hides the window and ends the program.
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(fake.ProcessEnding());
}

TEST_F(SettingsDialogTest, ASaveThatFailsIsToldAndTheDialogStaysOpen) {
    WriteSettings("59", "5000");
    auto& d = Open();
    Tick({1, 2, 3, 4, 5, 6});
    // A folder with the settings file's name makes every write to that path fail.
    std::filesystem::remove(IniPath());
    std::filesystem::create_directory(IniPath());
    fake.ClearCalls();
    d.close_button->click();
    ASSERT_EQ(Messages().size(), 1u);
    // rfind with a start position of 0 tests for a prefix: only the start is compared, because the
    // reason after the path comes from the system.
    EXPECT_EQ(Messages()[0].rfind("ShowMessage(The settings could not be saved: " + IniPath(), 0),
              0u)
        << Messages()[0];
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(fake.ProcessEnding());
    EXPECT_EQ(Ticked(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(SettingsDialogTest, EveryControlStandsAtItsPlace) {
    auto& d = Open();
    EXPECT_EQ(d.size(), QSize(7755 / 15, 5775 / 15));
    // Each entry gives a control's name, its frame ("" for the dialog itself), and its left, top,
    // width and height in twips within that frame.
    std::vector<testing_support::ControlPlace> places = {
        {"card", "", 120, 120, 3885, 4710},
        {"lucky_frame", "", 4200, 80, 3375, 1455},
        {"lucky_note", "lucky_frame", 120, 240, 3135, 495},  // 375 held two lines too tightly
        {"lucky_numbers", "lucky_frame", 120, 840, 3135, 240},
        {"game_count", "lucky_frame", 120, 1080, 3135, 255},
        {"highest_ball_frame", "", 4200, 1680, 3375, 1215},
        {"highest_ball_note", "highest_ball_frame", 120, 240, 3135, 495},
        {"highest_ball", "highest_ball_frame", 840, 720, 1695, 315},
        {"pot_frame", "", 4200, 3000, 3375, 1815},
        {"pot_note", "pot_frame", 120, 240, 3135, 495},
        {"pot", "pot_frame", 240, 840, 1455, 325},
        {"add_money", "pot_frame", 1800, 820, 1335, 375},
        {"start_anew", "pot_frame", 720, 1320, 1935, 375},
        {"pick_sound", "", 4320, 4920, 1935, 375},
        {"win_sound", "", 4320, 5280, 1935, 375},
        {"website", "", 120, 4920, 1815, 375},
        {"recommend", "", 2160, 4920, 1815, 405},
        {"close", "", 6480, 5160, 1095, 400},
        {"idle_wait_caption", "", 240, 5370, 1815, 285},
        {"idle_wait", "", 2160, 5340, 1455, 325},
    };
    // The ball of number n: column (n - 1) mod 7, row (n - 1) div 7, 480 twips apart.
    std::vector<std::string> ball_names;
    // All names are built before any pointer is taken, because places keeps c_str pointers and
    // further push_backs to ball_names could move the strings and leave those pointers dangling.
    for (int i = 0; i < 59; ++i) {
        ball_names.push_back("ball_" + std::to_string(i + 1));
    }
    for (int i = 0; i < 59; ++i) {
        // For ball 59 (i = 58) this gives 360 + 480 × 2 = 1320 and 240 + 480 × 8 = 4080 twips,
        // which are the 88 and 272 pixels checked below.
        places.push_back({ball_names[static_cast<size_t>(i)].c_str(), "", 360 + 480 * (i % 7),
                          240 + 480 * (i / 7), 495, 495});
    }
    testing_support::ExpectControlsInPlace(d, places);
    EXPECT_EQ(d.ball_boxes[58]->geometry(), QRect(88, 272, 33, 33));  // ball 59: column 2, row 8
    QStringList entries;
    for (int i = 0; i < d.highest_ball->count(); ++i) {
        entries << d.highest_ball->itemText(i);
    }
    // The entries run from the highest ball down, which is why a list position equals 59 minus its
    // entry.
    EXPECT_EQ(entries.join(' '), "59 58 57 56 55 54 53 52 51 50");
}

TEST_F(SettingsDialogTest, EveryCaptionShowsItsWholeText) {
    // The widest values are stored (two-digit numbers and the largest 32-bit game count) so that
    // the fit checks measure the longest captions.
    WriteIni("[lucky]\none=59\ntwo=58\nthree=57\nfour=56\nfive=55\nsix=54\ngames=2147483647\n");
    auto& d = Open();
    EXPECT_EQ(d.lucky_numbers->text(), "59 - 58 - 57 - 56 - 55 - 54");
    testing_support::ExpectLabelsShowTheirWholeText(d, views::kFormFontFamily, 2);
    testing_support::ExpectButtonAndFrameCaptionsFit(d, 2);
}

TEST_F(SettingsDialogTest, ClosingTheWindowSavesNothingAndEnds) {
    WriteSettings("59", "5000");
    const std::string before = ReadWholeFile(IniPath());
    auto& d = Open();
    Tick({1, 2, 3, 4, 5, 6});
    d.add_money->click();
    fake.ClearCalls();
    // Closing through the window, not the Close button, must leave the file byte for byte as it
    // was, even after balls and money changed.
    d.close();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(ReadWholeFile(IniPath()), before);
    EXPECT_TRUE(fake.ProcessEnding());
}

TEST_F(SettingsDialogTest, TheLinksOpenTheMakersPages) {
    auto& d = Open();
    fake.ClearCalls();
    d.website->click();
    d.recommend->click();
    // The two pages open in the order the buttons were clicked.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "OpenAddress(http://www.vexosoftware.example)",
                  "OpenAddress(http://www.vexosoftware.example/vuvodadazu.php?s=23)"}));
}

}  // namespace

namespace {

// The idle watcher's wait: shown from the file ("off", a number, missing or not a number), changed
// with the keyboard, and saved by Close only when changed, so an untouched dialog leaves the key
// as it was.
TEST_F(SettingsDialogTest, TheIdleWaitIsShownChangedByKeysAndSavedOnlyWhenChanged) {
    // stored gives the file's minutes value and written gives what Close must save; the keys are
    // pressed in the wait box between them.
    struct Case {
        const char* stored;  // nullptr: no key
        const char* shown;
        std::vector<Qt::Key> keys;
        const char* written;  // nullptr: not written
    };
    // No key or a value that is no number ("soon") shows 10 min; two Downs from 2 reach off;
    // PageDown from 25 gives 15; Up from off gives 1 min; two Ups from 10 give 12; Up at 1440
    // changes nothing, so nothing is written.
    const std::vector<Case> cases = {
        {nullptr, "10 min", {}, nullptr},
        {"25", "25 min", {}, nullptr},
        {"off", "off", {}, nullptr},
        {"soon", "10 min", {}, nullptr},
        {"2", "off", {Qt::Key_Down, Qt::Key_Down}, "off"},
        {"25", "15 min", {Qt::Key_PageDown}, "15"},
        {"off", "1 min", {Qt::Key_Up}, "1"},
        {nullptr, "12 min", {Qt::Key_Up, Qt::Key_Up}, "12"},
        {"1440", "1440 min", {Qt::Key_Up}, nullptr},  // the most it takes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " -> " + c.shown);
        WriteSettings("59", "5000");
        if (c.stored != nullptr) {
            // Appends a [watch] section after the file that WriteSettings wrote.
            testing_support::WriteWholeFile(
                IniPath(), ReadWholeFile(IniPath()) + "[watch]\nminutes=" + c.stored + "\n");
        }
        auto& d = Open();
        Tick({1, 2, 3, 4, 5, 6});
        for (Qt::Key key : c.keys) {
            PressKey(d.idle_wait, key);
        }
        EXPECT_EQ(d.idle_wait->text().toStdString(), c.shown);
        fake.ClearCalls();
        d.close_button->click();
        const std::vector<std::string> writes = Writes();
        ASSERT_FALSE(writes.empty());
        // Money is the last write of a Close that leaves the wait alone, so a changed wait shows
        // up as one more write after it.
        if (c.written == nullptr) {
            EXPECT_EQ(writes.back(), "WriteSetting(money, money, 5000)");
        } else {
            EXPECT_EQ(writes.back(),
                      std::string("WriteSetting(watch, minutes, ") + c.written + ")");
            std::string value;
            // Reads the value back from the file to prove it was stored, not only recorded by the
            // fake.
            value = config::profile::Read("watch", "minutes", "", 255, IniPath());
            EXPECT_EQ(value, c.written);
        }
        // Destroys the dialog before the next case rewrites the file and opens a new one.
        dialog.reset();
    }
}

// Tab reaches the wait after the links and goes on to Close.
TEST_F(SettingsDialogTest, TabReachesTheIdleWaitAfterTheLinks) {
    auto& d = Open();
    // The next control the Tab key moves to; a control's own parts (the box's text) count as it.
    const auto next_stop = [&d](QWidget* widget) {
        // Follows the focus chain and skips controls without Tab focus, children of the start
        // control, and the wait box's focus proxy, its text field, so that control and its parts
        // count as one stop; the loop ends if it comes back round to the start.
        QWidget* next = widget->nextInFocusChain();
        while (next != widget &&
               (!(next->focusPolicy() & Qt::TabFocus) || next->parentWidget() == widget ||
                next == d.idle_wait->focusProxy())) {
            next = next->nextInFocusChain();
        }
        return next;
    };
    EXPECT_EQ(next_stop(d.recommend), d.idle_wait);
    EXPECT_EQ(next_stop(d.idle_wait), d.close_button);
}

}  // namespace
