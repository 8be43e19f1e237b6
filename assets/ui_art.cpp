// Pictures of the preview pane, the settings dialog and the mailer.
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include "assets/art.h"
#include "assets/layout.h"
#include "assets/paint.h"

namespace assets {

namespace {

const QColor kLinkInk(0x1A, 0x4F, 0xB8);

// Fills a closed triangle that points right with its tip at `tip`; its base stands `size` to the
// left and spans 1.4 times `size` in height, so a size of 6 gives a base 6 pixels back running
// from 4.2 above the tip to 4.2 below it.
void Arrow(QPainter& p, QPointF tip, double size, QColor colour) {
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(-size, -size * 0.7));
    arrow.lineTo(tip + QPointF(-size, size * 0.7));
    arrow.closeSubpath();
    p.fillPath(arrow, colour);
}

}  // namespace

QImage PreviewStill() {
    // The scene in small: wallpaper, the machine with balls in the drum and the tray.
    QImage still(kPreviewW, kPreviewH, QImage::Format_RGB32);
    QPainter p(&still);
    // The wallpaper is shrunk to a 48 x 48 tile and repeated; tiles that run past the right or
    // bottom edge are clipped by the painter.
    const QImage tile = Shrink(Wallpaper(), 48, 48);
    for (int y = 0; y < kPreviewH; y += tile.height()) {
        for (int x = 0; x < kPreviewW; x += tile.width()) {
            p.drawImage(x, y, tile);
        }
    }
    // A copy of the machine gets ten drum balls numbered 3, 8, 13 and so on up to 48, and four
    // tray balls numbered 7, 18, 29 and 40.
    QImage scene = Machine();
    {
        QPainter on(&scene);
        const int drum[][2] = {{250, 200}, {330, 170}, {200, 300}, {300, 290}, {380, 330},
                               {260, 380}, {340, 400}, {180, 230}, {400, 240}, {230, 260}};
        int number = 3;
        for (auto [x, y] : drum) {
            on.drawImage(x, y, Ball(number));
            number += 5;
        }
        for (int slot = 0; slot < 4; ++slot) {
            on.drawImage(kTrayX[slot], kTrayY[slot], Ball(7 + slot * 11));
        }
    }
    // This leaves a 4-pixel margin above and below. The width keeps the machine's proportions
    // through integer division, and the machine is centred across the pane.
    const int height = kPreviewH - 8;
    const int width = kMachineW * height / kMachineH;
    p.drawImage((kPreviewW - width) / 2, 4, Shrink(scene, width, height));
    p.end();
    return still;
}

QImage BallBoxes(bool struck) {
    QImage boxes(kBoxW * 59, kBoxH, QImage::Format_RGB32);
    boxes.fill(Qt::white);
    QPainter p(&boxes);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(SansBold(11));
    // Box n starts at (n - 1) * kBoxW in one strip of 59 boxes. Anti-aliasing is switched off
    // again on every pass because a struck box turns it on for its stroke, and the frame and text
    // must stay crisp.
    for (int n = 1; n <= 59; ++n) {
        const QRectF box((n - 1) * kBoxW, 0, kBoxW, kBoxH);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0xB8, 0xB0, 0xC8));
        p.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel because a one-pixel pen on drawRect covers width +
        // 1 pixels; without it the frame would spill into the next box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(QColor(0x22, 0x1A, 0x38));
        p.drawText(box, Qt::AlignCenter, QString::number(n));
        if (struck) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(QColor(0xD0, 0x18, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap));
            // The strike runs from bottom-left to top-right, inset 3 pixels from the sides and 2
            // from the top and bottom.
            p.drawLine(box.bottomLeft() + QPointF(3, -2), box.topRight() + QPointF(-3, 2));
        }
    }
    p.end();
    return boxes;
}

QImage Card() {
    QImage card(kCardW, kCardH, QImage::Format_RGB32);
    card.fill(Qt::white);
    QPainter p(&card);
    p.setPen(QColor(0x3A, 0x34, 0x48));
    p.drawRect(0, 0, kCardW - 1, kCardH - 1);
    p.end();
    return card;
}

// A link picture: one line or two of blue text and an arrow at the right.
QImage LinkPicture(int width, int height, const QStringList& lines, int pixel_size) {
    QImage link(width, height, QImage::Format_ARGB32_Premultiplied);
    link.fill(Qt::transparent);
    QPainter p(&link);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(SansBold(pixel_size));
    p.setPen(kLinkInk);
    // The height is split evenly between the lines. Each later line moves up half a pixel per
    // index, so two lines sit slightly closer together. The text stops 10 pixels short of the
    // right edge to leave room for the arrow.
    const double line_height = static_cast<double>(height) / lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        p.drawText(QRectF(0, i * (line_height - 0.5), width - 10, line_height),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    // The arrow's tip sits in the last column at mid-height, and its 6-pixel depth fits inside the
    // 10 pixels kept free.
    Arrow(p, QPointF(width - 1, height / 2.0), 6, kLinkInk);
    p.end();
    return link;
}

QImage WebsiteLink() {
    return LinkPicture(kWebsiteW, kWebsiteH, {"Visit our site"}, 10);
}

QImage FriendLink() {
    return LinkPicture(kFriendW, kFriendH, {"Recommend us", "to a friend"}, 8);
}

QImage CloseMark() {
    // A small row of three balls: the lottery's own "done".
    QImage mark(kCloseW, kCloseH, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < 3; ++i) {
        // The balls, numbered 7, 21 and 35, are scaled into 11-pixel squares placed 9.5 apart, so
        // each overlaps the next by 1.5 pixels; smooth transforms filter the scaling.
        p.drawImage(QRectF(i * 9.5, 0, 11, 11), Ball(7 + i * 14));
    }
    p.end();
    return mark;
}

QImage MailerPicture() {
    QImage picture(kMailerW, kMailerH, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A ball rising out of an open envelope.
    p.drawImage(QRectF(22, 2, 46, 46), Ball(23));
    const QRectF envelope(4, 34, 82, 46);
    QLinearGradient paper(0, envelope.top(), 0, envelope.bottom());
    paper.setColorAt(0, QColor(0xFF, 0xFB, 0xEE));
    paper.setColorAt(1, QColor(0xE8, 0xDF, 0xC6));
    p.setPen(QPen(QColor(0x8A, 0x7A, 0x5C), 1.5));
    p.setBrush(paper);
    p.drawRoundedRect(envelope, 4, 4);
    QPainterPath flap;
    flap.moveTo(envelope.topLeft());
    flap.lineTo(envelope.center() + QPointF(0, 6));
    flap.lineTo(envelope.topRight());
    p.drawPath(flap);
    // These two lines are the folds running from the bottom corners towards the middle, stopping 8
    // pixels to either side of the centre.
    p.drawLine(envelope.bottomLeft() + QPointF(2, -2), envelope.center() + QPointF(-8, 4));
    p.drawLine(envelope.bottomRight() + QPointF(-2, -2), envelope.center() + QPointF(8, 4));
    p.end();
    return picture;
}

}  // namespace assets
