// The idle watcher's wait: reading and writing its stored text.
#include "settings/watch_setting.h"

#include <cctype>

namespace config {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsOff(std::string_view text) {
    if (text.size() != 3) {
        return false;
    }
    const char* off = "off";
    for (size_t i = 0; i < 3; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != off[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> WatchMinutes(std::string_view text) {
    text = Trimmed(text);
    if (IsOff(text)) {
        return std::nullopt;
    }
    // Digits only: no sign, no fraction; more than four digits is past the longest wait anyway.
    if (text.empty() || text.size() > 4) {
        return kDefaultWatchMinutes;
    }
    int minutes = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return kDefaultWatchMinutes;
        }
        minutes = minutes * 10 + (c - '0');
    }
    if (minutes < 1 || minutes > kLongestWatchMinutes) {
        return kDefaultWatchMinutes;
    }
    return minutes;
}

std::string WatchMinutesText(std::optional<int> minutes) {
    return minutes ? std::to_string(*minutes) : std::string("off");
}

}  // namespace config
