// The settings dialog (Grindle.scr /c) under Wine, clicked with the mouse as a user would: six
// ticked balls and Close write the settings file exactly as the Linux dialog does; with five,
// Close says so and the dialog stays open with the file untouched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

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

// Where a control stands in the dialog's client area, in pixels.
RECT PlaceOf(HWND dialog, HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

TEST_F(SettingsUnderWine, EveryControlStandsAtItsTwipsPlaceAndTabFollowsTheirOrder) {
    Process dialog(folder.File("Grindle.scr"), "/c");
    HWND window = WaitForWindow(kTitle);
    ASSERT_NE(window, nullptr);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 7755 / 15);
    EXPECT_EQ(client.bottom, 5775 / 15);

    // The command identifiers of the view: ball n is 999 + n, then the list, the pot's box and
    // buttons, the sounds, the links and Close.
    struct Place {
        int id, left, top, width, height;  // twips
    };
    const Place places[] = {
        {1000, 360, 240, 495, 495},   {1006, 3240, 240, 495, 495},  {1058, 1320, 4080, 495, 495},
        {101, 4440, 3840, 1455, 325}, {102, 6000, 3820, 1335, 375}, {103, 4920, 4320, 1935, 375},
        {104, 4320, 4920, 1935, 375}, {105, 4320, 5280, 1935, 375}, {106, 120, 4920, 1815, 375},
        {107, 2160, 4920, 1815, 405}, {108, 6480, 5160, 1095, 400},
    };
    for (const Place& p : places) {
        HWND control = ::GetDlgItem(window, p.id);
        ASSERT_NE(control, nullptr) << p.id;
        const RECT at = PlaceOf(window, control);
        EXPECT_EQ(at.left, p.left / 15) << p.id;
        EXPECT_EQ(at.top, p.top / 15) << p.id;
        EXPECT_EQ(at.right - at.left, p.width / 15) << p.id;
        EXPECT_EQ(at.bottom - at.top, p.height / 15) << p.id;
    }
    const RECT list = PlaceOf(window, ::GetDlgItem(window, 100));
    EXPECT_EQ(list.left, (4200 + 840) / 15);
    EXPECT_EQ(list.top, (1680 + 720) / 15);

    // Tab goes through the 59 balls, the list, the pot, its two buttons, the sounds, the links
    // and Close, and back to the first ball.
    std::vector<int> order;
    for (int n = 1; n <= 59; ++n) {
        order.push_back(999 + n);
    }
    for (int id = 100; id <= 108; ++id) {
        order.push_back(id);
    }
    order.push_back(1000);
    HWND at = ::GetDlgItem(window, 1000);
    for (size_t i = 1; i < order.size(); ++i) {
        at = ::GetNextDlgTabItem(window, at, FALSE);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(::GetDlgCtrlID(at), order[i]) << "after " << order[i - 1];
    }
}

}  // namespace
