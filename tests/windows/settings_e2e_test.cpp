// The settings dialog (Grindle.scr /c) under Wine, clicked with the mouse as a user would: six
// ticked balls and Close write the settings file exactly as the Linux dialog does; with five,
// Close says so and the dialog stays open with the file untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/windows/wine_process.h"

namespace {

using namespace std::chrono_literals;
using wine_e2e::Process;

constexpr char kTitle[] = "Pobbleton Screen Saver";
constexpr char kFirstSettings[] = "[max]\nmax=59\n[money]\nmoney=20000\n[lucky]\ngames=12\n";

// The top-level window titled `title`, waiting up to ten seconds for it to show.
HWND WaitForWindow(const char* title) {
    for (int i = 0; i < 500; ++i) {
        HWND window = ::FindWindowA(nullptr, title);
        if (window != nullptr && ::IsWindowVisible(window)) {
            return window;
        }
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// A click of the left button at (x, y) of `window`'s client area.
void Click(HWND window, int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(window, &at);
    ::SetCursorPos(at.x, at.y);
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, press, sizeof(INPUT));
    std::this_thread::sleep_for(150ms);
}

// Ball n stands in column (n - 1) % 7 and row (n - 1) / 7, 32 pixels apart.
void ClickBall(HWND window, int n) {
    Click(window, (360 + 480 * ((n - 1) % 7)) / 15 + 16, (240 + 480 * ((n - 1) / 7)) / 15 + 16);
}

void ClickClose(HWND window) {
    Click(window, 6480 / 15 + 30, 5160 / 15 + 12);
}

class SettingsUnderWine : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(PROGRAM_DIR "/Grindle.scr", folder.File("Grindle.scr"));
        testing_support::WriteWholeFile(folder.File("vexolottery.ini"), kFirstSettings);
    }
    testing_support::TempFolder folder;
};

TEST_F(SettingsUnderWine, SixTickedBallsAndCloseWriteTheSettingsAsOnLinux) {
    Process dialog(folder.File("Grindle.scr"), "/c:1234");
    HWND window = WaitForWindow(kTitle);
    ASSERT_NE(window, nullptr);
    std::this_thread::sleep_for(300ms);
    for (int n : {1, 2, 3, 8, 9, 59}) {
        ClickBall(window, n);
    }
    ClickClose(window);
    EXPECT_EQ(dialog.Wait(10s), 0);
    EXPECT_EQ(testing_support::ReadWholeFile(folder.File("vexolottery.ini")),
              std::string(kFirstSettings) +
                  "[balls]\none=1\ntwo=2\nthree=3\nfour=8\nfive=9\nsix=59\n"
                  "[sound]\nsoundPick=1\nsoundWin=1\n");
}

TEST_F(SettingsUnderWine, FiveTickedBallsKeepTheDialogOpenAndTheFileAsItWas) {
    Process dialog(folder.File("Grindle.scr"), "/c");
    HWND window = WaitForWindow(kTitle);
    ASSERT_NE(window, nullptr);
    std::this_thread::sleep_for(300ms);
    for (int n : {1, 2, 3, 8, 9}) {
        ClickBall(window, n);
    }
    ClickClose(window);
    // The message box says why, with the dialog's title; the dialog stays behind it.
    HWND box = nullptr;
    for (int i = 0; i < 250 && box == nullptr; ++i) {
        box = ::FindWindowA("#32770", "Grindle");
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(box, nullptr) << "a message box titled Grindle";
    if (box != nullptr) {
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(dialog.Running());
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(testing_support::ReadWholeFile(folder.File("vexolottery.ini")), kFirstSettings);
}

}  // namespace
