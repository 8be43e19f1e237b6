// The recommendation form's view, driven through its controls: their places, captions and tab
// order, a failed check that keeps the form open, and a submission that opens the address with
// every typed value intact and closes the form. The rules themselves are tested on the logic
// (email_logic_test.cpp).
#include "mailer/qt/email_form.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <vector>

#include "tests/support/form_layout.h"
#include "views/twips_layout.h"

namespace {

// Same fixture as for FrmEmail, with the view's widgets named friends, own_address and first_name.
// Callbacks record into messages and opened, and the opener returns true. The form is built in the
// constructor body and shown, so isVisible tells a submission from a failure.
struct Form {
    Form() {
        form = std::make_unique<mailer::EmailForm>(
            [this](const QString& text) { messages.push_back(text.toStdString()); },
            [this](const QString& address) {
                opened.push_back(address.toStdString());
                return true;
            });
        form->show();
    }
    // Rows past the end of friends get empty text, so each Fill sets all five rows.
    void Fill(std::vector<QString> friends, const QString& own, const QString& first) {
        for (int i = 0; i < 5; ++i) {
            form->friends[i]->setText(i < static_cast<int>(friends.size()) ? friends[i] : "");
        }
        form->own_address->setText(own);
        form->first_name->setText(first);
    }
    std::unique_ptr<mailer::EmailForm> form;
    std::vector<std::string> messages;
    std::vector<std::string> opened;
};

// The next widget that the Tab key moves to.
QWidget* NextTabStop(QWidget* widget) {
    QWidget* next = widget->nextInFocusChain();
    // The loop stops on returning to the start widget, so a focus chain without another Tab stop
    // cannot spin forever.
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    return next;
}

TEST(EmailForm, ShowsItsTitleMessageAndPlace) {
    Form f;
    EXPECT_EQ(f.form->windowTitle(), "Vexo Pobbleton Screen Saver");
    EXPECT_EQ(f.form->subject->text(), "Vexo Pobbleton Screen Saver");
    EXPECT_EQ(f.form->message->toPlainText(),
              "Here's something that might interest you. Download Vexo Pobbleton Screen Saver at "
              "www.vexosoftware.example and try your luck at 1 Million dollars of play-money with "
              "this addictive screen saver.");
    // 6000 / 15 = 400 and 7095 / 15 = 473: fifteen twips to a pixel, the rate
    // EveryControlStandsAtItsPlace also uses.
    EXPECT_EQ(f.form->width(), 400);   // 6000 twips
    EXPECT_EQ(f.form->height(), 473);  // 7095 twips
    EXPECT_EQ(f.form->friends[0]->maxLength(), 50);
    EXPECT_EQ(f.form->own_address->maxLength(), 50);
    EXPECT_EQ(f.form->submit->geometry(), QRect(312, 432, 73, 25));
    // Tab order: the friends first, then first name, subject, message, own address, Submit.
    std::vector<QWidget*> order = {f.form->friends[0]};
    // Ten steps give eleven widgets, the last being close_button after submit.
    for (int i = 0; i < 10; ++i) {
        order.push_back(NextTabStop(order.back()));
    }
    EXPECT_EQ(order,
              (std::vector<QWidget*>{f.form->friends[0], f.form->friends[1], f.form->friends[2],
                                     f.form->friends[3], f.form->friends[4], f.form->first_name,
                                     f.form->subject, f.form->message, f.form->own_address,
                                     f.form->submit, f.form->close_button}));
}

// Clicks submit, so its connection to the handler is under test too. One address failure, one name
// failure and one success are enough here.
TEST(EmailForm, SubmitTellsTheFirstFailureOrOpensTheAddressAndCloses) {
    struct Case {
        const char* what;
        std::vector<QString> friends;
        QString own, first;
        const char* message;  // nullptr: submitted
    };
    const Case cases[] = {
        {"own address without @",
         {"a@b.c"},
         "me.x.y",
         "Ann",
         "Your e-mail does not contain a '@' in the e-mail address."},
        {"first name missing after good addresses",
         {"a@b.c"},
         "me@x.y",
         "  ",
         "You forgot to enter your first name."},
        {"all good", {"a@b.c"}, "me@x.y", "Ann", nullptr},
    };
    for (const Case& c : cases) {
        Form f;
        f.Fill(c.friends, c.own, c.first);
        f.form->submit->click();
        if (c.message == nullptr) {
            EXPECT_TRUE(f.messages.empty()) << c.what;
            EXPECT_EQ(f.opened.size(), 1u) << c.what;
            EXPECT_FALSE(f.form->isVisible()) << c.what;
        } else {
            EXPECT_EQ(f.messages, std::vector<std::string>{c.message}) << c.what;
            EXPECT_TRUE(f.opened.empty()) << c.what;
            EXPECT_TRUE(f.form->isVisible()) << c.what;
            // A failure writes nothing back: the own address box keeps the typed text.
            EXPECT_EQ(f.form->own_address->text(), c.own) << c.what << ": the input stays";
        }
    }
}

TEST(EmailForm, ASubmissionSendsTheTrimmedValuesAndShowsThem) {
    Form f;
    f.Fill({"  ann@x.org ", "   ", " cat@w.io"}, "  me@z.com  ", "  Mary Ann  ");
    f.form->submit->click();
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0],
              "http://www.vexosoftware.example/emsoftware.php?s=23&te=ann@x.org,,cat@w.io,,"
              "&fe=me@z.com&n=Mary%20Ann");
    EXPECT_EQ(f.form->own_address->text(), "me@z.com");
    EXPECT_EQ(f.form->first_name->text(), "Mary Ann");
    EXPECT_EQ(f.form->friends[0]->text(), "  ann@x.org ") << "the friend rows stay as typed";
}

