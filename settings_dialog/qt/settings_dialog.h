// SettingsDialog, the settings dialog's Qt view (Grindle /c): the six numbers on a grid of ball
// boxes, the highest ball in play, the pot, the two sound switches, the last run's lucky numbers
// and two links to the maker's site. It mirrors SettingsLogic, which holds the state and the
// rules, into its controls and forwards their events to it.
#pragma once

#include <QWidget>

#include <array>
#include <optional>
#include <string>

#include "settings_dialog/settings_logic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace settings_dialog {

class SettingsDialog : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsDialog(platform::Platform& system);

    // As a form: loading reads the settings into the controls; the dialog shows modeless.
    void Load() { OnLoad(); }
    void Show();
    void Unload() { close(); }
    int64_t WindowHandle() const { return static_cast<int64_t>(winId()); }

    // The controls.
    std::array<QToolButton*, kBallBoxes> ball_boxes{};  // index = ball - 1
    QLabel* lucky_numbers = nullptr;                    // the last run's six lucky numbers
    QLabel* game_count = nullptr;                       // how many games they come from
    QComboBox* highest_ball = nullptr;                  // the highest ball in play, 59 down to 50
    QLineEdit* pot = nullptr;                           // the pot, shown only: never read back
    QPushButton* add_money = nullptr;                   // "Add $5,000"
    QPushButton* start_anew = nullptr;                  // "Start at $10,000"
    QCheckBox* pick_sound = nullptr;
    QCheckBox* win_sound = nullptr;
    QSpinBox* idle_wait = nullptr;        // the idle watcher's wait in minutes, 0 for "off"
    QToolButton* website = nullptr;       // the link to the maker's home page
    QToolButton* recommend = nullptr;     // the link to the maker's page for recommending the saver
    QPushButton* close_button = nullptr;  // saves and ends, once exactly six balls are ticked

  public slots:
    // The controls' events, each forwarded to the logic's procedure of the same name.
    void ChooseMax();
    void StartPotAnew();  // "Start at $10,000"
    void AddMoney();
    void OpenWebsite();
    void RecommendToFriend();
    void Close();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The constructor's parts: each makes its controls at their places and connects them.
    void MakeBallBoxes();  // on the card
    void MakeLuckyNumbers();
    void MakeHighestBallList();
    void MakePotRow();
    void MakeSoundSwitches();
    void MakeLinks();
    void MakeIdleWaitRow();
    void MakeCloseButton();
    void SetTabOrder();

    void OnLoad();
    // The logic's state into the controls: all of it, the ball boxes with the list, the pot.
    void ShowState();
    void ShowBalls();
    void ShowPot();

    SettingsLogic logic_;
};

// The pot in the system's currency format ($10,000.00 in a US locale; a locale without a
// currency uses the US format); `money` as it is when it is not a number (no `value`).
QString CurrencyText(const std::string& money, std::optional<double> value);

}  // namespace settings_dialog
