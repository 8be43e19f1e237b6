// The recommendation form's rules, free of any toolkit: the values typed, the order of the checks
// and their messages, and the submission address built from the trimmed values. A view mirrors
// the values into its text boxes and forwards its events here; the view supplies how a message
// is shown and how an address is opened.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace mailer {

// The form's title, which is also the subject it offers.
inline constexpr const char* kFormTitle = "Vexo Pobbleton Screen Saver";
// The friends' address rows, "Friend 1" to "Friend 5".
inline constexpr int kFriendRows = 5;

// The message the form offers to send along (the web site writes its own; this one is not sent).
std::string InvitationText();

class EmailLogic {
  public:
    // Shows a message box titled "GrindleEmail" with only an OK button.
    using MessageFn = std::function<void(const std::string& text)>;
    // Opens an address with the desktop's default handler; the result is not looked at.
    using OpenFn = std::function<bool(const std::string& address)>;

    EmailLogic(MessageFn message, OpenFn open);

    void OnLoad();
    // Submit: checks the values in order and shows only the first failure's message. When all
    // pass, trims the own address and the first name, opens the submission address and returns
    // true (the view then closes). Once submitted, further clicks do nothing and return false.
    bool Submit();
    // The submission address for the values now held (each value trimmed and percent-encoded).
    std::string SubmissionAddress() const;

    // The values as typed (texts are UTF-8); `row` counts from 0.
    void SetFriend(int row, std::string text);
    void SetFirstName(std::string text) { first_name_ = std::move(text); }
    void SetYourEmail(std::string text) { your_email_ = std::move(text); }
    const std::string& FirstName() const { return first_name_; }
    const std::string& YourEmail() const { return your_email_; }

  private:
    void CheckAddress(const std::string& address, const std::string& label);
    void OpenAddress(const std::string& url);

    MessageFn message_;
    OpenFn open_;
    std::array<std::string, kFriendRows> friends_;
    std::string first_name_;
    std::string your_email_;
    // Names this product to the web site.
    int16_t site_code_ = 0;
    // An address failed its check during the current click.
    bool error_ = false;
    bool submitted_ = false;
};

}  // namespace mailer
