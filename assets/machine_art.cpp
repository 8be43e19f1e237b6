// The wallpaper, the ball machine, the signs, the highlight, the banners and the corner logo.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "assets/art.h"
#include "assets/exact_math.h"
#include "assets/layout.h"
#include "assets/odds_text.h"
#include "assets/paint.h"

namespace assets {

namespace {

// Draws `draw` at the tile and at its eight neighbours, so that shapes crossing an edge come
// back on the other side and the tile repeats without seams.
template <typename Draw>
void Wrapped(QPainter& p, int size, Draw draw) {
    // Each of the nine passes shifts the painter by a whole tile. save() and restore() undo the
    // shift before the next pass, so the offsets do not add up. For example, the star drawn at (0,
    // 0) also lands at (128, 0), (0, 128) and (128, 128), so a quarter of it shows in every corner
    // of a 128 px tile.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            p.save();
            p.translate(dx * size, dy * size);
            draw();
            p.restore();
        }
    }
}

// Builds an eight-vertex outline whose vertices are 45 degrees apart and alternate between radius
// r and 0.28 r. The even vertices at 0, 90, 180 and 270 degrees are the four long points. With r =
// 7 the inner vertices sit 1.96 px from the centre.
void Star(QPainter& p, QPointF centre, double r, QColor colour) {
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        double angle = i * M_PI / 4;
        double radius = (i % 2 == 0) ? r : r * 0.28;
        QPointF at(centre.x() + radius * exact::Cos(angle),
                   centre.y() + radius * exact::Sin(angle));
        // The first vertex starts the path and the other seven extend it; closeSubpath then joins
        // the last vertex back to the first.
        i == 0 ? star.moveTo(at) : star.lineTo(at);
    }
    star.closeSubpath();
    p.fillPath(star, colour);
}

// A metal band: light at the top, dark at the bottom.
QLinearGradient Chrome(double top, double bottom) {
    // The gradient runs vertically between the given top and bottom. Callers pass the filled
    // shape's own extent, such as the neck's 48 and 92, so the full light-to-dark band spans that
    // shape.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, QColor(0xF4, 0xF7, 0xFC));
    g.setColorAt(0.45, colour::kChrome);
    g.setColorAt(1.0, colour::kChromeDark);
    return g;
}

// The same vertical scheme as Chrome, in cabinet colours, centred on the plain cabinet colour.
QLinearGradient CabinetPaint(double top, double bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, colour::kCabinet.lighter(125));
    g.setColorAt(0.5, colour::kCabinet);
    g.setColorAt(1.0, colour::kCabinetDark);
    return g;
}

