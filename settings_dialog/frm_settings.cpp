// The settings dialog's controls at their places, its loading with the fallbacks, and its
// buttons.
#include "settings_dialog/frm_settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <vector>

#include "host/maker_site.h"
#include "host/screen_saver.h"
#include "host/settings_file.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"
#include "platform/platform.h"
#include "platform/twips_layout.h"

namespace settings_dialog {

using platform::MakeLabel;
using platform::Px;
using platform::SmallFont;
using platform::Twips;

namespace {

// The whole-number part of a text that must be a number (a run-time error otherwise).
int32_t WholeNumber(const std::string& text) {
    // The text is read as a number, its whole part is taken and the result is narrowed to 32 bits,
    // so "12.7" gives 12; text that is not a number throws, and callers catch that.
    return vb::CLng(vb::Int(vb::CDbl(text)));
}

// A number as the decimal text the settings file holds.
std::string NumberText(double value) {
    // Whole values below 1e15 in size go through the integer conversion, so a pot of 15000 is
    // stored as "15000", with no fraction or exponent.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return vb::CStr(static_cast<int64_t>(value));
    }
    char buffer[64];
    // Other values keep 15 significant digits, and %g drops trailing zeros, so 5000.5 is stored as
    // "5000.5".
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// A frame with a bold caption; what it holds keeps the plain face.
QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& title, QRect where) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setGeometry(where);
    frame->setFont(SmallFont(true));
    return frame;
}

}  // namespace

// Turns the pot's stored text into the currency text the dialog shows. Text that is not a number
// is shown exactly as stored.
QString CurrencyText(const std::string& money) {
    double value = 0;
    try {
        value = vb::CDbl(money);
    } catch (const vb::RuntimeError&) {
        return QString::fromStdString(money);
    }
    QLocale locale;
    // A locale with no currency symbol would show a bare number. With US English instead, "15000"
    // shows as "$15,000.00".
    if (locale.currencySymbol().isEmpty()) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale.toCurrencyString(value);
}

