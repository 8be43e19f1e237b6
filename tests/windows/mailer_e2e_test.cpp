// GrindleEmail.exe under Wine, typed into as a user would: the submission address reaches the
// browser on the Linux side (Wine hands web addresses to it; here a script that writes them
// down), percent-encoded as on Linux, and the program ends.
#include <gtest/gtest.h>

#include <chrono>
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
    HWND window = nullptr;
    for (int i = 0; i < 500 && window == nullptr; ++i) {
        window = ::FindWindowA(nullptr, "Vexo Pobbleton Screen Saver");
        std::this_thread::sleep_for(20ms);
    }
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

}  // namespace
