// The recommendation form's view: its controls at their places, the typed values forwarded to
// the logic, and the form closed once the logic has submitted.
#include "mailer/qt/email_form.h"

#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "views/twips_layout.h"

namespace mailer {

using views::MakeButton;
using views::MakeLabel;
using views::MakeTextBox;
using views::Px;
using views::SmallFont;
using views::Twips;

// logic_ is built with lambdas that read show_message_ and open_ through this only when they are
// called. The defaults installed in the body below are therefore the ones the logic uses. Texts
// and addresses are converted between std::string and QString at this boundary.
EmailForm::EmailForm(MessageFn show_message, OpenFn open)
    : show_message_(std::move(show_message)),
      open_(std::move(open)),
      logic_(
          [this](const std::string& text) { show_message_(QString::fromStdString(text)); },
          [this](const std::string& address) { return open_(QString::fromStdString(address)); }) {
    if (!show_message_) {
        // The box is modal and titled "GrindleEmail". exec returns only after OK, so the logic
        // continues once the user has read the message.
        show_message_ = [this](const QString& text) {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("GrindleEmail"), text,
                            QMessageBox::Ok, this);
            box.exec();
        };
    }
    if (!open_) {
        open_ = [](const QString& address) {
            return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
        };
    }
    setFixedSize(Px(6000), Px(7095));
    // The layout's twips were measured for a small sans-serif face of 8 points.
    setFont(SmallFont(false));
    // Close only hides the form. The owner of the EmailForm deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    MakeLabel(this, "thanks",
              "Thank you for enjoying our screen saver. We only ask one favor. Please use the "
              "form below to recommend this screen saver to your friends & family. A lot of work "
              "went into our screen savers and we would like to keep them free. Thanks.",
              Twips(240, 120, 5505, 780));

    auto* frame = new QFrame(this);
    frame->setObjectName("entry_frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setGeometry(Twips(240, 960, 5535, 5415));

    MakeLabel(frame, "friends_heading", "Your Friends E-mail ", Twips(240, 240, 2535, 255), true);
    // Each label top sits 30 to 45 twips below its box top so the captions line up with the text.
    const int friend_tops[kFriendRows] = {630, 1000, 1365, 1725, 2085};
    const int friend_widths[kFriendRows] = {735, 735, 855, 855, 855};
    const int text_tops[kFriendRows] = {600, 960, 1320, 1680, 2040};
    for (int i = 0; i < kFriendRows; ++i) {
        MakeLabel(frame, QStringLiteral("friend_%1_label").arg(i + 1),
                  QStringLiteral("Friend %1").arg(i + 1),
                  Twips(240, friend_tops[i], friend_widths[i], 255));
        // Friend boxes take at most 50 characters. The first name and subject boxes get no limit
        // argument.
        friends[i] = MakeTextBox(frame, QStringLiteral("friend_%1").arg(i + 1),
                                 Twips(1080, text_tops[i], 2415, 285), 50);
    }
    auto* image = new QLabel(frame);
    image->setObjectName("picture");
    image->setGeometry(Twips(3840, 720, 1350, 1245));
    image->setPixmap(QPixmap(QStringLiteral(":/ui/mailer.png")));
    image->setAlignment(Qt::AlignCenter);

    MakeLabel(frame, "message_heading", "Your Message ", Twips(240, 2520, 1935, 255), true);
    MakeLabel(frame, "first_name_label", "First name", Twips(240, 2895, 855, 255));
    first_name = MakeTextBox(frame, "first_name", Twips(1200, 2880, 3975, 285));
    MakeLabel(frame, "subject_label", "Subject", Twips(240, 3270, 735, 255));
    subject = MakeTextBox(frame, "subject", Twips(1200, 3240, 3975, 285));
    MakeLabel(frame, "message_label", "Message", Twips(240, 3600, 855, 255));
    message = new QPlainTextEdit(frame);
    message->setObjectName("message");
    message->setGeometry(Twips(1200, 3600, 3975, 1245));
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the message box instead of inserting a tab character.
    message->setTabChangesFocus(true);
    MakeLabel(frame, "own_address_label", "Your e-mail", Twips(240, 4950, 855, 255));
    own_address = MakeTextBox(frame, "own_address", Twips(1200, 4920, 3975, 285), 50);

    submit = MakeButton(this, "submit", QStringLiteral("Submit"), Twips(4680, 6480, 1095, 375));
    submit->setDefault(true);
    close_button = MakeButton(this, "close", QStringLiteral("Close"), Twips(240, 6480, 1335, 375));
    MakeLabel(this, "submit_note",
              "Please click Submit only once. It takes a couple seconds to process.",
              Twips(1800, 6480, 2775, 495));

    // The tab order of the tab indexes: friends, first name, subject, message, own address,
    // Submit, Close.
    QWidget* order[] = {friends[0], friends[1], friends[2],  friends[3], friends[4],  first_name,
                        subject,    message,    own_address, submit,     close_button};
    // Each call links one widget to the next: 11 widgets, 10 calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    friends[0]->setFocus();

    // What is typed reaches the logic at once, whether typed or set from code.
    for (int i = 0; i < kFriendRows; ++i) {
        // Each lambda captures its own row number i, so a change in box 3 reaches SetFriend(2, …).
        connect(friends[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { logic_.SetFriend(i, text.toStdString()); });
    }
    connect(first_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_.SetFirstName(text.toStdString()); });
    connect(own_address, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_.SetYourEmail(text.toStdString()); });
    connect(submit, &QPushButton::clicked, this, &EmailForm::Submit);
    connect(close_button, &QPushButton::clicked, this, &EmailForm::NeverShowAgain);
    // OnLoad fills the subject and message, so it runs after every control exists.
    OnLoad();
}

void EmailForm::OnLoad() {
    // The logic is loaded first, and then the view shows the title, subject and invitation text.
    logic_.OnLoad();
    setWindowTitle(kFormTitle);
    subject->setText(kFormTitle);
    message->setPlainText(QString::fromStdString(InvitationText()));
    views::CentreOnScreen(*this, views::ScreenArea::kWhole);
}

void EmailForm::Submit() {
    // The boxes are rewritten only when the logic reports a submission. setText emits textChanged,
    // so the logic receives back the same values it returned.
    if (logic_.Submit()) {
        own_address->setText(QString::fromStdString(logic_.YourEmail()));
        first_name->setText(QString::fromStdString(logic_.FirstName()));
        close();  // the program ends
    }
}

void EmailForm::NeverShowAgain() {
    // The form hides without passing anything to the logic.
    close();
}

}  // namespace mailer