// Builds every control at a fixed place, sets the tab order and connects the buttons. No value is
// read here: Form_Load fills the controls afterwards.
frmSettings::frmSettings() {
    setWindowTitle("Pobbleton Screen Saver");
    setFixedSize(Px(7755), Px(5775));
    setFont(SmallFont(false));

    auto* card = new QLabel(this);
    card->setObjectName("Image1");
    card->setGeometry(Twips(120, 120, 3885, 4710));
    card->setPixmap(QPixmap(":/ui/card.png"));

    // The ball boxes: 7 to a row, each with its number plain and, while ticked, struck through.
    const QPixmap plain(":/ui/boxes.png");
    const QPixmap struck(":/ui/boxes_struck.png");
    // Box i sits in column i % 7 and row i / 7, 480 twips apart. Box 58 (ball 59) is therefore in
    // column 2, row 8. Its picture is the 22-pixel-wide slice at x = 58 * 22 = 1276 of each strip.
    for (int i = 0; i < 59; ++i) {
        auto* box = new QToolButton(this);
        box->setObjectName(QString("Check%1").arg(i));
        box->setCheckable(true);
        box->setGeometry(Twips(360 + 480 * (i % 7), 240 + 480 * (i / 7), 495, 495));
        QIcon icon;
        icon.addPixmap(plain.copy(i * 22, 0, 22, 16), QIcon::Normal, QIcon::Off);
        icon.addPixmap(struck.copy(i * 22, 0, 22, 16), QIcon::Normal, QIcon::On);
        box->setIcon(icon);
        box->setIconSize(QSize(22, 16));
        box->setAutoRaise(true);
        box->setAccessibleName(QString("Ball %1").arg(i + 1));
        box->setToolTip(QString("Ball %1").arg(i + 1));
        // The array index is the ball number minus one. CheckBall, ComboMax_Click and
        // CmdClose_Click all rely on that mapping.
        Check[static_cast<size_t>(i)] = box;
    }

    QGroupBox* lucky =
        MakeFrame(this, "FrameLucky", "Lucky Numbers Generated", Twips(4200, 80, 3375, 1455));
    MakeLabel(lucky, "LabelLuckyDesc",
              "Most frequent numbers generated from the last screen saver session.",
              Twips(120, 240, 3135, 495));  // as high as the frames' other notes: two lines fit
    LuckyLabel = MakeLabel(lucky, "LuckyLabel", "lucky", Twips(120, 840, 3135, 240), true);
    GameLabel = MakeLabel(lucky, "GameLabel", "games", Twips(120, 1080, 3135, 255), true);

    QGroupBox* max = MakeFrame(this, "FrameMax", "Maximum Amount of Balls Played",
                               Twips(4200, 1680, 3375, 1215));
    MakeLabel(max, "LabelMax", "Change the maximum ball number to be picked.",
              Twips(120, 240, 3135, 495));
    ComboMax = new QComboBox(max);
    ComboMax->setObjectName("ComboMax");
    ComboMax->setGeometry(Twips(840, 720, 1695, 315));
    ComboMax->setFont(SmallFont(false));
    // The list runs from 59 down to 50, so an entry's index is 59 minus its ball. Index 3 means a
    // highest ball of 56; m_TopBall holds the 59 for that sum.
    for (int n = 59; n >= 50; --n) {
        ComboMax->addItem(QString::number(n));
    }

    QGroupBox* money =
        MakeFrame(this, "FrameMoney", "Amount of Money in Pot", Twips(4200, 3000, 3375, 1815));
    MakeLabel(money, "LabelMoney",
              "The current amount of money in the pot. Add more to keep the lottery game "
              "running.",
              Twips(120, 240, 3135, 495));
    TextMoney = new QLineEdit(money);
    TextMoney->setObjectName("TextMoney");
    TextMoney->setGeometry(Twips(240, 840, 1455, 325));
    CommandAddMoney = new QPushButton("Add $5,000", money);
    CommandAddMoney->setObjectName("CommandAddMoney");
    CommandAddMoney->setGeometry(Twips(1800, 820, 1335, 375));
    Command1 = new QPushButton("Start at $10,000", money);
    Command1->setObjectName("Command1");
    Command1->setGeometry(Twips(720, 1320, 1935, 375));
    // These controls set their own face because widgets inside a frame would otherwise take the
    // frame's bold font.
    for (QWidget* control : std::initializer_list<QWidget*>{TextMoney, CommandAddMoney, Command1}) {
        control->setFont(SmallFont(false));
    }

    CheckSoundPick = new QCheckBox("Enable Pick Sound", this);
    CheckSoundPick->setObjectName("CheckSoundPick");
    CheckSoundPick->setGeometry(Twips(4320, 4920, 1935, 375));
    CheckSoundWin = new QCheckBox("Enable Win Sound", this);
    CheckSoundWin->setObjectName("CheckSoundWin");
    CheckSoundWin->setGeometry(Twips(4320, 5280, 1935, 375));

    CmdWebsite = new QToolButton(this);
    CmdWebsite->setObjectName("CmdWebsite");
    CmdWebsite->setGeometry(Twips(120, 4920, 1815, 375));
    CmdWebsite->setIcon(QIcon(QPixmap(":/ui/website.png")));
    CmdWebsite->setIconSize(QSize(86, 17));
    CmdWebsite->setAutoRaise(true);
    CmdWebsite->setAccessibleName("Visit our web site");
    CmdFriend = new QToolButton(this);
    CmdFriend->setObjectName("CmdFriend");
    CmdFriend->setGeometry(Twips(2160, 4920, 1815, 405));
    CmdFriend->setIcon(QIcon(QPixmap(":/ui/friend.png")));
    CmdFriend->setIconSize(QSize(103, 19));
    CmdFriend->setAutoRaise(true);
    CmdFriend->setAccessibleName("Recommend us to a friend");
    CmdClose = new QPushButton("Close", this);
    CmdClose->setObjectName("CmdClose");
    CmdClose->setGeometry(Twips(6480, 5160, 1095, 400));
    CmdClose->setIcon(QIcon(QPixmap(":/ui/close.png")));
    CmdClose->setIconSize(QSize(29, 11));
    CmdClose->setDefault(true);

    // Tab order as the controls are listed: the balls, the list, the pot, the sounds, the
    // links, Close.
    QWidget* previous = Check[0];
    for (int i = 1; i < 59; ++i) {
        QWidget::setTabOrder(previous, Check[static_cast<size_t>(i)]);
        previous = Check[static_cast<size_t>(i)];
    }
    for (QWidget* next : std::initializer_list<QWidget*>{ComboMax, TextMoney, CommandAddMoney,
                                                         Command1, CheckSoundPick, CheckSoundWin,
                                                         CmdWebsite, CmdFriend, CmdClose}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // Tool buttons otherwise take focus only by Tab; strong focus lets a click give them focus as
    // well.
    for (QToolButton* button : {CmdWebsite, CmdFriend}) {
        button->setFocusPolicy(Qt::StrongFocus);
    }
    for (QToolButton* box : Check) {
        box->setFocusPolicy(Qt::StrongFocus);
    }

    // activated fires only on a user's choice, never on setCurrentIndex. This is why SetListIndex
    // calls ComboMax_Click itself.
    connect(ComboMax, qOverload<int>(&QComboBox::activated), this, &frmSettings::ComboMax_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSettings::Command1_Click);
    connect(CommandAddMoney, &QPushButton::clicked, this, &frmSettings::CommandAddMoney_Click);
    connect(CmdWebsite, &QToolButton::clicked, this, &frmSettings::CmdWebsite_Click);
    connect(CmdFriend, &QToolButton::clicked, this, &frmSettings::CmdFriend_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmSettings::CmdClose_Click);
}

// The dialog is centred on the primary screen's free area only when it is not yet visible. A call
// after a refused Close therefore leaves it where the user put it.
void frmSettings::Show() {
    if (!isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - width()) / 2,
                 area.y() + (area.height() - height()) / 2);
        }
    }
    show();
    raise();
    activateWindow();
}

