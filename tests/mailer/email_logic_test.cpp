// The recommendation form's rules without a window: the order of its checks and messages, the
// address it opens with every value trimmed and encoded, and a single submission.
#include "mailer/email_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds an EmailLogic whose two callbacks record into messages and opened, so each test reads
// what Submit showed and opened. Fields are built in declaration order, so both vectors exist
// before logic is built with lambdas that write into them. The opener always returns true, so only
// the path where opening succeeds is exercised.
struct Recorder {
    // OnLoad runs before any Fill, so each case sets its fields on logic that has already been
    // loaded.
    Recorder() { logic.OnLoad(); }
    void Fill(const std::vector<std::string>& friends, const std::string& own,
              const std::string& first) {
        for (int i = 0; i < mailer::kFriendRows; ++i) {
            logic.SetFriend(i, i < static_cast<int>(friends.size()) ? friends[i] : "");
        }
        logic.SetYourEmail(own);
        logic.SetFirstName(first);
    }
    std::vector<std::string> messages;
    std::vector<std::string> opened;
    mailer::EmailLogic logic{[this](const std::string& text) { messages.push_back(text); },
                             [this](const std::string& address) {
                                 opened.push_back(address);
                                 return true;
                             }};
};

// The cases follow the order of the checks: blank friend rows, then the own address (empty, '@',
// '.'), then each friend row from the first, and the first name last. A failing case must show
// exactly one message, the first failure's, and open nothing. A passing case opens one address and
// shows nothing.
TEST(EmailLogic, ChecksInOrderAndShowsOnlyTheFirstFailure) {
    struct Case {
        const char* what;
        std::vector<std::string> friends;
        std::string own, first;
        const char* message;  // nullptr: submitted
    };
    const Case cases[] = {
        {"all friend rows blank",
         {"  ", " ", "", "   ", ""},
         "me@x.y",
         "Ann",
         "You forgot a friend's e-mail address. Please enter at least one valid e-mail address. "
         "Thanks."},
        {"own address empty",
         {"a@b.c"},
         "   ",
         "Ann",
         "You forgot to enter your e-mail address. Please enter a valid e-mail address. Thanks."},
        {"own address without @",
         {"a@b.c"},
         "me.x.y",
         "Ann",
         "Your e-mail does not contain a '@' in the e-mail address."},
        {"own address without .",
         {"a@b.c"},
         "me@xy",
         "Ann",
         "Your e-mail does not contain a '.' in the e-mail address."},
        {"two wrong friends",
         {"a@b.c", "wrong", "", "alsowrong"},
         "me@x.y",
         "Ann",
         "Friend 2 does not contain a '@' in the e-mail address."},
        {"wrong friend 5",
         {"a@b.c", "", "", "", "e@f"},
         "me@x.y",
         "Ann",
         "Friend 5 does not contain a '.' in the e-mail address."},
        {"first name missing after good addresses",
         {"a@b.c"},
         "me@x.y",
         "  ",
         "You forgot to enter your first name."},
        {"wrong own address before a missing name",
         {"a@b.c"},
         "me",
         "",
         "Your e-mail does not contain a '@' in the e-mail address."},
        {"a tab is no blank: a friend row of a tab is checked",
         {"a@b.c", "\t"},
         "me@x.y",
         "Ann",
         "Friend 2 does not contain a '@' in the e-mail address."},
        {"the order and place of @ and . play no part", {".@"}, "@.", "Ann", nullptr},
        {"all good", {"a@b.c"}, "me@x.y", "Ann", nullptr},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Fill(c.friends, c.own, c.first);
        const bool submitted = r.logic.Submit();
        if (c.message == nullptr) {
            EXPECT_TRUE(submitted) << c.what;
            EXPECT_TRUE(r.messages.empty()) << c.what;
            EXPECT_EQ(r.opened.size(), 1u) << c.what;
        } else {
            EXPECT_FALSE(submitted) << c.what;
            // The whole vector is compared with one element. In "two wrong friends" rows 2 and 4
            // both lack '@', yet only "Friend 2" may appear.
            EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_TRUE(r.opened.empty()) << c.what;
        }
    }
}

