// The watcher's command line and its wait.
#include "watcher/watch_command.h"

#include "settings/watch_setting.h"

namespace watcher {

// No arguments is valid and leaves seconds empty, so the stored minutes decide; more than one
// value is an error.
WatchRequest UnderstandWatchArguments(const std::vector<std::string>& arguments) {
    WatchRequest request;
    if (arguments.empty()) {
        return request;
    }
    const std::string usage =
        "usage: Grindle --watch [seconds], seconds a whole number from 1 to " +
        std::to_string(kLongestWaitSeconds) + " (without it, the settings' wait in minutes).";
    if (arguments.size() > 1) {
        request.error = "Grindle: --watch takes one value at most; " + usage;
        return request;
    }
    const std::string& text = arguments[0];
    long long seconds = 0;
    // At most six digits keeps the total below 1,000,000, so it cannot overflow; "90" gives 90,
    // while "0", "-5", "1.5" and "100000" (above 86400) are refused with the usage text.
    bool digits = !text.empty() && text.size() <= 6;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) {
            seconds = seconds * 10 + (c - '0');
        }
    }
    if (!digits || seconds < 1 || seconds > kLongestWaitSeconds) {
        request.error = "Grindle: \"" + text + "\" is not a wait in seconds; " + usage;
        return request;
    }
    request.seconds = static_cast<int>(seconds);
    return request;
}

// Command-line seconds win over the settings; otherwise config::WatchMinutes decides, and no
// minutes from it means no wait at all.
std::optional<std::chrono::milliseconds> ChooseWait(const WatchRequest& request,
                                                    std::string_view stored_minutes) {
    if (request.seconds) {
        return std::chrono::seconds(*request.seconds);
    }
    const std::optional<int> minutes = config::WatchMinutes(stored_minutes);
    if (!minutes) {
        return std::nullopt;
    }
    return std::chrono::minutes(*minutes);
}

}  // namespace watcher
