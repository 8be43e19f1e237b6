// The recommendation form's checks, in their order, and the submission address.
#include "mailer/email_logic.h"

#include <stdexcept>

#include "host/maker_site.h"

namespace mailer {

namespace {

// Blanks removed from both ends (tabs and other white space stay, as typed).
std::string TrimBlanks(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? ""
                                      : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A letter or digit of ASCII, whatever the locale.
bool IsAsciiLetterOrDigit(unsigned char c) {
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
           host::kMakerHost +
           " and try your luck at 1 Million dollars of play-money with this addictive screen "
           "saver.";
}

EmailLogic::EmailLogic(MessageFn message, OpenFn open)
    : m_Message(std::move(message)), m_Open(std::move(open)) {}

void EmailLogic::OnLoad() {
    m_iSiteCode = 23;
    m_bSubmitted = false;
}

void EmailLogic::SetFriend(int row, std::string text) {
    if (row < 0 || row >= kFriendRows) {
        throw std::out_of_range("no friend row " + std::to_string(row));
    }
    m_Friends[static_cast<size_t>(row)] = std::move(text);
}

void EmailLogic::CheckAddress(const std::string& address, const std::string& label) {
    if (TrimBlanks(address).empty()) {
        return;  // an empty friend row is allowed
    }
    if (address.find('@') == std::string::npos) {
        m_Message(label + " does not contain a '@' in the e-mail address.");
        m_bError = true;
    } else if (address.find('.') == std::string::npos) {
        m_Message(label + " does not contain a '.' in the e-mail address.");
        m_bError = true;
    }
}

std::string EmailLogic::SubmissionAddress() const {
    std::string friends;
    for (size_t i = 0; i < m_Friends.size(); ++i) {
        friends += (i > 0 ? "," : "") + Component(TrimBlanks(m_Friends[i]));
    }
    return std::string("http://") + host::kMakerHost +
           "/emsoftware.php?s=" + std::to_string(m_iSiteCode) + "&te=" + friends +
           "&fe=" + Component(TrimBlanks(m_YourEmail)) + "&n=" + Component(TrimBlanks(m_FirstName));
}

bool EmailLogic::Submit() {
    if (m_bSubmitted) {
        return false;
    }
    m_bError = false;
    std::string all_friends;
    for (const std::string& address : m_Friends) {
        all_friends += address;
    }
    if (TrimBlanks(all_friends).empty()) {
        m_Message(
            "You forgot a friend's e-mail address. Please enter at least one valid e-mail "
            "address. Thanks.");
        return false;
    }
    if (TrimBlanks(m_YourEmail).empty()) {
        m_Message(
            "You forgot to enter your e-mail address. Please enter a valid e-mail address. "
            "Thanks.");
        return false;
    }
    CheckAddress(m_YourEmail, "Your e-mail");
    for (int i = 0; i < kFriendRows && !m_bError; ++i) {
        CheckAddress(m_Friends[static_cast<size_t>(i)], "Friend " + std::to_string(i + 1));
    }
    if (m_bError) {
        return false;
    }
    if (TrimBlanks(m_FirstName).empty()) {
        m_Message("You forgot to enter your first name.");
        return false;
    }
    m_bSubmitted = true;
    m_YourEmail = TrimBlanks(m_YourEmail);
    m_FirstName = TrimBlanks(m_FirstName);
    OpenAddress(SubmissionAddress());
    return true;
}

void EmailLogic::OpenAddress(const std::string& url) {
    m_Open(url);
}

}  // namespace mailer
