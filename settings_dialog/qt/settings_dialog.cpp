// The settings dialog's controls at their places, and their events forwarded to the logic with
// its state mirrored back.
#include "settings_dialog/qt/settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "settings/watch_setting.h"
#include "views/twips_layout.h"

namespace settings_dialog {

using views::CentreOnScreen;
using views::MakeButton;
using views::MakeLabel;
using views::MakeTextBox;
using views::Px;
using views::ScreenArea;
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

// A link: a flat button showing the picture `resource`, taking the focus by Tab too.
QToolButton* MakeLink(QWidget* parent, const QString& name, const QString& resource,
                      QSize picture_size, QRect where, const QString& accessible_name) {
    auto* link = new QToolButton(parent);
    link->setObjectName(name);
    link->setGeometry(where);
    link->setIcon(QIcon(QPixmap(resource)));
    link->setIconSize(picture_size);
    link->setAutoRaise(true);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setAccessibleName(accessible_name);
    return link;
}

}  // namespace

// When `value` is empty the text goes back unchanged, so a stored pot of "abc" shows as "abc";
// otherwise 15000 becomes "$15,000.00" in a US locale. A default QLocale follows the system's
// locale, and only a locale with an empty currency symbol is swapped for US English.
QString CurrencyText(const std::string& money, std::optional<double> value) {
    if (!value) {
        return QString::fromStdString(money);
    }
    QLocale locale;
    if (locale.currencySymbol().isEmpty()) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return locale.toCurrencyString(*value);
}

// `logic_` is built from `system` before any control exists, so the Make steps can already ask it
// for values such as the list entries. SetTabOrder must run last because it links every control
// pointer the steps fill in.
SettingsDialog::SettingsDialog(platform::Platform& system) : logic_(system) {
    setWindowTitle("Pobbleton Screen Saver");
    // The window's size is given in twips and turned into pixels by Px, as every place below is,
    // so the whole layout scales together.
    setFixedSize(Px(7755), Px(5775));
    setFont(SmallFont(false));
    // Made in the order they stack and are listed in, then the tab order set to that list.
    MakeBallBoxes();
    MakeLuckyNumbers();
    MakeHighestBallList();
    MakePotRow();
    MakeSoundSwitches();
    MakeLinks();
    MakeIdleWaitRow();
    MakeCloseButton();
    SetTabOrder();
}

void SettingsDialog::MakeBallBoxes() {
    auto* card = new QLabel(this);
    card->setObjectName("card");
    // The card is made before the boxes, so the boxes stack above it and stay clickable.
    card->setGeometry(Twips(120, 120, 3885, 4710));
    card->setPixmap(QPixmap(":/ui/card.png"));

    // The ball boxes on the card: 7 to a row, each with its number plain and, while ticked,
    // struck through.
    const QPixmap plain(":/ui/boxes.png");
    const QPixmap struck(":/ui/boxes_struck.png");
    for (int i = 0; i < kBallBoxes; ++i) {
        auto* box = new QToolButton(this);
        box->setObjectName(QString("ball_%1").arg(i + 1));
        box->setCheckable(true);
        // Box i sits in column i % 7 and row i / 7. For ball 9 (i = 8) that is column 1, row 1, so
        // its corner is at (840, 720) twips. Boxes are 495 wide on a 480 step, so neighbours
        // overlap by 15 twips.
        box->setGeometry(Twips(360 + 480 * (i % 7), 240 + 480 * (i / 7), 495, 495));
        QIcon icon;
        // Each picture strip holds one 22 by 16 pixel slice per ball, side by side. Box i takes
        // the slice starting at x = i * 22, so ball 10 uses x = 198.
        icon.addPixmap(plain.copy(i * 22, 0, 22, 16), QIcon::Normal, QIcon::Off);
        icon.addPixmap(struck.copy(i * 22, 0, 22, 16), QIcon::Normal, QIcon::On);
        box->setIcon(icon);
        box->setIconSize(QSize(22, 16));
        box->setAutoRaise(true);
        box->setFocusPolicy(Qt::StrongFocus);
        box->setAccessibleName(QString("Ball %1").arg(i + 1));
        box->setToolTip(QString("Ball %1").arg(i + 1));
        ball_boxes[static_cast<size_t>(i)] = box;
        // A tick reaches the logic at once, whether by a click, a key or from code.
        connect(box, &QToolButton::toggled, this,
                [this, i](bool ticked) { logic_.SetBallTicked(i, ticked); });
    }
}

