// The recommendation form: its controls at their places, its checks and the submission.
#include "mailer/frm_email.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "host/maker_site.h"
#include "platform/twips_layout.h"

namespace mailer {

using platform::MakeLabel;
using platform::Px;
using platform::SmallFont;
using platform::Twips;

namespace {

// The form's title, which Form_Load also puts into the subject box.
const QString kTitle = QStringLiteral("Vexo Pobbleton Screen Saver");

// Blanks removed from both ends (tabs and other white space stay, as typed).
QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(begin, end - begin);
}

// A value as one query component: everything that could end or change the component is
// percent-encoded; "@" stays readable.
QString Component(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "@"));
}

}  // namespace

// Both callbacks can be injected. A null one is replaced below by a message box or by the desktop
// opener.
FrmEmail::FrmEmail(MessageFn message, OpenFn open)
    : message_(std::move(message)), open_(std::move(open)) {
    if (!message_) {
        // The box is modal: exec returns only after OK, so CommandSubmit_Click resumes once the
        // user has read the text.
        message_ = [this](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("GrindleEmail"), text,
                            QMessageBox::Ok, this);
            box.exec();
        };
    }
    if (!open_) {
        open_ = [](const QString& address) {
            // StrictMode parses the address strictly. The bool result is returned, but OpenAddress
            // discards it.
            return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
        };
    }
    setFixedSize(Px(6000), Px(7095));
    // The layout's twips were measured for a small sans-serif face of 8 points.
    setFont(SmallFont(false));
    // With deletion off, close() in both button handlers only hides the form, and whoever owns the
    // object keeps deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    MakeLabel(this, "LabelEmail",
              "Thank you for enjoying our screen saver. We only ask one favor. Please use the "
              "form below to recommend this screen saver to your friends & family. A lot of work "
              "went into our screen savers and we would like to keep them free. Thanks.",
              Twips(240, 120, 5505, 780));

    auto* frame = new QFrame(this);
    frame->setObjectName("Frame1");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(Twips(240, 960, 5535, 5415));

    MakeLabel(frame, "LabelFriends", "Your Friends E-mail ", Twips(240, 240, 2535, 255), true);
    // The label tops sit 30 to 45 twips below the matching box tops so the captions line up with
    // the text. For row 2, the label is at 1000 and the box at 960.
    const int friend_tops[5] = {630, 1000, 1365, 1725, 2085};
    const int friend_widths[5] = {735, 735, 855, 855, 855};
    const int text_tops[5] = {600, 960, 1320, 1680, 2040};
    for (int i = 0; i < 5; ++i) {
        MakeLabel(frame, QStringLiteral("LabelFriend%1").arg(i + 1),
                  QStringLiteral("Friend %1").arg(i + 1),
                  Twips(240, friend_tops[i], friend_widths[i], 255));
        // Friend addresses are capped at 50 characters. First name and subject pass 0 and get no
        // limit.
        TextFriend[i] = MakeText(frame, 1080, text_tops[i], 2415, 285, 50);
        TextFriend[i]->setObjectName(QStringLiteral("TextFriend%1").arg(i + 1));
    }
    auto* image = new QLabel(frame);
    image->setObjectName("ImageEmail");
    image->setGeometry(Twips(3840, 720, 1350, 1245));
    image->setPixmap(QPixmap(QStringLiteral(":/ui/mailer.png")));
    image->setAlignment(Qt::AlignCenter);

    MakeLabel(frame, "LabelMess", "Your Message ", Twips(240, 2520, 1935, 255), true);
    MakeLabel(frame, "LabelFirstName", "First name", Twips(240, 2895, 855, 255));
    TextFirstName = MakeText(frame, 1200, 2880, 3975, 285, 0);
    TextFirstName->setObjectName("TextFirstName");
    MakeLabel(frame, "LabelSubject", "Subject", Twips(240, 3270, 735, 255));
    TextSubject = MakeText(frame, 1200, 3240, 3975, 285, 0);
    TextSubject->setObjectName("TextSubject");
    MakeLabel(frame, "LabelMessage", "Message", Twips(240, 3600, 855, 255));
    TextMessage = new QPlainTextEdit(frame);
    TextMessage->setObjectName("TextMessage");
    TextMessage->setGeometry(Twips(1200, 3600, 3975, 1245));
    TextMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would insert a tab character into the message instead of moving on to the
    // own-address box.
    TextMessage->setTabChangesFocus(true);
    MakeLabel(frame, "LabelYourEmail", "Your e-mail", Twips(240, 4950, 855, 255));
    TextYourEmail = MakeText(frame, 1200, 4920, 3975, 285, 50);
    TextYourEmail->setObjectName("TextYourEmail");

    CommandSubmit = new QPushButton(QStringLiteral("Submit"), this);
    CommandSubmit->setObjectName("CommandSubmit");
    CommandSubmit->setGeometry(Twips(4680, 6480, 1095, 375));
    CommandSubmit->setDefault(true);
    CommandNeverShow = new QPushButton(QStringLiteral("Close"), this);
    CommandNeverShow->setObjectName("CommandNeverShow");
    CommandNeverShow->setGeometry(Twips(240, 6480, 1335, 375));
    MakeLabel(this, "LabelSubmit",
              "Please click Submit only once. It takes a couple seconds to process.",
              Twips(1800, 6480, 2775, 495));

    // The tab order of the tab indexes: friends, first name, subject, message, own address,
    // Submit, Close.
    QWidget* order[] = {TextFriend[0], TextFriend[1], TextFriend[2],   TextFriend[3],
                        TextFriend[4], TextFirstName, TextSubject,     TextMessage,
                        TextYourEmail, CommandSubmit, CommandNeverShow};
    // Each call links one widget to the next, so the 11 widgets need 10 calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    TextFriend[0]->setFocus();

    connect(CommandSubmit, &QPushButton::clicked, this, &FrmEmail::CommandSubmit_Click);
    connect(CommandNeverShow, &QPushButton::clicked, this, &FrmEmail::CommandNeverShow_Click);
    // Form_Load writes into TextSubject and TextMessage, so it has to run after they are created.
    Form_Load();
}

