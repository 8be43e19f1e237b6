// The desktop services: which act only in password mode, and the frame wait.
#include <gtest/gtest.h>

#include "host/screen_saver.h"
#include "tests/host/host_test_support.h"

namespace {

using host_test::RecordingForm;

class DesktopServicesTest : public ::testing::Test {
  protected:
    // Each test starts with the saver form, whose window handle is 77, as the only form, with
    // platform id 2 and the password flag set.
    DesktopServicesTest() {
        host::g_Forms = host::Forms{&saver, nullptr, nullptr};
        host::g_PlatformId = 2;
        host::g_UsePassword = 1;
    }
    platform::FakePlatform fake;
    // Routes host calls to `fake` for the test's life; declared after `fake`, so it is built after
    // it and removed before it.
    platform::ScopedPlatform installed{fake};
    RecordingForm saver{fake, "Game", 77};
};

TEST_F(DesktopServicesTest, OutsidePasswordModeOnlyTheTaskBarIsTouched) {
    // With platform id 2, SetTopMost and EnableSystemKeys make no calls even though the password
    // flag is set; only the task bar is found and hidden.
    host::SetTopMost(true);
    host::EnableSystemKeys(false);
    host::HideTaskBar(true);
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"FindWindow(Shell_traywnd, )",
                                        "SetWindowPos(0, 0, 0, 0, 0, 0, SWP_HIDEWINDOW)"}));
}

TEST_F(DesktopServicesTest, InPasswordModeTheWindowAndKeysAreTouched) {
    // Platform id 1 makes both act on window 77: topmost or not, and the screen-saver-running flag
    // 1 while keys are disabled, 0 once enabled.
    host::g_PlatformId = 1;
    host::SetTopMost(true);
    host::EnableSystemKeys(false);
    host::SetTopMost(false);
    host::EnableSystemKeys(true);
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{
                  "SetWindowPos(77, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
                  "SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1)",
                  "SetWindowPos(77, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE|SWP_NOMOVE)",
                  "SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 0)"}));
}

TEST_F(DesktopServicesTest, WaitingForAPastTickProcessesEventsOnce) {
    fake.SetTick(500);
    int32_t target = 400;
    // The target already lies behind the clock, so events are processed once and the wait ends
    // without sleeping.
    host::WaitUntilTick(target);
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"ProcessPendingEvents()"});
}

TEST_F(DesktopServicesTest, WaitingSleepsUntilTheTargetAndKeepsEventsFlowing) {
    fake.SetTick(100);
    int woken = 0;
    // The first pass of events moves the clock 3 ticks, from 100 to 103; the wait still has to end
    // at exactly 111.
    fake.on_events = [&] {
        if (++woken == 1) {
            fake.AdvanceTick(3);  // an event arrived early and took a little time
        }
    };
    int32_t target = 111;
    host::WaitUntilTick(target);
    EXPECT_EQ(fake.GetTickCount(), 111);
    EXPECT_GE(woken, 2);
    // Apart from WaitForEvents, every call is ProcessPendingEvents, so the wait works by waiting
    // for events and processing them in turns.
    for (const std::string& call : fake.CallsNotStartingWith("WaitForEvents(")) {
        EXPECT_EQ(call, "ProcessPendingEvents()");
    }
}

TEST_F(DesktopServicesTest, WaitingStopsWhenTheProcessEnds) {
    fake.SetTick(0);
    // Ending the process during the first pass of events must stop the wait long before tick
    // 1000000.
    fake.on_events = [&] { fake.EndProcess(); };
    int32_t target = 1000000;
    host::WaitUntilTick(target);
    EXPECT_LT(fake.GetTickCount(), 1000000);
}

TEST_F(DesktopServicesTest, AddressesGoToTheDefaultHandlerAndSoundStopsOnlyWhenOn) {
    // A result above 32 counts as success for the default handler.
    EXPECT_GT(host::OpenAddress("http://www.vexosoftware.example"), 32);
    host::g_SoundOn = false;
    host::StopSound(false);
    host::g_SoundOn = true;
    host::StopSound(true);
    host::StopSound(false);
    // With sound off no call is made; with sound on only one of the two StopSound calls reaches
    // PlaySound, with an empty name and flags 0.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"ShellExecute(http://www.vexosoftware.example)",
                                        "PlaySound(, 0)"}));
}

TEST_F(DesktopServicesTest, TheDataFolderLiesBelowTheProgramFolder) {
    fake.SetProgramFolder("/");
    // The fixed subfolder is added below the program folder, with a slash inserted after
    // "/opt/grindle" because that path has none of its own.
    EXPECT_EQ(host::DataFolder(), "/vexosoftware/lottery/");
    fake.SetProgramFolder("/opt/grindle");
    EXPECT_EQ(host::DataFolder(), "/opt/grindle/vexosoftware/lottery/");
}

}  // namespace