// A failure leaves the logic ready for another Submit. The first attempt adds one message and
// opens nothing. The second, after only row 0 is corrected, opens one address and adds no message,
// which gives one of each.
TEST(EmailLogic, AFailedCheckCanBeCorrectedAndSubmittedAgain) {
    Recorder r;
    r.Fill({"wrong"}, "me@x.y", "Ann");
    EXPECT_FALSE(r.logic.Submit());
    r.logic.SetFriend(0, "a@b.c");
    EXPECT_TRUE(r.logic.Submit());
    EXPECT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.opened.size(), 1u);
}

TEST(EmailLogic, TheAddressCarriesFiveFriendItemsAndTheTrimmedValues) {
    struct Case {
        const char* what;
        std::vector<std::string> friends;
        std::string own, first;
        const char* address;
    };
    const Case cases[] = {
        {"friends in rows 1 and 2",
         {"ann@x.org", "bob@y.net"},
         "me@z.com",
         "Carl",
         "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,bob@y.net,,,"
         "&fe=me@z.com&n=Carl"},
        {"blanks trimmed, a blank row kept as an empty item",
         {"  ann@x.org ", "   ", " cat@w.io"},
         "  me@z.com  ",
         "  Carl  ",
         "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,,cat@w.io,,"
         "&fe=me@z.com&n=Carl"},
        {"a blank inside the first name",
         {"ann@x.org"},
         "me@z.com",
         "Mary Ann",
         "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,,,,"
         "&fe=me@z.com&n=Mary%20Ann"},
        {"hostile values arrive encoded",
         {"a@b.c&n=Mallory", "x@y.z#top", "p@q.r,s@t.u"},
         "me@z.com?s=1",
         "50%+Bob=me",
         "http://www.vexosoftware.example/emsoftware.php?s=23&te=a@b.c%26n%3DMallory,"
         "x@y.z%23top,p@q.r%2Cs@t.u,,&fe=me@z.com%3Fs%3D1&n=50%25%2BBob%3Dme"},
        {"letters beyond ASCII as their UTF-8 bytes; -._~ stay",
         {"zo\xc3\xab@x.org"},
         "a-b_c~d@z.com",
         "\xe5\x90\x8d\ttab",
         "http://www.vexosoftware.example/emsoftware.php?s=23&te=zo%C3%AB@x.org,,,,"
         "&fe=a-b_c~d@z.com&n=%E5%90%8D%09tab"},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Fill(c.friends, c.own, c.first);
        // ASSERT leaves the whole test on failure, so a case that did not submit never reads
        // opened[0] of an empty vector.
        ASSERT_TRUE(r.logic.Submit()) << c.what;
        ASSERT_EQ(r.opened.size(), 1u) << c.what;
        EXPECT_EQ(r.opened[0], c.address) << c.what;
        // SubmissionAddress still returns the built address after Submit, the same one handed to
        // the opener.
        EXPECT_EQ(r.logic.SubmissionAddress(), c.address) << c.what;
    }
}

// Submit writes the trimmed own address and name back, keeping the blank inside "Mary Ann".
TEST(EmailLogic, ASubmissionTrimsTheOwnAddressAndTheFirstName) {
    Recorder r;
    r.Fill({"  a@b.c  "}, "  me@x.y ", "  Mary Ann  ");
    ASSERT_TRUE(r.logic.Submit());
    EXPECT_EQ(r.logic.YourEmail(), "me@x.y");
    EXPECT_EQ(r.logic.FirstName(), "Mary Ann");
}

// After one success, Submit returns false without running any check. The emptied fields would
// otherwise fail the first check and add a message, yet messages stays empty and no second address
// opens.
TEST(EmailLogic, ASecondSubmitAfterSuccessDoesNothing) {
    Recorder r;
    r.Fill({"a@b.c"}, "me@x.y", "Ann");
    EXPECT_TRUE(r.logic.Submit());
    r.Fill({""}, "", "");
    EXPECT_FALSE(r.logic.Submit());
    EXPECT_EQ(r.opened.size(), 1u);
    EXPECT_TRUE(r.messages.empty());
}

TEST(EmailLogic, TheFormOffersTheSiteInItsMessage) {
    EXPECT_STREQ(mailer::kFormTitle, "Vexo Pobbleton Screen Saver");
    EXPECT_EQ(mailer::InvitationText(),
              "Here's something that might interest you. Download Vexo Pobbleton Screen Saver at "
              "www.vexosoftware.example and try your luck at 1 Million dollars of play-money with "
              "this addictive screen saver.");
}

}  // namespace
