// The fake platform's record, which the core's tests read: flags by name, and the filters.
#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"

namespace {

using platform::FakePlatform;

void CallWithFlags(FakePlatform& fake) {
    fake.PlaySound("x.wav", platform::SND_ASYNC | platform::SND_NODEFAULT | platform::SND_FILENAME);
    fake.PlaySound("", 0);
    fake.PlaySound("y.wav", platform::SND_NOSTOP | 0x100);  // a bit without a name
    fake.MessageBox("Hello", "Grindle", platform::MB_OK);
    fake.MessageBox("Careful", "Grindle", platform::MB_ICONEXCLAMATION);
    fake.SetWindowPos(77, platform::HWND_TOPMOST, 0, 0, 0, 0,
                      platform::SWP_NOSIZE | platform::SWP_NOMOVE);
    fake.SetWindowPos(0, 0, 0, 0, 0, 0, platform::SWP_HIDEWINDOW);
    fake.SystemParametersInfo(platform::SPI_SETSCREENSAVERRUNNING, 1);
    fake.SystemParametersInfo(5, 0);  // no name known
}

TEST(FakePlatform, RecordsFlagsAndConstantsByName) {
    FakePlatform fake;
    CallWithFlags(fake);
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                                "PlaySound(x.wav, SND_ASYNC|SND_NODEFAULT|SND_FILENAME)",
                                "PlaySound(, 0)",
                                "PlaySound(y.wav, SND_NOSTOP|0x100)",
                                "MessageBox(Hello, Grindle, MB_OK)",
                                "MessageBox(Careful, Grindle, MB_ICONEXCLAMATION)",
                                "SetWindowPos(77, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
                                "SetWindowPos(0, 0, 0, 0, 0, 0, SWP_HIDEWINDOW)",
                                "SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1)",
                                "SystemParametersInfo(5, 0)",
                            }));
}

TEST(FakePlatform, FiltersTheRecordByTheStartOfACall) {
    FakePlatform fake;
    CallWithFlags(fake);
    fake.Note("Game.Load");
    EXPECT_EQ(fake.CallsStartingWith("MessageBox("),
              (std::vector<std::string>{"MessageBox(Hello, Grindle, MB_OK)",
                                        "MessageBox(Careful, Grindle, MB_ICONEXCLAMATION)"}));
    EXPECT_EQ(fake.CallsStartingWith("PlaySound(x"),
              std::vector<std::string>{"PlaySound(x.wav, SND_ASYNC|SND_NODEFAULT|SND_FILENAME)"});
    EXPECT_EQ(fake.CallsStartingWith("ShellExecute("), std::vector<std::string>{});
    EXPECT_EQ(fake.CallsNotStartingWith("S"),
              (std::vector<std::string>{
                  "PlaySound(x.wav, SND_ASYNC|SND_NODEFAULT|SND_FILENAME)", "PlaySound(, 0)",
                  "PlaySound(y.wav, SND_NOSTOP|0x100)", "MessageBox(Hello, Grindle, MB_OK)",
                  "MessageBox(Careful, Grindle, MB_ICONEXCLAMATION)", "Game.Load"}));
}

}  // namespace
