// What the settings dialog's logic tests and view tests share: a program folder with a settings
// file of the test's choosing under the fake platform, the recorded writes and messages, and the
// writes that Close makes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class SettingsFileTest : public ::testing::Test {
  protected:
    SettingsFileTest() { fake.record_reads = false; }

    std::string IniPath() const { return folder.File("vexolottery.ini"); }

    void WriteIni(const std::string& text) { WriteWholeFile(IniPath(), text); }

    // A settings file with these values (an empty text leaves the key out), sound switches
    // pick on and win off, and the lucky numbers 07 12 45 03 59 21 from 1234 games.
    void WriteSettings(const std::string& max, const std::string& money,
                       const std::vector<std::string>& balls = {"7", "12", "19", "28", "34",
                                                                "45"}) {
        std::string text = "[balls]\n";
        for (size_t i = 0; i < balls.size(); ++i) {
            text += std::string(config::kNumberKeys[i]) + "=" + balls[i] + "\n";
        }
        text += "[max]\n" + (max.empty() ? "" : "max=" + max + "\n");
        text += "[money]\n" + (money.empty() ? "" : "money=" + money + "\n");
        text +=
            "[sound]\nsoundWin=0\nsoundPick=1\n[lucky]\none=07\ntwo=12\nthree=45\nfour=03\n"
            "five=59\nsix=21\ngames=1234\n";
        WriteIni(text);
    }

    std::vector<std::string> Writes() const { return fake.CallsStartingWith("WriteSetting("); }
    std::vector<std::string> Messages() const { return fake.CallsStartingWith("ShowMessage("); }

    // The writes of a successful Close, in their order.
    static std::vector<std::string> CloseWrites(const std::vector<int>& balls,
                                                const std::string& sound_pick,
                                                const std::string& sound_win,
                                                const std::string& max, const std::string& money) {
        std::vector<std::string> writes;
        for (size_t i = 0; i < balls.size(); ++i) {
            writes.push_back("WriteSetting(balls, " + std::string(config::kNumberKeys[i]) + ", " +
                             std::to_string(balls[i]) + ")");
        }
        writes.push_back("WriteSetting(sound, soundPick, " + sound_pick + ")");
        writes.push_back("WriteSetting(sound, soundWin, " + sound_win + ")");
        writes.push_back("WriteSetting(max, max, " + max + ")");
        writes.push_back("WriteSetting(money, money, " + money + ")");
        return writes;
    }

    static constexpr const char* kSixBallsMessage =
        "ShowMessage(Please select only 6 balls, Grindle, plain)";
    static constexpr const char* kPotLimitMessage =
        "ShowMessage(Your total is greater than $100,000. You can't add anymore money to the pot., "
        "Grindle, plain)";

    TempFolder folder;
    platform::FakePlatform fake{folder.path()};
};

}  // namespace testing_support
