// The recommendation form: the order of its checks and messages, and the address it opens.
#include "mailer/frm_email.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <vector>

namespace {

// Builds and shows an FrmEmail whose callbacks record into messages and opened; the opener returns
// true. The form is made in the constructor body, after every field is built, so the vectors the
// lambdas write into already exist. Showing it first lets a test read isVisible to tell a
// submission, which hides the form, from a failure, which leaves it up.
struct Form {
    Form() {
        form = std::make_unique<mailer::FrmEmail>(
            [this](const QString& text) { messages.push_back(text.toStdString()); },
            [this](const QString& address) {
                opened.push_back(address.toStdString());
                return true;
            });
        form->show();
    }
    // Types into the widgets directly, setting all five rows each time. Rows past the end of
    // friends get empty text, so a later Fill clears an earlier one.
    void Fill(std::vector<QString> friends, const QString& own, const QString& first) {
        for (int i = 0; i < 5; ++i) {
            form->TextFriend[i]->setText(i < static_cast<int>(friends.size()) ? friends[i] : "");
        }
        form->TextYourEmail->setText(own);
        form->TextFirstName->setText(first);
    }
    std::unique_ptr<mailer::FrmEmail> form;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

// The next widget that the Tab key moves to.
QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    // Skips widgets whose focus policy lacks Tab focus. Coming back round to the start ends the
    // walk, so a chain with no other tab stop returns the widget itself instead of looping.
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    return next;
}

TEST(FrmEmail, ShowsItsTitleMessageAndPlace) {
    Form f;
    EXPECT_EQ(f.form->windowTitle(), "Vexo Pobbleton Screen Saver");
    EXPECT_EQ(f.form->TextSubject->text(), "Vexo Pobbleton Screen Saver");
    EXPECT_EQ(f.form->TextMessage->toPlainText(),
              "Here's something that might interest you. Download Vexo Pobbleton Screen Saver at "
              "www.vexosoftware.example and try your luck at 1 Million dollars of play-money with "
              "this addictive screen saver.");
    // 400 pixels is 6000 twips at 15 twips per pixel; the height is 7095 / 15 = 473.
    EXPECT_EQ(f.form->width(), 400);   // 6000 twips
    EXPECT_EQ(f.form->height(), 473);  // 7095 twips
    EXPECT_EQ(f.form->TextFriend[0]->maxLength(), 50);
    EXPECT_EQ(f.form->TextYourEmail->maxLength(), 50);
    EXPECT_EQ(f.form->CommandSubmit->geometry(), QRect(312, 432, 73, 25));
    // Tab order: the friends first, then first name, subject, message, own address, Submit.
    std::vector<QWidget*> order = {f.form->TextFriend[0]};
    // Ten steps from the first friend row give eleven widgets, so the walk also shows the close
    // button, CommandNeverShow, taking the stop after Submit.
    for (int i = 0; i < 10; ++i) {
        order.push_back(NextTabStop(order.back()));
    }
    EXPECT_EQ(order, (std::vector<QWidget*>{
                         f.form->TextFriend[0], f.form->TextFriend[1], f.form->TextFriend[2],
                         f.form->TextFriend[3], f.form->TextFriend[4], f.form->TextFirstName,
                         f.form->TextSubject, f.form->TextMessage, f.form->TextYourEmail,
                         f.form->CommandSubmit, f.form->CommandNeverShow}));
}

// The logic's check order, seen through the form. A failure shows one message and leaves the form
// visible. A success opens one address and hides the form.
TEST(FrmEmail, ChecksInOrderAndShowsOnlyTheFirstFailure) {
    struct Case {
        const char* what;
        std::vector<QString> friends;
        QString own, first;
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
        {"all good", {"a@b.c"}, "me@x.y", "Ann", nullptr},
    };
    for (const Case& c : cases) {
        Form f;
        f.Fill(c.friends, c.own, c.first);
        // Calling the slot directly, not through CommandSubmit, tests the handler apart from the
        // button's connection.
        f.form->CommandSubmit_Click();
        if (c.message == nullptr) {
            EXPECT_TRUE(f.messages.empty()) << c.what;
            EXPECT_EQ(f.opened.size(), 1u) << c.what;
            EXPECT_FALSE(f.form->isVisible()) << c.what;
        } else {
            EXPECT_EQ(f.messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_TRUE(f.opened.empty()) << c.what;
            EXPECT_TRUE(f.form->isVisible()) << c.what;
        }
    }
}

// The addresses match the logic's cases. After submitting, the first-name box holds the trimmed
// name: QString::trimmed drops whitespace at both ends, so "  Carl  " shows as "Carl".
TEST(FrmEmail, TheAddressCarriesFiveFriendItemsAndTheTrimmedValues) {
    struct Case {
        const char* what;
        std::vector<QString> friends;
        QString own, first;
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
    };
    for (const Case& c : cases) {
        Form f;
        f.Fill(c.friends, c.own, c.first);
        f.form->CommandSubmit_Click();
        // ASSERT ends the test when no address opened, keeping opened[0] in range.
        ASSERT_EQ(f.opened.size(), 1u) << c.what;
        EXPECT_EQ(f.opened[0], c.address) << c.what;
        EXPECT_EQ(f.form->TextFirstName->text(), c.first.trimmed()) << c.what;
    }
}

// A success hides the form, and show puts it back on screen. A click with every field emptied then
// neither shows a message nor opens a second address, so the handler does nothing after one
// submission.
TEST(FrmEmail, ASecondSubmitAfterSuccessDoesNothing) {
    Form f;
    f.Fill({"a@b.c"}, "me@x.y", "Ann");
    f.form->CommandSubmit_Click();
    f.form->show();
    f.Fill({""}, "", "");
    f.form->CommandSubmit_Click();
    EXPECT_EQ(f.opened.size(), 1u);
    EXPECT_TRUE(f.messages.empty());
}

// click goes through the button's signal. The close button hides the form and opens nothing,
// though the fields would pass every check.
TEST(FrmEmail, CloseEndsWithoutSubmitting) {
    Form f;
    f.Fill({"a@b.c"}, "me@x.y", "Ann");
    f.form->CommandNeverShow->click();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.opened.empty());
}

}  // namespace
