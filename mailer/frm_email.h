// FrmEmail: the recommendation form of GrindleEmail. It asks for the user's first name, own
// address and up to five friends' addresses, checks them, and submits them by opening one web
// address of the maker's site in the default browser. Then the program ends.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mailer {

class FrmEmail : public QWidget {
    Q_OBJECT

  public:
    // Shows a message box titled "GrindleEmail" with only an OK button.
    using MessageFn = std::function<void(const QString& text)>;
    // Opens an address with the desktop's default handler; the result is not looked at.
    using OpenFn = std::function<bool(const QString& address)>;

    explicit FrmEmail(MessageFn message = nullptr, OpenFn open = nullptr);

    // The submission address for the values now in the form (each value percent-encoded).
    QString SubmissionAddress() const;

    QLineEdit* TextFriend[5] = {};
    QLineEdit* TextFirstName = nullptr;
    QLineEdit* TextSubject = nullptr;
    QPlainTextEdit* TextMessage = nullptr;
    QLineEdit* TextYourEmail = nullptr;
    QPushButton* CommandSubmit = nullptr;
    QPushButton* CommandNeverShow = nullptr;

  public slots:
    void CommandSubmit_Click();
    void CommandNeverShow_Click();

  private:
    void Form_Load();
    void CheckAddress(const QString& sAddress, const QString& sLabel);
    void OpenAddress(const QString& sURL);
    QLineEdit* MakeText(QWidget* parent, int left, int top, int width, int height, int max_length);

    MessageFn message_;
    OpenFn open_;
    int16_t m_iSiteCode = 0;
    bool m_bError = false;
    bool m_bSubmitted = false;
};

}  // namespace mailer