// The query items of an opened address, each fully decoded as the web site reads it; the friend
// list is split at its commas before its items are decoded.
struct Submitted {
    explicit Submitted(const std::string& address) {
        const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
        valid = url.isValid();
        const QUrlQuery query(url);
        // FullyEncoded keeps each value as it stands in the address. Decoding it here by hand,
        // from its UTF-8 bytes, shows what a reader that splits first and decodes after would see.
        for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
            keys.push_back(key);
            const QString decoded = QUrl::fromPercentEncoding(value.toUtf8());
            if (key == "te") {
                for (const QString& item : value.split(',')) {
                    friends.push_back(QUrl::fromPercentEncoding(item.toUtf8()));
                }
            } else if (key == "fe") {
                own = decoded;
            } else if (key == "n") {
                first = decoded;
            }
        }
        // The same values through the query's own full decoding.
        own_fully_decoded = query.queryItemValue("fe", QUrl::FullyDecoded);
        first_fully_decoded = query.queryItemValue("n", QUrl::FullyDecoded);
    }
    bool valid = false;
    QStringList keys, friends;
    QString own, first, own_fully_decoded, first_fully_decoded;
};

TEST(EmailForm, EveryTypedValueIsParsedBackExactly) {
    // None of these values starts or ends with a blank, so trimming leaves each one as typed and
    // the decoded text must equal it exactly. "a%41%2" checks that a typed % is escaped rather
    // than read as an escape. The last entries reach past ASCII, one to a character that QString
    // holds as a surrogate pair.
    const QString values[] = {
        "a&n=x", "a=b", "a#b",      "a?b",      "a%b",          "a%41%2",     "a+b",          "a b",
        "a\nb",  "a,b", "a;b/c\\d", "Zo\u00eb", "\u540d\u524d", "\U0001F600", "x'\"<>[]{}|^`"};
    for (const QString& value : values) {
        Form f;
        const QString friend_address = value + "@x.org";
        // Both addresses keep an '@' and a '.' whatever the value, so the checks pass and every
        // value reaches the address.
        const QString own_address = "me." + value + "@z.com";
        f.Fill({friend_address, "", "b@y.net"}, own_address, value);
        // Checked before clicking, so a box that altered the text fails here rather than in the
        // decoding checks.
        ASSERT_EQ(f.form->first_name->text(), value) << "the box keeps what was typed";
        f.form->submit->click();
        ASSERT_EQ(f.opened.size(), 1u) << value.toStdString();
        const Submitted got(f.opened[0]);
        EXPECT_TRUE(got.valid) << f.opened[0];
        EXPECT_EQ(got.keys, (QStringList{"s", "te", "fe", "n"})) << f.opened[0];
        EXPECT_EQ(got.friends, (QStringList{friend_address, "", "b@y.net", "", ""})) << f.opened[0];
        EXPECT_EQ(got.own, own_address) << f.opened[0];
        EXPECT_EQ(got.first, value) << f.opened[0];
        EXPECT_EQ(got.own_fully_decoded, own_address) << f.opened[0];
        EXPECT_EQ(got.first_fully_decoded, value) << f.opened[0];
    }
}

