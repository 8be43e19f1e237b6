// The settings dialog's controls at their places, and their events forwarded to the logic with
// its state mirrored back.
#include "settings_dialog/qt/settings_dialog.h"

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

#include "lang/conversions.h"
#include "lang/runtime_error.h"
#include "views/twips_layout.h"

namespace settings_dialog {

using views::MakeLabel;
using views::Px;
using views::SmallFont;
using views::Twips;

namespace {

// A frame with a bold caption; what it holds keeps the plain face.
QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& title, QRect where) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    frame->setGeometry(where);
    frame->setFont(SmallFont(true));
    return frame;
}

}  // namespace

QString CurrencyText(const std::string& money) {
    double value = 0;
    try {
        value = vb::CDbl(money);
    } catch (const vb::RuntimeError&) {
        return QString::fromStdString(money);
    }
    QLocale locale;
    if (locale.currencySymbol().isEmpty()) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale.toCurrencyString(value);
}

SettingsDialog::SettingsDialog() {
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
    for (int i = 0; i < kBallBoxes; ++i) {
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
        Check[static_cast<size_t>(i)] = box;
        // A tick reaches the logic at once, whether by a click, a key or from code.
        connect(box, &QToolButton::toggled, this,
                [this, i](bool ticked) { logic_.SetBallTicked(i, ticked); });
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
    for (int position = 0; position < kListEntries; ++position) {
        ComboMax->addItem(QString::number(logic_.HighestBallAt(position)));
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
    for (int i = 1; i < kBallBoxes; ++i) {
        QWidget::setTabOrder(previous, Check[static_cast<size_t>(i)]);
        previous = Check[static_cast<size_t>(i)];
    }
    for (QWidget* next : std::initializer_list<QWidget*>{ComboMax, TextMoney, CommandAddMoney,
                                                         Command1, CheckSoundPick, CheckSoundWin,
                                                         CmdWebsite, CmdFriend, CmdClose}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    for (QToolButton* button : {CmdWebsite, CmdFriend}) {
        button->setFocusPolicy(Qt::StrongFocus);
    }
    for (QToolButton* box : Check) {
        box->setFocusPolicy(Qt::StrongFocus);
    }

    // Ticks reach the logic at once, whether by a click, a key or from code.
    connect(CheckSoundPick, &QCheckBox::toggled, this,
            [this](bool on) { logic_.SetSoundPick(on); });
    connect(CheckSoundWin, &QCheckBox::toggled, this, [this](bool on) { logic_.SetSoundWin(on); });
    connect(ComboMax, qOverload<int>(&QComboBox::activated), this, &SettingsDialog::ChooseMax);
    connect(Command1, &QPushButton::clicked, this, &SettingsDialog::StartPotAnew);
    connect(CommandAddMoney, &QPushButton::clicked, this, &SettingsDialog::AddMoney);
    connect(CmdWebsite, &QToolButton::clicked, this, &SettingsDialog::OpenWebsite);
    connect(CmdFriend, &QToolButton::clicked, this, &SettingsDialog::RecommendToFriend);
    connect(CmdClose, &QPushButton::clicked, this, &SettingsDialog::Close);
}

void SettingsDialog::Show() {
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

void SettingsDialog::OnLoad() {
    logic_.OnLoad();
    ShowState();
}

void SettingsDialog::ShowState() {
    ShowBalls();
    ShowPot();
    LuckyLabel->setText(QString::fromStdString(logic_.LuckyCaption()));
    GameLabel->setText(QString::fromStdString(logic_.GamesCaption()));
    CheckSoundPick->setChecked(logic_.SoundPick());
    CheckSoundWin->setChecked(logic_.SoundWin());
}

void SettingsDialog::ShowBalls() {
    ComboMax->setCurrentIndex(logic_.ListPosition());
    for (int i = 0; i < kBallBoxes; ++i) {
        QToolButton* box = Check[static_cast<size_t>(i)];
        box->setVisible(logic_.BallShown(i));
        box->setChecked(logic_.BallTicked(i));
    }
}

void SettingsDialog::ShowPot() {
    TextMoney->setText(CurrencyText(logic_.PotText()));
}

void SettingsDialog::ChooseMax() {
    logic_.ChooseMax(ComboMax->currentIndex());
    ShowBalls();
}

void SettingsDialog::StartPotAnew() {
    logic_.StartPotAnew();
    ShowPot();
}

void SettingsDialog::AddMoney() {
    logic_.AddMoney();
    ShowPot();
}

void SettingsDialog::OpenWebsite() {
    logic_.OpenWebsite();
}

void SettingsDialog::RecommendToFriend() {
    logic_.RecommendToFriend();
}

void SettingsDialog::Close() {
    if (logic_.Close()) {
        close();  // unloading ends the program
    } else {
        Show();
    }
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    logic_.OnUnload();
}

}  // namespace settings_dialog
