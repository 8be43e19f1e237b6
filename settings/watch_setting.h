// The idle watcher's wait, as the settings file keeps it: [watch] minutes, a whole number of
// minutes from 1 to 1440, or "off".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace config {

inline constexpr std::string_view kWatchSection = "watch";
inline constexpr std::string_view kWatchMinutesKey = "minutes";
inline constexpr int kDefaultWatchMinutes = 10;
inline constexpr int kLongestWatchMinutes = 1440;  // a day

// The wait in minutes that `text` (the stored value) asks for; nothing for "off" (in any
// case). Empty or unreadable text (not a whole number from 1 to 1440) gives the default, so a
// damaged file never turns the watcher off.
std::optional<int> WatchMinutes(std::string_view text);

// The stored text for `minutes`: the number, or "off" for nothing.
std::string WatchMinutesText(std::optional<int> minutes);

}  // namespace config
