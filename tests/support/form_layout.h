// Checks both forms' tests share: every control at its place, and every caption showing its whole
// text when laid out with its own font (and, for labels, wrapping).
#pragma once

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <vector>

namespace testing_support {

// A control by the form's name for it, in its container (empty: the form itself), placed in
// twips as the layout gives it (15 twips to a pixel).
struct ControlPlace {
    const char* name;
    const char* container;
    int left, top, width, height;
};

inline void ExpectControlsInPlace(const QWidget& form, const std::vector<ControlPlace>& table) {
    for (const ControlPlace& place : table) {
        const auto* control = form.findChild<const QWidget*>(place.name);
        ASSERT_NE(control, nullptr) << place.name;
        const QWidget* container = control->parentWidget();
        if (place.container[0] == '\0') {
            EXPECT_EQ(container, &form) << place.name;
        } else {
            EXPECT_EQ(container->objectName(), place.container) << place.name;
        }
        EXPECT_EQ(control->geometry(),
                  QRect(place.left / 15, place.top / 15, place.width / 15, place.height / 15))
            << place.name;
    }
}

// Each label's text, laid out as the label draws it but `margin` pixels narrower, needs at most
// the label's height less `margin` pixels: slightly wider glyphs elsewhere still fit. And each
// label uses the face `family`.
inline void ExpectLabelsShowTheirWholeText(const QWidget& form, const QString& family, int margin) {
    int labels = 0;
    for (const QLabel* label : form.findChildren<const QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;  // a picture
        }
        ++labels;
        const QString what = label->objectName() + ": " + label->text();
        EXPECT_EQ(QFontInfo(label->font()).family(), family) << what.toStdString();
        const QRect room = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) |
                          (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(room.x(), room.y(), room.width() - margin, 10000), flags,
                              label->text());
        EXPECT_LE(needed.height() + margin, room.height())
            << what.toStdString() << " needs " << needed.height() << " pixels";
        EXPECT_LE(needed.width() + margin, room.width())  // one word wider than the label
            << what.toStdString() << " needs " << needed.width() << " pixels";
    }
    EXPECT_GT(labels, 0);
}

// The one-line captions of buttons, check boxes and frames fit their width less `margin` pixels.
inline void ExpectButtonAndFrameCaptionsFit(const QWidget& form, int margin) {
    for (const QAbstractButton* button : form.findChildren<const QAbstractButton*>()) {
        if (button->text().isEmpty()) {
            continue;  // a picture
        }
        int needed = QFontMetrics(button->font()).horizontalAdvance(button->text());
        if (!button->icon().isNull()) {
            needed += button->iconSize().width() + 4;
        }
        if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            needed = button->sizeHint().width();  // the box, the gap and the caption
        }
        EXPECT_LE(needed + margin, button->width()) << button->objectName().toStdString();
    }
    for (const QGroupBox* frame : form.findChildren<const QGroupBox*>()) {
        EXPECT_LE(QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + margin,
                  frame->width())
            << frame->objectName().toStdString();
    }
}

}  // namespace testing_support
