// The two forms' common ground: places given in twips (15 to a pixel), the small face the
// twips were measured for, and plain labels at a place.
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>

namespace views {

constexpr int Px(int twips) {
    return twips / 15;
}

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

}  // namespace views
