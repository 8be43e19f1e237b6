// The idle watcher's stored wait: [watch] minutes.
#include "settings/watch_setting.h"

#include <gtest/gtest.h>

namespace {

TEST(WatchSetting, StoredTextToMinutes) {
    struct Case {
        const char* text;
        std::optional<int> minutes;  // nothing: off
    };
    // Only whole numbers 1 to 1440, blanks around them allowed, are kept, and off in any case
    // means off; anything else, including empty text, signs, decimals and trailing words, gives
    // 10.
    const Case cases[] = {
        {"1", 1},
        {"10", 10},
        {"1440", 1440},
        {" 30 ", 30},
        {"off", std::nullopt},
        {"OFF", std::nullopt},
        {" Off ", std::nullopt},
        {"", 10},
        {"0", 10},
        {"1441", 10},
        {"-5", 10},
        {"+5", 10},
        {"5.5", 10},
        {"5 min", 10},
        {"99999", 10},
        {"offf", 10},
        {"of", 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config::WatchMinutes(c.text), c.minutes) << '"' << c.text << '"';
    }
}

TEST(WatchSetting, MinutesToStoredTextAndBack) {
    for (const std::optional<int> minutes : {std::optional<int>(1), std::optional<int>(1440),
                                             std::optional<int>(), std::optional<int>(45)}) {
        // Each value, off included, survives conversion to stored text and back.
        EXPECT_EQ(config::WatchMinutes(config::WatchMinutesText(minutes)), minutes);
    }
    EXPECT_EQ(config::WatchMinutesText(std::nullopt), "off");
}

}  // namespace
