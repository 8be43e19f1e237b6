// The real settings dialog (Grindle /c) on an X server: it appears, and six balls ticked with
// the mouse and Close write the settings file, or, when the file cannot be written, say so and
// stay open.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

std::string XdoTool(const std::vector<std::string>& args) {
    testing_support::TempFolder folder;
    const std::string out = folder.File("out.txt");
    std::string command = "/usr/bin/xdotool";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    command = "timeout 15 " + command + " > " + out;
    if (std::system(command.c_str()) != 0) {
        return "";
    }
    return testing_support::ReadWholeFile(out);
}

// The first visible window whose whole name is `name`, waiting up to ten seconds for it; empty
// text when there is none.
std::string FindWindow(const std::string& name) {
    std::string window = XdoTool({"search", "--sync", "--onlyvisible", "--name", "^" + name + "$"});
    return window.substr(0, window.find('\n'));
}

// Ticks balls 1, 2, 3, 8, 9 and 59 with the mouse and clicks Close.
void TickSixBallsAndClose(const std::string& window) {
    // Ball n stands in column (n - 1) % 7 and row (n - 1) / 7, 32 pixels apart.
    for (int n : {1, 2, 3, 8, 9, 59}) {
        const int x = (360 + 480 * ((n - 1) % 7)) / 15 + 16;
        const int y = (240 + 480 * ((n - 1) / 7)) / 15 + 16;
        XdoTool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    XdoTool({"mousemove", "--window", window, std::to_string(6480 / 15 + 30),
             std::to_string(5160 / 15 + 12), "click", "1"});
}

TEST(SettingsEndToEnd, SixTickedBallsAndCloseWriteTheSettings) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    testing_support::TempFolder program;
    std::filesystem::copy_file(GRINDLE, program.File("Grindle"));
    testing_support::WriteWholeFile(program.File("vexolottery.ini"),
                                    "[max]\nmax=59\n[money]\nmoney=20000\n[lucky]\ngames=12\n");
    e2e::Process dialog(program.File("Grindle"), {"/c:1234"});
    const std::string window = FindWindow("Pobbleton Screen Saver");
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(300ms);
    TickSixBallsAndClose(window);
    EXPECT_EQ(dialog.Wait(10s), 0);
    EXPECT_EQ(testing_support::ReadWholeFile(program.File("vexolottery.ini")),
              "[max]\nmax=59\n[money]\nmoney=20000\n[lucky]\ngames=12\n"
              "[balls]\none=1\ntwo=2\nthree=3\nfour=8\nfive=9\nsix=59\n"
              "[sound]\nsoundPick=1\nsoundWin=1\n");
}

TEST(SettingsEndToEnd, ASettingsFileThatIsAFolderIsToldAndTheDialogStaysOpen) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X display";
    }
    testing_support::TempFolder program;
    std::filesystem::copy_file(GRINDLE, program.File("Grindle"));
    std::filesystem::create_directory(program.File("vexolottery.ini"));
    e2e::Process dialog(program.File("Grindle"), {"/c:1234"});
    const std::string window = FindWindow("Pobbleton Screen Saver");
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(300ms);
    TickSixBallsAndClose(window);
    const std::string message = FindWindow("Grindle");
    ASSERT_FALSE(message.empty()) << "no message about the failed save";
    EXPECT_EQ(dialog.Wait(500ms), -1) << "the dialog must not end";
    XdoTool({"windowfocus", "--sync", message});
    XdoTool({"key", "Return"});
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(XdoTool({"search", "--onlyvisible", "--name", "^Grindle$"}), "")
        << "the message is answered";
    EXPECT_TRUE(dialog.Running());
    EXPECT_EQ(FindWindow("Pobbleton Screen Saver"), window);
    EXPECT_TRUE(std::filesystem::is_directory(program.File("vexolottery.ini")));
}

}  // namespace
