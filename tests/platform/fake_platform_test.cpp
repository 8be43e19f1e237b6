// The fake platform's record, which the core's tests read: each call with its arguments, and
// the filters.
#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"

namespace {

using platform::FakePlatform;

// Calls PlayClip and ShowMessage once with each flag value, so both spellings reach the record.
// true gives "interrupt" and "warning"; false gives "no interrupt" and "plain".
void CallSome(FakePlatform& fake) {
    fake.PlayClip("x.wav", true);
    fake.StopClip();
    fake.PlayClip("y.wav", false);
    fake.ShowMessage("Hello", "Grindle", false);
    fake.ShowMessage("Careful", "Grindle", true);
    fake.EnterRunState(77);
    fake.LeaveRunState(0);
}

// The record keeps call order. Each entry is written as the method name with its arguments in
// parentheses, separated by commas.
TEST(FakePlatform, RecordsEachCallWithItsArguments) {
    FakePlatform fake;
    CallSome(fake);
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                                "PlayClip(x.wav, interrupt)",
                                "StopClip()",
                                "PlayClip(y.wav, no interrupt)",
                                "ShowMessage(Hello, Grindle, plain)",
                                "ShowMessage(Careful, Grindle, warning)",
                                "EnterRunState(77)",
                                "LeaveRunState(0)",
                            }));
}

// Filters match the plain start of each entry. Note adds "Game.Load" as given, and it is filtered
// like a call. "S" drops StopClip and both ShowMessage entries, and a prefix that no entry starts
// with yields an empty list.
TEST(FakePlatform, FiltersTheRecordByTheStartOfACall) {
    FakePlatform fake;
    CallSome(fake);
    fake.Note("Game.Load");
    EXPECT_EQ(fake.CallsStartingWith("ShowMessage("),
              (std::vector<std::string>{"ShowMessage(Hello, Grindle, plain)",
                                        "ShowMessage(Careful, Grindle, warning)"}));
    EXPECT_EQ(fake.CallsStartingWith("PlayClip(x"),
              std::vector<std::string>{"PlayClip(x.wav, interrupt)"});
    EXPECT_EQ(fake.CallsStartingWith("OpenAddress("), std::vector<std::string>{});
    EXPECT_EQ(
        fake.CallsNotStartingWith("S"),
        (std::vector<std::string>{"PlayClip(x.wav, interrupt)", "PlayClip(y.wav, no interrupt)",
                                  "EnterRunState(77)", "LeaveRunState(0)", "Game.Load"}));
}

}  // namespace