// Draws an outline only; NoBrush keeps whatever was already painted inside the rectangle. The pen
// straddles the path, so callers inset the rectangle by half the pen width (1.5 for width 3) to
// keep the whole stroke inside their box.
void GoldFrame(QPainter& p, const QRectF& r, double radius, double width) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, colour::kGold.lighter(130));
    g.setColorAt(1, colour::kGoldDark);
    p.setPen(QPen(QBrush(g), width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

// Leaves the font and pen set on the painter. Callers that fill shapes afterwards first reset the
// pen to NoPen, or the shapes would get a text-coloured outline.
void Label(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor ink,
           int flags = Qt::AlignCenter) {
    p.setFont(font);
    p.setPen(ink);
    p.drawText(r, flags, text);
}

}  // namespace

QColor MachineEdge() {
    return QColor(0x24, 0x18, 0x40);
}

QImage Wallpaper() {
    // The tile is opaque RGB32 and is filled at once, so it needs no transparent canvas. Its pixel
    // size follows the art scale while the drawing below stays in 128-unit coordinates.
    QImage canvas = ScaledImage(kTile, kTile, QImage::Format_RGB32);
    canvas.fill(colour::kNight);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    Wrapped(p, kTile, [&] {
        // A soft lattice of diamonds.
        p.setPen(QPen(colour::kNightLight, 2));
        // These coordinates assume kTile is 128: the diamond's corners sit at the midpoints of the
        // tile's edges, so neighbouring tiles join into one lattice.
        p.drawLine(QPointF(0, 64), QPointF(64, 0));
        p.drawLine(QPointF(64, 0), QPointF(128, 64));
        p.drawLine(QPointF(128, 64), QPointF(64, 128));
        p.drawLine(QPointF(64, 128), QPointF(0, 64));
        // Faint coins and sparkles.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x2A, 0x70));
        p.drawEllipse(QPointF(64, 64), 9, 9);
        p.setBrush(QColor(0x46, 0x34, 0x86));
        p.drawEllipse(QPointF(64, 64), 5, 5);
        Star(p, QPointF(0, 0), 7, QColor(0xC9, 0xA2, 0x3C, 150));
        Star(p, QPointF(30, 98), 3.5, QColor(0xE8, 0xD9, 0xA8, 110));
        Star(p, QPointF(100, 30), 3, QColor(0xE8, 0xD9, 0xA8, 90));
    });
    return canvas;
}

QImage Machine() {
    // Parts are painted back to front and later parts cover earlier ones: pedestal, tray, neck,
    // drum, pot display, counter, then the number panel.
    QImage canvas = NewCanvas(kMachineW, kMachineH);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF drum(kDrumCX, kDrumCY);

    // Pedestal below the drum, holding the tray.
    QPainterPath base;
    // The outline is symmetric about x = 308, the drum's centre: 118 and 498, 86 and 530, and 68
    // and 548 each average 308. Its top edge at y = 470 lies under the drum, whose rim reaches y =
    // 296 + 223 = 519, so the drum drawn later hides that edge.
    base.moveTo(118, 470);
    base.lineTo(498, 470);
    base.quadTo(560, 560, 548, 604);
    base.quadTo(546, 616, 530, 616);
    base.lineTo(86, 616);
    base.quadTo(70, 616, 68, 604);
    base.quadTo(56, 560, 118, 470);
    p.fillPath(base, CabinetPaint(470, 616));
    p.setPen(QPen(colour::kGoldDark, 2));
    p.drawPath(base);

    // The tray: a groove through the six slots.
    QPainterPath groove;
    // The groove starts 8 px left of and 6 px above the first slot's centre, passes through every
    // slot centre (top-left + 19), and ends the same distance beyond the last slot. The extra ends
    // give it room past the outer balls.
    groove.moveTo(kTrayX[0] + kBall / 2.0 - 8, kTrayY[0] + kBall / 2.0 - 6);
    for (int i = 0; i < 6; ++i) {
        groove.lineTo(kTrayX[i] + kBall / 2.0, kTrayY[i] + kBall / 2.0);
    }
    groove.lineTo(kTrayX[5] + kBall / 2.0 + 8, kTrayY[5] + kBall / 2.0 - 6);
    p.setBrush(Qt::NoBrush);
    // The path is stroked twice: first 50 px wide in gold, then 44 px wide in near-black. This
    // leaves a gold lip of (50 - 44) / 2 = 3 px on each side of the dark channel.
    p.setPen(QPen(colour::kGoldDark, 50, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(groove);
    p.setPen(QPen(QColor(0x1A, 0x10, 0x28), 44, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(groove);
    for (int i = 0; i < 6; ++i) {
        // The gradient's centre lies 2 px below the cup's centre, which gives the recess a lower
        // inner light. The cup's radius of 21 is 2 px more than a ball's 19, so a thin dark ring
        // shows around a ball placed in the slot.
        QRadialGradient cup(kTrayX[i] + 19, kTrayY[i] + 22, 22);
        cup.setColorAt(0, QColor(0x3A, 0x2C, 0x55));
        cup.setColorAt(1, QColor(0x1A, 0x10, 0x28));
        p.setPen(Qt::NoPen);
        p.setBrush(cup);
        p.drawEllipse(QPointF(kTrayX[i] + 19, kTrayY[i] + 20), 21, 21);
    }

    // Neck between the pot display and the drum.
    QPainterPath neck;
    // A trapezoid centred on x = 308, 92 px wide at the top and 132 px at the bottom. The pot box
    // drawn later covers its top down to y = 53, and the drum's rim covers its bottom from y = 73.
    neck.moveTo(262, 48);
    neck.lineTo(354, 48);
    neck.lineTo(374, 92);
    neck.lineTo(242, 92);
    neck.closeSubpath();
    p.fillPath(neck, Chrome(48, 92));

    // The drum: a chrome rim around deep blue glass.
    QRadialGradient rim(drum, kDrumGlassR + 10);
    rim.setColorAt(0.90, colour::kChromeDark);
    rim.setColorAt(0.95, QColor(0xF4, 0xF7, 0xFC));
    rim.setColorAt(1.0, colour::kChromeDark);
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(drum, kDrumGlassR + 9, kDrumGlassR + 9);
    // Offsetting the centre up and left puts the bright spot in the upper left. The radius is
    // about 289, less than the 314 px to the far lower-right edge, so that corner takes the end
    // colour.
    QRadialGradient glass(QPointF(kDrumCX - 60, kDrumCY - 80), kDrumGlassR * 1.35);
    glass.setColorAt(0.0, QColor(0x4C, 0x86, 0xD0));
    glass.setColorAt(0.55, QColor(0x1E, 0x3C, 0x84));
    glass.setColorAt(1.0, QColor(0x0A, 0x14, 0x3A));
    p.setBrush(glass);
    p.drawEllipse(drum, kDrumGlassR, kDrumGlassR);
    // Reflections on the glass.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 10, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. This arc
    // runs from 100 to 160 degrees (upper left, radius 180); the next runs from 200 to 225 degrees
    // (lower left, radius 195).
    p.drawArc(QRectF(kDrumCX - 180, kDrumCY - 180, 360, 360), 100 * 16, 60 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(kDrumCX - 195, kDrumCY - 195, 390, 390), 200 * 16, 25 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 25), 2));
    p.drawEllipse(drum, 120, 120);
    // The hub in the middle.
    QRadialGradient hub(QPointF(kDrumCX - 6, kDrumCY - 6), 22);
    hub.setColorAt(0, QColor(0xF4, 0xF7, 0xFC));
    hub.setColorAt(1, colour::kChromeDark);
    p.setPen(Qt::NoPen);
    p.setBrush(hub);
    p.drawEllipse(drum, 16, 16);

    // The pot display at the top, its digits at y 15, x 223 ... 379.
    const QRectF pot_box(190, 3, 236, 50);
    p.setBrush(CabinetPaint(pot_box.top(), pot_box.bottom()));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(pot_box, 12, 12);
    GoldFrame(p, pot_box.adjusted(1.5, 1.5, -1.5, -1.5), 11, 3);
    // The window runs from the left edge of kMoneyX[6] to the right edge of kMoneyX[0], so index 6
    // must be the leftmost digit and index 0 the rightmost. With digits at 223 and 360 it covers x
    // 217 to 385, a 6 px margin beyond 223 ... 379.
    const QRectF pot_window(kMoneyX[6] - 6, kMoneyY - 5,
                            kMoneyX[0] + kMoneyDigitW - kMoneyX[6] + 12, kMoneyDigitH + 10);
    p.setBrush(colour::kPotWindow);
    p.drawRoundedRect(pot_window, 5, 5);
    // The "$" cell covers x 194 to 216, ending just before the window at 217.
    Label(p, QRectF(pot_box.left() + 4, kMoneyY - 2, 22, kMoneyDigitH + 4), "$", SansBold(22),
          colour::kGold);
    // Commas in the two wider gaps (after the millions and the thousands).
    p.setBrush(colour::kPotDigit);
    // The gaps start at the right edges of the millions digit (223 + 19 = 242) and the thousands
    // digit (290 + 19 = 309). Each comma's dot sits 4.5 px into its gap, 4 px above the digits'
    // bottom edge.
    for (int gap_left : {kMoneyX[6] + kMoneyDigitW, kMoneyX[3] + kMoneyDigitW}) {
        QPointF dot(gap_left + 4.5, kMoneyY + kMoneyDigitH - 4);
        p.drawEllipse(dot, 2.2, 2.2);
        QPainterPath tail;
        tail.moveTo(dot + QPointF(1.8, 0));
        tail.quadTo(dot + QPointF(1.5, 4), dot + QPointF(-1.5, 6));
        // The tail needs a pen, but the next comma's dot must not have an outline, so the pen is
        // cleared again after each tail.
        p.setPen(QPen(colour::kPotDigit, 1.6));
        p.drawPath(tail);
        p.setPen(Qt::NoPen);
    }

    // The games counter, its units digit at x 94, y 480.
    const int counter_left = kCounterUnitsX - 4 * kCounterDigitW;
    const QRectF counter_box(counter_left - 16, kCounterY - 26, 5 * kCounterDigitW + 32, 58);
    p.setBrush(CabinetPaint(counter_box.top(), counter_box.bottom()));
    p.drawRoundedRect(counter_box, 10, 10);
    GoldFrame(p, counter_box.adjusted(1.5, 1.5, -1.5, -1.5), 9, 3);
    // GoldFrame leaves a gold pen and no brush, so both are reset before the digit window is
    // filled.
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kCounterWindow);
    p.drawRoundedRect(
        QRectF(counter_left - 4, kCounterY - 4, 5 * kCounterDigitW + 8, kCounterDigitH + 8), 4, 4);
    Label(p, QRectF(counter_box.left(), counter_box.top() + 4, counter_box.width(), 14), "GAMES",
          SansBold(11), colour::kGold);

    // The panel of the player's numbers (y 478) and the lucky numbers (y 507).
    const QRectF panel(kPairX[0] - 14, kChosenY - 20, kPairX[5] + 2 * kSmallDigitW - kPairX[0] + 28,
                       kLuckyY + kSmallDigitH + 10 - (kChosenY - 20));
    // With pairs from 522 to 622 + 14, the panel runs from x 508 to 650. Its cabinet backing grows
    // 4 px outward to 504 ... 654, still inside the machine's 660 px width. The gold frame sits
    // 2.5 px outside the panel, between the backing and the panel fill.
    p.setBrush(CabinetPaint(panel.top(), panel.bottom()));
    p.drawRoundedRect(panel.adjusted(-4, -4, 4, 4), 10, 10);
    GoldFrame(p, panel.adjusted(-2.5, -2.5, 2.5, 2.5), 9, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::kPanel);
    p.drawRoundedRect(panel, 6, 6);
    const QFont tiny = SansBold(8);
    Label(p, QRectF(panel.left(), kChosenY - 13, panel.width(), 11), "YOUR NUMBERS", tiny,
          colour::kPanelLabel);
    Label(p, QRectF(panel.left(), kLuckyY - 15, panel.width(), 11), "LUCKY NUMBERS", tiny,
          colour::kPanelLabel);
    p.setBrush(colour::kPanelLabel);
    // Six pairs leave five gaps. Each dot sits 3 px past a pair's units digit, e.g. 522 + 14 + 3 =
    // 539, before the next pair at 542, and halfway down the 11 px digit height.
    for (int pair = 0; pair < 5; ++pair) {  // dots between the pairs
        double x = kPairX[pair] + 2 * kSmallDigitW + 3;
        p.drawEllipse(QPointF(x, kChosenY + 5.5), 1.2, 1.2);
        p.drawEllipse(QPointF(x, kLuckyY + 5.5), 1.2, 1.2);
    }
    // Painting is finished before the image is returned, so the caller never receives an image
    // that still has an active painter on it.
    p.end();
    return canvas;
}

// The ring's centre (24, 22) is also the centre of a ball drawn 5 px right of and 3 px below the
// highlight's corner. The gradient's stops fall at radii 16.8, 19.2, 22.1 and 24, so the ball
// (radius 19) hides the inner fade. The ellipse's vertical radius of 21.5 stops the ring above and
// below before the gold stop, so the ring is thinner there.
QImage Highlight() {
    QImage canvas = NewCanvas(kHighlightW, kHighlightH);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kHighlightW / 2.0, kHighlightH / 2.0);
    // A golden ring that shows around the ball drawn over it.
    QRadialGradient glow(centre, kHighlightW / 2.0);
    glow.setColorAt(0.70, QColor(0xFF, 0xE8, 0x70, 0));
    glow.setColorAt(0.80, QColor(0xFF, 0xF0, 0xA0, 255));
    glow.setColorAt(0.92, colour::kGold);
    glow.setColorAt(1.0, QColor(0xF7, 0xC5, 0x3B, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, kHighlightW / 2.0 - 0.5, kHighlightH / 2.0 - 0.5);
    p.end();
    return canvas;
}

// Returns both states side by side: the unlit cell at x 0 and the lit cell at x w. For the win
// sign that is 232 x 46.
QImage Sign(bool win) {
    const int w = win ? kWinW : kGameOverW;
    const int h = win ? kWinH : kGameOverH;
    QImage canvas = NewCanvas(2 * w, h);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString text = win ? "WINNER!" : "GAME OVER";
    for (int cell = 0; cell < 2; ++cell) {
        const bool lit = cell == 1;
        const QRectF r(cell * w + 1, 1, w - 2, h - 2);
        QLinearGradient body(0, 0, 0, h);
        if (win) {
            body.setColorAt(0, lit ? QColor(0xE8, 0x20, 0x40) : QColor(0x4A, 0x14, 0x22));
            body.setColorAt(1, lit ? QColor(0x90, 0x08, 0x20) : QColor(0x2A, 0x0A, 0x14));
        } else {
            body.setColorAt(0, lit ? QColor(0x30, 0x30, 0x40) : QColor(0x26, 0x24, 0x30));
            body.setColorAt(1, lit ? QColor(0x10, 0x10, 0x18) : QColor(0x14, 0x12, 0x1A));
        }
        p.setPen(QPen(lit ? colour::kGold : QColor(0x6A, 0x5A, 0x40), 2));
        p.setBrush(body);
        p.drawRoundedRect(r, 9, 9);
        // Marquee bulbs along the edge.
        const QColor bulb = lit ? QColor(0xFF, 0xF3, 0xB0) : QColor(0x5A, 0x52, 0x4A);
        p.setPen(Qt::NoPen);
        // Bulbs are spaced 10 px apart, starting 9 px inside the left edge and stopping within 5
        // px of the right. For the win sign's first cell, x runs 10, 20, ..., 100: ten bulbs on
        // the top row and ten on the bottom.
        for (double x = r.left() + 9; x < r.right() - 5; x += 10) {
            p.setBrush(bulb);
            p.drawEllipse(QPointF(x, r.top() + 5), 1.8, 1.8);
            p.drawEllipse(QPointF(x, r.bottom() - 5), 1.8, 1.8);
        }
        QColor ink = win ? (lit ? QColor(0xFF, 0xF0, 0x60) : QColor(0x7A, 0x4A, 0x50))
                         : (lit ? QColor(0xFF, 0x50, 0x50) : QColor(0x5A, 0x56, 0x66));
        QFont font = SansBold(win ? 17 : 15);
        // The text is drawn nine times, shifted by up to 1 px each way at alpha 70, before the
        // solid text goes on top. This spreads a faint halo around the lit letters.
        if (lit) {  // a soft glow behind the lit letters
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    Label(p, r.translated(dx, dy), text, font,
                          QColor(ink.red(), ink.green(), ink.blue(), 70));
                }
            }
        }
        Label(p, r, text, font, ink);
    }
    p.end();
    return canvas;
}

