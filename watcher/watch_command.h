// The watcher's command line, `--watch [seconds]`, and the wait it comes to with the settings
// file's [watch] minutes.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace watcher {

inline constexpr int kLongestWaitSeconds = 86400;  // a day, as the settings allow

struct WatchRequest {
    std::optional<int> seconds;  // the wait given on the command line
    std::string error;           // why the command line cannot be used; empty when it can
};

// `arguments`: what follows "--watch".
WatchRequest UnderstandWatchArguments(const std::vector<std::string>& arguments);

// The wait: the command line's seconds when given, else the stored [watch] minutes
// (`stored_minutes`, empty when missing); nothing when the stored value is "off".
std::optional<std::chrono::milliseconds> ChooseWait(const WatchRequest& request,
                                                    std::string_view stored_minutes);

}  // namespace watcher