void frmSettings::Form_Load() {
    // Up to the list, an error in a statement moves on to the next one; after a failing test
    // that is the first statement inside its block.
    m_TopBall = 59;
    // The path is computed once, so all the reads come from the same file even if the answer of
    // SettingsFilePath would change meanwhile.
    const std::string path = host::SettingsFilePath();
    host::ReadSetting("sound", "soundWin", m_Settings.sound_win, path);
    host::ReadSetting("sound", "soundPick", m_Settings.sound_pick, path);
    host::ReadSetting("max", "max", m_Settings.max, path);
    host::ReadSetting("money", "money", m_Settings.money, path);
    for (size_t i = 0; i < m_Settings.balls.size(); ++i) {
        host::ReadSetting("balls", host::kNumberKeys[i], m_Settings.balls[i], path);
    }
    host::ReadSetting("lucky", "games", m_Settings.lucky_games, path);
    for (size_t i = 0; i < m_Settings.lucky.size(); ++i) {
        host::ReadSetting("lucky", host::kNumberKeys[i], m_Settings.lucky[i], path);
    }
    // A stored ball that is not a number is skipped, and the remaining balls still tick their
    // boxes.
    for (const std::string& ball : m_Settings.balls) {
        try {
            CheckBall(ball);
        } catch (const vb::RuntimeError&) {
        }
    }
    const auto& lucky = m_Settings.lucky;
    // Missing lucky numbers read as empty text and stay as gaps, giving " -  - " and so on.
    LuckyLabel->setText(QString::fromStdString(lucky[0] + " - " + lucky[1] + " - " + lucky[2] +
                                               " - " + lucky[3] + " - " + lucky[4] + " - " +
                                               lucky[5]));
    GameLabel->setText(QString::fromStdString("from " + m_Settings.lucky_games + " games"));
    auto tick_when_one = [](QCheckBox* box, const std::string& text) {
        bool tick = true;  // a text that is not a number ticks the box
        try {
            // Only a value equal to 1, such as "1" or "1.0", ticks the box. "0" or "2" leaves it
            // clear.
            tick = vb::CDbl(text) == 1;
        } catch (const vb::RuntimeError&) {
        }
        box->setChecked(tick);
    };
    tick_when_one(CheckSoundPick, m_Settings.sound_pick);
    tick_when_one(CheckSoundWin, m_Settings.sound_win);

    // From here an error falls back to the highest ball 59 and a pot of 10000. A stored 60
    // names no entry of the list either and falls back the same way.
    try {
        // A stored "56" gives index 3. "60" gives -1 and "49" gives 10; both fall outside the ten
        // entries and take the fallback.
        const int index = m_TopBall - vb::CInt(vb::CDbl(m_Settings.max));
        if (index < 0 || index >= ComboMax->count()) {
            throw vb::RuntimeError(vb::ErrorCode::InvalidCall, "Invalid property value");
        }
        SetListIndex(index);
        ShowPot();
    } catch (const vb::RuntimeError&) {
        // One handler covers the whole block, so a bad highest ball also resets the pot to 10000,
        // whatever the file held.
        SetListIndex(0);
        m_Settings.money = "10000";
        ShowPot();
    }
}

void frmSettings::SetListIndex(int index) {
    ComboMax->setCurrentIndex(index);
    ComboMax_Click();  // setting the position from code runs the click at once
}

void frmSettings::ShowPot() {
    TextMoney->setText(CurrencyText(m_Settings.money));
}

