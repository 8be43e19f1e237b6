// The recommendation form's checks, in their order, and the submission address.
#include "mailer/email_logic.h"

#include <stdexcept>

#include "settings/maker_site.h"

namespace mailer {

namespace {

// Blanks removed from both ends (tabs and other white space stay, as typed).
std::string TrimBlanks(const std::string& text) {
    // Only spaces count: "  a\t " becomes "a\t", and all-space text becomes empty.
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? ""
                                      : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A letter or digit of ASCII, whatever the locale.
bool IsAsciiLetterOrDigit(unsigned char c) {
    // Used instead of isalnum so that bytes above 127 are always encoded.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A value as one query component: every byte of its UTF-8 that could end or change the component
// is percent-encoded; letters, digits, "-._~" and "@" stay readable.
std::string Component(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : value) {
        if (IsAsciiLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // For example, a space becomes %20 and a comma %2C, and each byte of a two-byte UTF-8
            // letter gets its own %XX. This way no value can add a separator to the query.
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

}  // namespace

std::string InvitationText() {
    return std::string(
               "Here's something that might interest you. Download Vexo Pobbleton Screen "
               "Saver at ") +
           config::kMakerHost +
           " and try your luck at 1 Million dollars of play-money with this addictive screen "
           "saver.";
}

EmailLogic::EmailLogic(MessageFn message, OpenFn open)
    : message_(std::move(message)), open_(std::move(open)) {}

void EmailLogic::OnLoad() {
    // Each load resets the code and lets the form submit again; before OnLoad the code is 0.
    site_code_ = 23;
    submitted_ = false;
}

void EmailLogic::SetFriend(int row, std::string text) {
    if (row < 0 || row >= kFriendRows) {
        throw std::out_of_range("no friend row " + std::to_string(row));
    }
    friends_[static_cast<size_t>(row)] = std::move(text);
}

void EmailLogic::CheckAddress(const std::string& address, const std::string& label) {
    if (TrimBlanks(address).empty()) {
        return;  // an empty friend row is allowed
    }
    // Only presence is tested, '@' first, so "a.b" gets just the '@' message and "a@b" the '.'
    // one. Blank-only rows never reach this test.
    if (address.find('@') == std::string::npos) {
        message_(label + " does not contain a '@' in the e-mail address.");
        error_ = true;
    } else if (address.find('.') == std::string::npos) {
        message_(label + " does not contain a '.' in the e-mail address.");
        error_ = true;
    }
}

std::string EmailLogic::SubmissionAddress() const {
    std::string friends;
    for (size_t i = 0; i < friends_.size(); ++i) {
        friends += (i > 0 ? "," : "") + Component(TrimBlanks(friends_[i]));
    }
    return std::string("http://") + config::kMakerHost +
           "/emsoftware.php?s=" + std::to_string(site_code_) + "&te=" + friends +
           "&fe=" + Component(TrimBlanks(your_email_)) + "&n=" + Component(TrimBlanks(first_name_));
}

bool EmailLogic::Submit() {
    // A second click returns false without any message.
    if (submitted_) {
        return false;
    }
    error_ = false;
    std::string all_friends;
    // The joined rows trim to empty only when every row holds nothing but spaces.
    for (const std::string& address : friends_) {
        all_friends += address;
    }
    if (TrimBlanks(all_friends).empty()) {
        message_(
            "You forgot a friend's e-mail address. Please enter at least one valid e-mail "
            "address. Thanks.");
        return false;
    }
    if (TrimBlanks(your_email_).empty()) {
        message_(
            "You forgot to enter your e-mail address. Please enter a valid e-mail address. "
            "Thanks.");
        return false;
    }
    CheckAddress(your_email_, "Your e-mail");
    // The own address is checked first, and the loop stops at the first failing friend, so at most
    // one message appears.
    for (int i = 0; i < kFriendRows && !error_; ++i) {
        CheckAddress(friends_[static_cast<size_t>(i)], "Friend " + std::to_string(i + 1));
    }
    if (error_) {
        return false;
    }
    if (TrimBlanks(first_name_).empty()) {
        message_("You forgot to enter your first name.");
        return false;
    }
    // Set before opening, and the open's result is ignored, so a failed open still blocks later
    // clicks.
    submitted_ = true;
    // Stored trimmed, so FirstName() and YourEmail() return trimmed text afterwards; friend rows
    // are trimmed only inside the address.
    your_email_ = TrimBlanks(your_email_);
    first_name_ = TrimBlanks(first_name_);
    OpenAddress(SubmissionAddress());
    return true;
}

void EmailLogic::OpenAddress(const std::string& url) {
    // The handler's bool result is discarded.
    open_(url);
}

}  // namespace mailer