// The odds banner is blue with two lines of odds text; the other banner is gold with one line. The
// corner radius of 18 is almost half the 37 px rectangle's height, so the ends are nearly round.
QImage Banner(bool odds) {
    QImage canvas = NewCanvas(kBannerW, kBannerH);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(1.5, 1.5, kBannerW - 3, kBannerH - 3);
    QLinearGradient body(0, 0, 0, kBannerH);
    body.setColorAt(0, odds ? QColor(0x2A, 0x7A, 0xD8) : colour::kGold.lighter(115));
    body.setColorAt(1, odds ? QColor(0x12, 0x3E, 0x8A) : colour::kGoldDark);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(body);
    p.drawRoundedRect(r, kBannerH / 2.0 - 2, kBannerH / 2.0 - 2);
    auto shadowed = [&p](const QRectF& at, const QString& text, const QFont& font, QColor ink) {
        Label(p, at.translated(1, 1), text, font, QColor(0, 0, 0, 60));
        Label(p, at, text, font, ink);
    };
    if (odds) {
        const QColor white(0xFF, 0xFF, 0xFF);
        // The two lines share the banner's height: the first spans y 3.5 to 19.5 and the second
        // 18.5 to 36.5.
        shadowed(QRectF(r.left(), r.top() + 2, r.width(), 16), kOddsLines[0], SansBold(12), white);
        shadowed(QRectF(r.left(), r.top() + 17, r.width(), 18), kOddsLines[1], SansBold(15), white);
    } else {
        shadowed(r, "GRINDLE \u2022 the lottery that plays itself", SansBold(17),
                 QColor(0x4A, 0x10, 0x20));
    }
    p.end();
    return canvas;
}

QImage Logo() {
    QImage canvas = NewCanvas(kLogoW, kLogoH);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A small ball beside the word mark.
    const int s = ArtScale();
    // The ball is scaled to 40 px times the art scale and tagged with that device pixel ratio, so
    // drawImage places it at 40 x 40 logical units, matching the canvas at any scale.
    QImage ball = Ball(7).scaled(40 * s, 40 * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ball.setDevicePixelRatio(s);
    p.drawImage(QPointF(4, 6), ball);
    // The shadow is drawn 2 px right of and 2 px below the gold word mark, in translucent black,
    // before the gold text goes over it.
    Label(p, QRectF(50, 3, kLogoW - 52, 32), "Grindle", SansBold(28), QColor(0, 0, 0, 90),
          Qt::AlignLeft | Qt::AlignVCenter);
    Label(p, QRectF(48, 1, kLogoW - 52, 32), "Grindle", SansBold(28), colour::kGold,
          Qt::AlignLeft | Qt::AlignVCenter);
    Label(p, QRectF(50, 33, kLogoW - 52, 16), "PLAY-MONEY LOTTERY", SansBold(9),
          QColor(0xE8, 0xD9, 0xA8), Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return canvas;
}

}  // namespace assets