TEST(EmailForm, EveryControlStandsAtItsPlace) {
    Form f;
    EXPECT_EQ(f.form->size(), QSize(6000 / 15, 7095 / 15));
    // Each entry names a control, the control it sits in ("" for the form itself), and its left,
    // top, width and height in twips. For example, submit's 4680, 6480, 1095 and 375 divided by 15
    // give the QRect(312, 432, 73, 25) checked earlier. The friend boxes stand 360 twips, 24
    // pixels, apart inside entry_frame.
    testing_support::ExpectControlsInPlace(
        *f.form, {
                     {"thanks", "", 240, 120, 5505, 780},
                     {"entry_frame", "", 240, 960, 5535, 5415},
                     {"friends_heading", "entry_frame", 240, 240, 2535, 255},
                     {"friend_1_label", "entry_frame", 240, 630, 735, 255},
                     {"friend_2_label", "entry_frame", 240, 1000, 735, 255},
                     {"friend_3_label", "entry_frame", 240, 1365, 855, 255},
                     {"friend_4_label", "entry_frame", 240, 1725, 855, 255},
                     {"friend_5_label", "entry_frame", 240, 2085, 855, 255},
                     {"friend_1", "entry_frame", 1080, 600, 2415, 285},
                     {"friend_2", "entry_frame", 1080, 960, 2415, 285},
                     {"friend_3", "entry_frame", 1080, 1320, 2415, 285},
                     {"friend_4", "entry_frame", 1080, 1680, 2415, 285},
                     {"friend_5", "entry_frame", 1080, 2040, 2415, 285},
                     {"picture", "entry_frame", 3840, 720, 1350, 1245},
                     {"message_heading", "entry_frame", 240, 2520, 1935, 255},
                     {"first_name_label", "entry_frame", 240, 2895, 855, 255},
                     {"first_name", "entry_frame", 1200, 2880, 3975, 285},
                     {"subject_label", "entry_frame", 240, 3270, 735, 255},
                     {"subject", "entry_frame", 1200, 3240, 3975, 285},
                     {"message_label", "entry_frame", 240, 3600, 855, 255},
                     {"message", "entry_frame", 1200, 3600, 3975, 1245},
                     {"own_address_label", "entry_frame", 240, 4950, 855, 255},
                     {"own_address", "entry_frame", 1200, 4920, 3975, 285},
                     {"submit", "", 4680, 6480, 1095, 375},
                     {"close", "", 240, 6480, 1335, 375},
                     {"submit_note", "", 1800, 6480, 2775, 495},
                 });
}

// Checks, with the view's font family, that each label's text and each button or frame caption
// fits its control.
TEST(EmailForm, EveryCaptionShowsItsWholeText) {
    Form f;
    testing_support::ExpectLabelsShowTheirWholeText(*f.form, views::kFormFontFamily, 2);
    testing_support::ExpectButtonAndFrameCaptionsFit(*f.form, 2);
}

// Clicking close hides the form and opens nothing, though every field would pass the checks.
TEST(EmailForm, CloseEndsWithoutSubmitting) {
    Form f;
    f.Fill({"a@b.c"}, "me@x.y", "Ann");
    f.form->close_button->click();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.opened.empty());
}

}  // namespace