void frmSettings::CheckBall(const std::string& ball) {
    // Widened, so that the lowest stored number cannot overflow the step down to an index.
    const int64_t index = int64_t{WholeNumber(ball)} - 1;
    // Only indexes 0 to 58 tick a box. "0" gives -1 and "60" gives 59, and both tick nothing.
    for (int i = 0; i <= 58; ++i) {
        if (index == i) {
            Check[static_cast<size_t>(i)]->setChecked(true);
        }
    }
}

void frmSettings::ComboMax_Click() {
    // The list position gives the new highest ball, for example index 0 gives "59". The text is
    // then read back as a number for the loop below.
    m_Settings.max = vb::CStr(m_TopBall - ComboMax->currentIndex());
    const int32_t highest = WholeNumber(m_Settings.max);
    for (int i = 0; i <= 58; ++i) {
        QToolButton* box = Check[static_cast<size_t>(i)];
        // With highest 55, boxes 0 to 54 stay shown. Boxes 55 to 58 (balls 56 to 59) are hidden
        // and unticked, so they can never count among the six at Close.
        if (highest - 1 >= i) {
            box->setVisible(true);
        } else {
            box->setVisible(false);
            box->setChecked(false);
        }
    }
}

void frmSettings::Command1_Click() {
    m_Settings.money = "10000";
    ShowPot();
}

void frmSettings::CommandAddMoney_Click() {
    // A pot that is no number (the file had none) counts as empty: adding starts it at 5,000.
    double pot = 0;
    try {
        pot = vb::CDbl(m_Settings.money);
    } catch (const vb::RuntimeError&) {
        pot = 0;
    }
    // A pot of 100000 or more is refused. Below that, 5000 is always added, so 99000 becomes
    // 104000.
    if (pot >= 100000) {
        platform::Current().MessageBox(
            "Your total is greater than $100,000. You can't add anymore money to the pot.",
            host::kProgramTitle, platform::MB_OK);
        return;
    }
    m_Settings.money = NumberText(pot + 5000);
    ShowPot();
}

void frmSettings::CmdWebsite_Click() {
    host::OpenAddress(host::kMakerHomePage);
}

void frmSettings::CmdFriend_Click() {
    host::OpenAddress(std::string(host::kMakerHomePage) + "/vuvodadazu.php?s=23");
}

void frmSettings::CmdClose_Click() {
    // The balls are gathered in rising order, so keys "one" to "six" receive the six ticked
    // numbers from lowest to highest.
    std::vector<int> balls;
    for (int i = 0; i <= 58; ++i) {
        if (Check[static_cast<size_t>(i)]->isChecked()) {
            balls.push_back(i + 1);
        }
    }
    // Fewer than six is refused as well as more than six. The dialog stays up with its ticks as
    // they were.
    if (balls.size() != 6) {
        platform::Current().MessageBox("Please select only 6 balls", host::kProgramTitle,
                                       platform::MB_OK);
        Show();
        return;
    }
    m_Settings.sound_pick = CheckSoundPick->isChecked() ? "1" : "0";
    m_Settings.sound_win = CheckSoundWin->isChecked() ? "1" : "0";
    struct Value {
        const char* section;
        const char* key;
        std::string text;
    };
    // The order of writes is the six balls, then the sounds, the highest ball and the pot. Each is
    // its own write, so values written before a failing one stay in the file.
    std::vector<Value> values;
    for (size_t i = 0; i < 6; ++i) {
        values.push_back({"balls", host::kNumberKeys[i], vb::CStr(balls[i])});
    }
    values.push_back({"sound", "soundPick", m_Settings.sound_pick});
    values.push_back({"sound", "soundWin", m_Settings.sound_win});
    values.push_back({"max", "max", m_Settings.max});
    values.push_back({"money", "money", m_Settings.money});
    // A write that fails (a full disk, a settings file that is a folder) is told to the user and
    // the dialog stays open with its state, so that nothing chosen is lost without a word.
    for (const Value& value : values) {
        const std::string reason = host::WriteSettingOrReason(value.section, value.key, value.text);
        if (!reason.empty()) {
            platform::Current().MessageBox("The settings could not be saved: " + reason,
                                           host::kProgramTitle,
                                           platform::MB_OK | platform::MB_ICONEXCLAMATION);
            Show();
            return;
        }
    }
    // Closing leads through closeEvent to Form_Unload, which ends the process. The dialog is
    // therefore left only after every value was written.
    close();
}

void frmSettings::closeEvent(QCloseEvent* event) {
    // The close is always accepted; a refusal is made only before this point, in CmdClose_Click.
    event->accept();
    Form_Unload();
}

void frmSettings::Form_Unload() {
    platform::Current().EndProcess();
}

}  // namespace settings_dialog
