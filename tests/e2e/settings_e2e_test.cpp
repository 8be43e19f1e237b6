// The real settings dialog (Grindle /c) on an X server: it appears, and six balls ticked with
// the mouse and Close write the settings file.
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
    command += " > " + out;
    if (std::system(command.c_str()) != 0) {
        return "";
    }
    return testing_support::ReadWholeFile(out);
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
    std::string window =
        XdoTool({"search", "--sync", "--onlyvisible", "--name", "^Pobbleton Screen Saver$"});
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(300ms);
    // Balls 1, 2, 3, 8, 9 and 59: column (n - 1) % 7, row (n - 1) / 7, 32 pixels apart.
    for (int n : {1, 2, 3, 8, 9, 59}) {
        const int x = (360 + 480 * ((n - 1) % 7)) / 15 + 16;
        const int y = (240 + 480 * ((n - 1) / 7)) / 15 + 16;
        XdoTool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    XdoTool({"mousemove", "--window", window, std::to_string(6480 / 15 + 30),
             std::to_string(5160 / 15 + 12), "click", "1"});
    EXPECT_EQ(dialog.Wait(10s), 0);
    EXPECT_EQ(testing_support::ReadWholeFile(program.File("vexolottery.ini")),
              "[max]\nmax=59\n[money]\nmoney=20000\n[lucky]\ngames=12\n"
              "[balls]\none=1\ntwo=2\nthree=3\nfour=8\nfive=9\nsix=59\n"
              "[sound]\nsoundPick=1\nsoundWin=1\n");
}

}  // namespace
