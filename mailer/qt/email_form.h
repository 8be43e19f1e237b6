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

    // Without `show_message` a message box shows; without `open` the desktop opens the address.
    explicit EmailForm(MessageFn show_message = nullptr, OpenFn open = nullptr);

    // The controls.
    QLineEdit* friends[kFriendRows] = {};
    QLineEdit* first_name = nullptr;
    QLineEdit* subject = nullptr;       // offered, never sent
    QPlainTextEdit* message = nullptr;  // offered, never sent
    QLineEdit* own_address = nullptr;
    QPushButton* submit = nullptr;
    QPushButton* close_button = nullptr;  // "Close": ends without sending

  public slots:
    // Submit goes to the logic, which checks and submits; Close ends without a word.
    void Submit();
    void NeverShowAgain();

  private:
    void OnLoad();

    MessageFn show_message_;
    OpenFn open_;
    EmailLogic logic_;
};

}  // namespace mailer