QLineEdit* FrmEmail::MakeText(QWidget* parent, int left, int top, int width, int height,
                              int max_length) {
    auto* text = new QLineEdit(parent);
    text->setGeometry(Twips(left, top, width, height));
    // A max_length of 0 or less leaves QLineEdit's own default limit in place.
    if (max_length > 0) {
        text->setMaxLength(max_length);
    }
    return text;
}

void FrmEmail::Form_Load() {
    // The value is sent as the "s" parameter of the submission address.
    m_iSiteCode = 23;
    setWindowTitle(kTitle);
    TextSubject->setText(kTitle);
    // The subject and message are only shown to the user. SubmissionAddress reads neither of them.
    TextMessage->setPlainText(
        QStringLiteral("Here's something that might interest you. Download Vexo Pobbleton Screen "
                       "Saver at ") +
        QString::fromLatin1(host::kMakerHost) +
        QStringLiteral(" and try your luck at 1 Million dollars of play-money with this "
                       "addictive screen saver."));
    m_bSubmitted = false;
    // Centres the form on the whole primary screen. A 1920×1080 screen at (0,0) and a 400×473 form
    // give (760, 303), with the half pixel dropped by integer division. When there is no primary
    // screen, the form stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

// The only checks are for an "@" and a "." anywhere in the untrimmed text. "@" is tested first, so
// "abc" reports only the missing "@". This method only ever sets m_bError, so the caller must
// clear it beforehand.
void FrmEmail::CheckAddress(const QString& sAddress, const QString& sLabel) {
    if (TrimBlanks(sAddress).isEmpty()) {
        return;  // an empty friend row is allowed
    }
    if (!sAddress.contains(QLatin1Char('@'))) {
        message_(sLabel + " does not contain a '@' in the e-mail address.");
        m_bError = true;
    } else if (!sAddress.contains(QLatin1Char('.'))) {
        message_(sLabel + " does not contain a '.' in the e-mail address.");
        m_bError = true;
    }
}

QString FrmEmail::SubmissionAddress() const {
    QString friends;
    for (int i = 0; i < 5; ++i) {
        friends += (i > 0 ? "," : "") + Component(TrimBlanks(TextFriend[i]->text()));
    }
    // The values are trimmed again here, so leading and trailing spaces are never sent even if the
    // boxes were not rewritten.
    return QStringLiteral("http://") + QString::fromLatin1(host::kMakerHost) +
           QStringLiteral("/emsoftware.php?s=") + QString::number(m_iSiteCode) +
           QStringLiteral("&te=") + friends + QStringLiteral("&fe=") +
           Component(TrimBlanks(TextYourEmail->text())) + QStringLiteral("&n=") +
           Component(TrimBlanks(TextFirstName->text()));
}

void FrmEmail::CommandSubmit_Click() {
    // Nothing resets m_bSubmitted after construction, so once a submission has gone out, further
    // clicks do nothing.
    if (m_bSubmitted) {
        return;
    }
    m_bError = false;
    // The rows are joined and then trimmed. The text is empty only when every row is blank, and
    // the message ends the click without setting m_bError.
    QString all_friends;
    for (QLineEdit* text : TextFriend) {
        all_friends += text->text();
    }
    if (TrimBlanks(all_friends).isEmpty()) {
        message_(
            "You forgot a friend's e-mail address. Please enter at least one valid e-mail "
            "address. Thanks.");
        return;
    }
    if (TrimBlanks(TextYourEmail->text()).isEmpty()) {
        message_(
            "You forgot to enter your e-mail address. Please enter a valid e-mail address. "
            "Thanks.");
        return;
    }
    // The own address is checked first, then the friends in row order. The loop stops at the first
    // bad address, so only one message shows per click.
    CheckAddress(TextYourEmail->text(), "Your e-mail");
    for (int i = 0; i < 5 && !m_bError; ++i) {
        CheckAddress(TextFriend[i]->text(), QStringLiteral("Friend %1").arg(i + 1));
    }
    if (m_bError) {
        return;
    }
    // The first name is checked only after every address has passed.
    if (TrimBlanks(TextFirstName->text()).isEmpty()) {
        message_("You forgot to enter your first name.");
        return;
    }
    // The flag is set before the address is opened, so a click that arrives while the browser
    // starts is ignored.
    m_bSubmitted = true;
    // The boxes are given their trimmed text back. SubmissionAddress does not need this because it
    // trims on its own.
    TextYourEmail->setText(TrimBlanks(TextYourEmail->text()));
    TextFirstName->setText(TrimBlanks(TextFirstName->text()));
    // The form closes whether or not opening the address succeeded.
    OpenAddress(SubmissionAddress());
    close();
}

void FrmEmail::OpenAddress(const QString& sURL) {
    // The opener's bool result is dropped here.
    open_(sURL);
}

void FrmEmail::CommandNeverShow_Click() {
    // The form hides without any checks or submission.
    close();
}

}  // namespace mailer
