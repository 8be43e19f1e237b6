// EmailForm, the Qt view of GrindleEmail's recommendation form. It asks for the user's first name,
// own address and up to five friends' addresses; EmailLogic checks them and submits them by
// opening one web address of the maker's site in the default browser. Then the program ends.
#pragma once

#include <QWidget>

#include <functional>

#include "mailer/email_logic.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mailer {

class EmailForm : public QWidget {
    Q_OBJECT

  public:
    // Shows a message box titled "GrindleEmail" with only an OK button.
    using MessageFn = std::function<void(const QString& text)>;
    // Opens an address with the desktop's default handler; the result is not looked at.
    using OpenFn = std::function<bool(const QString& address)>;

    // Without `message` a message box shows; without `open` the desktop opens the address.
    explicit EmailForm(MessageFn message = nullptr, OpenFn open = nullptr);

    // The controls, by the form's names for them.
    QLineEdit* TextFriend[kFriendRows] = {};
    QLineEdit* TextFirstName = nullptr;
    QLineEdit* TextSubject = nullptr;       // offered, never sent
    QPlainTextEdit* TextMessage = nullptr;  // offered, never sent
    QLineEdit* TextYourEmail = nullptr;
    QPushButton* CommandSubmit = nullptr;
    QPushButton* CommandNeverShow = nullptr;  // "Close": ends without sending

  public slots:
    // Submit goes to the logic, which checks and submits; Close ends without a word.
    void Submit();
    void NeverShowAgain();

  private:
    void OnLoad();
    QLineEdit* MakeText(QWidget* parent, int left, int top, int width, int height, int max_length);

    MessageFn message_;
    OpenFn open_;
    EmailLogic logic_;
};

}  // namespace mailer
