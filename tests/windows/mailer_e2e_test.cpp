// GrindleEmail.exe under Wine, typed into as a user would: the submission address reaches the
// browser on the Linux side (Wine hands web addresses to it; here a script that writes them
// down), percent-encoded as on Linux, and the program ends.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "tests/windows/wine_process.h"

namespace {

using namespace std::chrono_literals;
using wine_e2e::Process;

void Key(WORD key) {
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = key;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, press, sizeof(INPUT));
    std::this_thread::sleep_for(40ms);
}

void Type(const std::string& text) {
    for (char c : text) {
        INPUT press[2] = {};
        press[0].type = press[1].type = INPUT_KEYBOARD;
        press[0].ki.wScan = press[1].ki.wScan = static_cast<WORD>(c);
        press[0].ki.dwFlags = KEYEVENTF_UNICODE;
        press[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        ::SendInput(2, press, sizeof(INPUT));
        std::this_thread::sleep_for(20ms);
    }
}

// The form's window once it shows (with every control made), waiting up to ten seconds.
HWND WaitForForm() {
    for (int i = 0; i < 500; ++i) {
        HWND window = ::FindWindowA(nullptr, "Vexo Pobbleton Screen Saver");
        if (window != nullptr && ::IsWindowVisible(window)) {
            return window;
        }
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

// Wine's browser setting of the prefix: the script that writes down what it is given.
void UseTheLoggingBrowser() {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string browser = BROWSER_SCRIPT;
    ::RegSetValueExA(key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(browser.c_str()),
                     static_cast<DWORD>(browser.size() + 1));
    ::RegCloseKey(key);
}

TEST(MailerUnderWine, TypedAddressesReachTheBrowserPercentEncodedAndTheProgramEnds) {
    UseTheLoggingBrowser();
    ::DeleteFileA(BROWSER_LOG);
    Process mailer(PROGRAM_DIR "/GrindleEmail.exe", "");
    HWND window = WaitForForm();
    ASSERT_NE(window, nullptr);
    std::this_thread::sleep_for(500ms);
    ::SetForegroundWindow(window);
    Type("ann@x.org");
    for (int i = 0; i < 5; ++i) {
        Key(VK_TAB);
    }
    Type("Mary Ann");
    for (int i = 0; i < 3; ++i) {
        Key(VK_TAB);
    }
    Type("me@z.com");
    Key(VK_TAB);
    Key(VK_SPACE);
    EXPECT_EQ(mailer.Wait(10s), 0);

    std::string opened;
    for (int i = 0; i < 100 && opened.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        opened = testing_support::ReadWholeFile(BROWSER_LOG);
    }
    EXPECT_EQ(opened,
              "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,,,,"
              "&fe=me@z.com&n=Mary%20Ann\n");
}

TEST(MailerUnderWine, EveryControlStandsAtItsTwipsPlaceAndTabFollowsTheirOrder) {
    Process mailer(PROGRAM_DIR "/GrindleEmail.exe", "");
    HWND window = WaitForForm();
    ASSERT_NE(window, nullptr);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 6000 / 15);
    EXPECT_EQ(client.bottom, 7095 / 15);

    // The view's command identifiers: the friends' boxes 200 to 204, then the first name, the
    // subject, the message, the own address, Submit and Close (210 to 215). The boxes in the
    // frame stand from its corner at (240, 960).
    struct Place {
        int id, left, top, width, height;  // twips
    };
    const Place places[] = {
        {200, 1320, 1560, 2415, 285},  {204, 1320, 3000, 2415, 285}, {210, 1440, 3840, 3975, 285},
        {212, 1440, 4560, 3975, 1245}, {213, 1440, 5880, 3975, 285}, {214, 4680, 6480, 1095, 375},
        {215, 240, 6480, 1335, 375},
    };
    for (const Place& p : places) {
        HWND control = ::GetDlgItem(window, p.id);
        ASSERT_NE(control, nullptr) << p.id;
        RECT at{};
        ::GetWindowRect(control, &at);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&at), 2);
        EXPECT_EQ(at.left, p.left / 15) << p.id;
        EXPECT_EQ(at.top, p.top / 15) << p.id;
        EXPECT_EQ(at.right - at.left, p.width / 15) << p.id;
        EXPECT_EQ(at.bottom - at.top, p.height / 15) << p.id;
    }

    const int order[] = {200, 201, 202, 203, 204, 210, 211, 212, 213, 214, 215, 200};
    HWND at = ::GetDlgItem(window, order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        at = ::GetNextDlgTabItem(window, at, FALSE);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(::GetDlgCtrlID(at), order[i]) << "after " << order[i - 1];
    }
}

}  // namespace
