// The frame loop's wait on the fake platform's virtual clock.
#include "game/frame_wait.h"

#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"

namespace {

// The target 400 is already behind the clock at 500, so the wait does nothing but one event pass.
TEST(FrameWait, WaitingForAPastTickProcessesEventsOnce) {
    platform::FakePlatform fake;
    fake.SetTick(500);
    game::WaitUntilTick(fake, fake, 400);
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"ProcessPendingEvents()"});
}

TEST(FrameWait, WaitingSleepsUntilTheTargetAndKeepsEventsFlowing) {
    platform::FakePlatform fake;
    fake.SetTick(100);
    int woken = 0;
    // The first event pass costs 3 ms of virtual time (100 to 103), so the wait must still land
    // exactly on 111.
    fake.on_events = [&] {
        if (++woken == 1) {
            fake.AdvanceTick(3);  // an event arrived early and took a little time
        }
    };
    game::WaitUntilTick(fake, fake, 111);
    EXPECT_EQ(fake.Milliseconds(), 111);
    EXPECT_GE(woken, 2);
    // Apart from waits, event passes are the only platform calls made.
    for (const std::string& call : fake.CallsNotStartingWith("WaitForEvents(")) {
        EXPECT_EQ(call, "ProcessPendingEvents()");
    }
}

TEST(FrameWait, WaitingStopsWhenTheProcessEnds) {
    platform::FakePlatform fake;
    fake.SetTick(0);
    // The process ends on the first event pass, so the wait must return well before the target.
    fake.on_events = [&] { fake.EndProcess(); };
    game::WaitUntilTick(fake, fake, 1000000);
    EXPECT_LT(fake.Milliseconds(), 1000000);
}

}  // namespace