void SettingsDialog::MakeLuckyNumbers() {
    QGroupBox* frame =
        MakeFrame(this, "lucky_frame", "Lucky Numbers Generated", Twips(4200, 80, 3375, 1455));
    MakeLabel(frame, "lucky_note",
              "Most frequent numbers generated from the last screen saver session.",
              Twips(120, 240, 3135, 495));  // as high as the frames' other notes: two lines fit
    lucky_numbers = MakeLabel(frame, "lucky_numbers", "lucky", Twips(120, 840, 3135, 240), true);
    game_count = MakeLabel(frame, "game_count", "games", Twips(120, 1080, 3135, 255), true);
}

void SettingsDialog::MakeHighestBallList() {
    QGroupBox* frame = MakeFrame(this, "highest_ball_frame", "Maximum Amount of Balls Played",
                                 Twips(4200, 1680, 3375, 1215));
    MakeLabel(frame, "highest_ball_note", "Change the maximum ball number to be picked.",
              Twips(120, 240, 3135, 495));
    highest_ball = new QComboBox(frame);
    highest_ball->setObjectName("highest_ball");
    highest_ball->setGeometry(Twips(840, 720, 1695, 315));
    // The plain face is set again here because a child otherwise takes the frame's bold font.
    highest_ball->setFont(SmallFont(false));
    // List entry `position` shows HighestBallAt(position). This means the combo's index is the
    // logic's position, and ChooseMax can pass currentIndex straight through.
    for (int position = 0; position < kListEntries; ++position) {
        highest_ball->addItem(QString::number(logic_.HighestBallAt(position)));
    }
    // `activated` fires only on the user's choice, not when ShowBalls calls setCurrentIndex.
    // Mirroring the logic back therefore never calls ChooseMax again.
    connect(highest_ball, qOverload<int>(&QComboBox::activated), this, &SettingsDialog::ChooseMax);
}

void SettingsDialog::MakePotRow() {
    QGroupBox* frame =
        MakeFrame(this, "pot_frame", "Amount of Money in Pot", Twips(4200, 3000, 3375, 1815));
    MakeLabel(frame, "pot_note",
              "The current amount of money in the pot. Add more to keep the lottery game "
              "running.",
              Twips(120, 240, 3135, 495));
    pot = MakeTextBox(frame, "pot", Twips(240, 840, 1455, 325));
    add_money = MakeButton(frame, "add_money", "Add $5,000", Twips(1800, 820, 1335, 375));
    start_anew = MakeButton(frame, "start_anew", "Start at $10,000", Twips(720, 1320, 1935, 375));
    connect(start_anew, &QPushButton::clicked, this, &SettingsDialog::StartPotAnew);
    connect(add_money, &QPushButton::clicked, this, &SettingsDialog::AddMoney);
}

void SettingsDialog::MakeSoundSwitches() {
    pick_sound = new QCheckBox("Enable Pick Sound", this);
    pick_sound->setObjectName("pick_sound");
    pick_sound->setGeometry(Twips(4320, 4920, 1935, 375));
    win_sound = new QCheckBox("Enable Win Sound", this);
    win_sound->setObjectName("win_sound");
    win_sound->setGeometry(Twips(4320, 5280, 1935, 375));
    // Ticks reach the logic at once, whether by a click, a key or from code.
    connect(pick_sound, &QCheckBox::toggled, this, [this](bool on) { logic_.SetSoundPick(on); });
    connect(win_sound, &QCheckBox::toggled, this, [this](bool on) { logic_.SetSoundWin(on); });
}

void SettingsDialog::MakeLinks() {
    website = MakeLink(this, "website", ":/ui/website.png", QSize(86, 17),
                       Twips(120, 4920, 1815, 375), "Visit our web site");
    recommend = MakeLink(this, "recommend", ":/ui/friend.png", QSize(103, 19),
                         Twips(2160, 4920, 1815, 405), "Recommend us to a friend");
    connect(website, &QToolButton::clicked, this, &SettingsDialog::OpenWebsite);
    connect(recommend, &QToolButton::clicked, this, &SettingsDialog::RecommendToFriend);
}

