// The two forms' common ground: places given in twips (15 to a pixel), the small face the
// twips were measured for, plain labels, text boxes and buttons at a place, and the form
// centred on the screen.
#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "views/twips.h"

namespace views {

inline QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// The forms' face, named rather than left to the desktop's default (often much wider), so that
// every caption fits its place on every machine; scripts/install-deps.sh installs it. The faces
// after it have the same widths and stand in where it is missing.
inline const QString kFormFontFamily = QStringLiteral("Liberation Sans");

// A sans-serif of 10 pixels: the 8-point face of the original layout.
inline QFont SmallFont(bool bold) {
    QFont font(kFormFontFamily);
    font.setFamilies({kFormFontFamily, QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    font.setBold(bold);
    return font;
}

// A label of plain text, wrapped and aligned to the top left, in the small face; `name` is the
// form's name for it.
inline QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect where,
                         bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(where);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SmallFont(bold));
    return label;
}

// A one-line text box in the plain face (a frame's bold face is not passed on to it), holding at
// most `max_length` characters (0: any number).
inline QLineEdit* MakeTextBox(QWidget* parent, const QString& name, QRect where,
                              int max_length = 0) {
    auto* text = new QLineEdit(parent);
    text->setObjectName(name);
    text->setGeometry(where);
    text->setFont(SmallFont(false));
    if (max_length > 0) {
        text->setMaxLength(max_length);
    }
    return text;
}

// A push button in the plain face.
inline QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                               QRect where) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(where);
    button->setFont(SmallFont(false));
    return button;
}

// Which part of the primary screen a form is centred on.
enum class ScreenArea {
    kWhole,  // the whole screen
    kWork,   // the part the desktop's panels leave free
};

// Moves `form` to the middle of the primary screen's `area`; without a screen it stays put.
inline void CentreOnScreen(QWidget& form, ScreenArea area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect place =
        area == ScreenArea::kWork ? screen->availableGeometry() : screen->geometry();
    form.move(place.x() + (place.width() - form.width()) / 2,
              place.y() + (place.height() - form.height()) / 2);
}

}  // namespace views
