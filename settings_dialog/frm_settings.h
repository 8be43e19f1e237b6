// frmSettings, the settings dialog (Grindle /c): the six numbers on a grid of ball boxes, the
// highest ball in play, the pot, the two sound switches, the last run's lucky numbers and two
// links to the maker's site. Close saves everything once exactly six balls are ticked; closing
// the window any way ends the program.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

#include "host/forms.h"
#include "host/settings_file.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace settings_dialog {

class frmSettings : public QWidget, public host::Form {
    Q_OBJECT

  public:
    frmSettings();

    // host::Form: loading reads the settings into the controls; the dialog shows modeless.
    void Load() override { Form_Load(); }
    void Show() override;
    void Unload() override { close(); }

    void CheckBall(const std::string& ball);
    // The settings' texts as the dialog shows and saves them.
    const host::SettingsTexts& settings() const { return m_Settings; }

    std::array<QToolButton*, 59> Check{};
    QLabel* LuckyLabel = nullptr;
    QLabel* GameLabel = nullptr;
    QComboBox* ComboMax = nullptr;
    QLineEdit* TextMoney = nullptr;
    QPushButton* CommandAddMoney = nullptr;
    QPushButton* Command1 = nullptr;
    QCheckBox* CheckSoundPick = nullptr;
    QCheckBox* CheckSoundWin = nullptr;
    QToolButton* CmdWebsite = nullptr;
    QToolButton* CmdFriend = nullptr;
    QPushButton* CmdClose = nullptr;

  public slots:
    void ComboMax_Click();
    void Command1_Click();
    void CommandAddMoney_Click();
    void CmdWebsite_Click();
    void CmdFriend_Click();
    void CmdClose_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void Form_Unload();
    void SetListIndex(int index);
    void ShowPot();

    int16_t m_TopBall = 59;
    host::SettingsTexts m_Settings;
};

// The pot in the system's currency format ($10,000.00 in a US locale; a locale without a
// currency uses the US format). A text that is not a number is shown as it is.
QString CurrencyText(const std::string& money);

}  // namespace settings_dialog