void SettingsDialog::MakeIdleWaitRow() {
    // Under the links, level with the second sound switch: how long the desktop stays idle
    // before the idle watcher starts the saver ("grindle --watch").
    QLabel* caption =
        MakeLabel(this, "idle_wait_caption", "Start when idle for", Twips(240, 5370, 1815, 285));
    idle_wait = new QSpinBox(this);
    idle_wait->setObjectName("idle_wait");
    idle_wait->setGeometry(Twips(2160, 5340, 1455, 325));
    idle_wait->setFont(SmallFont(false));
    // At 0 the spin box shows "off" instead of "0 min". The top of the range comes from the same
    // limit the watch setting uses.
    idle_wait->setRange(0, config::kLongestWatchMinutes);
    idle_wait->setSpecialValueText("off");
    idle_wait->setSuffix(" min");
    idle_wait->setAccessibleName("Start when idle for, in minutes");
    caption->setBuddy(idle_wait);
    // Zero maps to no wait and every other value to that many minutes. ShowState's value_or(0)
    // makes the reverse mapping, so the round trip keeps "off" as "off".
    connect(idle_wait, qOverload<int>(&QSpinBox::valueChanged), this, [this](int minutes) {
        logic_.SetWatchMinutes(minutes > 0 ? std::optional<int>(minutes) : std::nullopt);
    });
}

void SettingsDialog::MakeCloseButton() {
    close_button = MakeButton(this, "close", "Close", Twips(6480, 5160, 1095, 400));
    close_button->setIcon(QIcon(QPixmap(":/ui/close.png")));
    close_button->setIconSize(QSize(29, 11));
    // As the default button, Close is also pressed by Enter anywhere in the dialog that does not
    // take Enter itself.
    close_button->setDefault(true);
    connect(close_button, &QPushButton::clicked, this, &SettingsDialog::Close);
}

void SettingsDialog::SetTabOrder() {
    // The balls, the list, the pot, the sounds, the links, the idle wait, Close.
    QWidget* previous = ball_boxes[0];
    for (int i = 1; i < kBallBoxes; ++i) {
        QWidget::setTabOrder(previous, ball_boxes[static_cast<size_t>(i)]);
        previous = ball_boxes[static_cast<size_t>(i)];
    }
    for (QWidget* next :
         std::initializer_list<QWidget*>{highest_ball, pot, add_money, start_anew, pick_sound,
                                         win_sound, website, recommend, idle_wait, close_button}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void SettingsDialog::Show() {
    // Only a hidden dialog is centred on the work area. A dialog that is already showing, such as
    // one whose Close was refused, keeps its place and is just raised.
    if (!isVisible()) {
        CentreOnScreen(*this, ScreenArea::kWork);
    }
    show();
    raise();
    activateWindow();
}

void SettingsDialog::OnLoad() {
    // The logic reads the file and applies its fallbacks first; only then are the controls filled
    // from its state.
    logic_.OnLoad();
    ShowState();
}

void SettingsDialog::ShowState() {
    ShowBalls();
    ShowPot();
    lucky_numbers->setText(QString::fromStdString(logic_.LuckyCaption()));
    game_count->setText(QString::fromStdString(logic_.GamesCaption()));
    pick_sound->setChecked(logic_.SoundPick());
    win_sound->setChecked(logic_.SoundWin());
    idle_wait->setValue(logic_.WatchMinutes().value_or(0));
}

void SettingsDialog::ShowBalls() {
    // The list is set before the boxes. Boxes past the highest ball are hidden: with 55 in play,
    // boxes 56 to 59 disappear. Their checked state is still mirrored.
    highest_ball->setCurrentIndex(logic_.ListPosition());
    for (int i = 0; i < kBallBoxes; ++i) {
        QToolButton* box = ball_boxes[static_cast<size_t>(i)];
        box->setVisible(logic_.BallShown(i));
        box->setChecked(logic_.BallTicked(i));
    }
}

void SettingsDialog::ShowPot() {
    // The pot is shown only from the logic's text and parsed value; what the text box holds is
    // never read back.
    pot->setText(CurrencyText(logic_.PotText(), logic_.PotValue()));
}

void SettingsDialog::ChooseMax() {
    // The logic unticks balls that are no longer in play. ShowBalls then unchecks and hides their
    // boxes, and the `toggled` signals hand those false values back.
    logic_.ChooseMax(highest_ball->currentIndex());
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
    // The logic refuses when the count of ticked balls is not six or a write fails, and it has
    // already told the user why. Show then brings the dialog back to the front with every choice
    // kept.
    if (logic_.Close()) {
        close();  // unloading ends the program
    } else {
        Show();
    }
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    // This runs for every close, including the window's own close button. That path skips the
    // saving in Close, and OnUnload then ends the program.
    event->accept();
    logic_.OnUnload();
}

}  // namespace settings_dialog
