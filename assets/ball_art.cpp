// The numbered balls, the three digit fonts and the prize animations.
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

#include "assets/art.h"
#include "assets/exact_math.h"
#include "assets/layout.h"
#include "assets/paint.h"

namespace assets {

namespace {

// One colour per group of ten: neighbours across a ten differ in colour; within a ten, odd
// numbers carry a white band and even ones are solid, so neighbours always look different.
QColor BallColour(int number) {
    static const std::array<QColor, 6> kColours = {
        QColor(0xF2, 0xB8, 0x10),  // 1-9
        QColor(0x24, 0x62, 0xD6),  // 10-19
        QColor(0xD8, 0x26, 0x32),  // 20-29
        QColor(0x1E, 0x9A, 0x4A),  // 30-39
        QColor(0x86, 0x3A, 0xCC),  // 40-49
        QColor(0xEE, 0x6E, 0x12),  // 50-59
    };
    return kColours[static_cast<size_t>(std::min(number / 10, 5))];
}

// A 5 x 9 pixel font for the small digits: crisp at 7 x 11 where a scaled outline would blur.
constexpr std::array<std::array<const char*, 9>, 10> kSmallGlyphs = {{
    {".###.", "##.##", "#...#", "#...#", "#...#", "#...#", "#...#", "##.##", ".###."},
    {"..##.", ".###.", "##.#.", "...#.", "...#.", "...#.", "...#.", "...#.", "#####"},
    {".###.", "##.##", "....#", "...##", "..##.", ".##..", "##...", "#....", "#####"},
    {".###.", "##.##", "....#", "...##", "..##.", "...##", "....#", "##.##", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."},
    {"#####", "#....", "#....", "####.", "...##", "....#", "....#", "##.##", ".###."},
    {".###.", "##...", "#....", "####.", "##.##", "#...#", "#...#", "##.##", ".###."},
    {"#####", "....#", "...##", "...#.", "..##.", "..#..", ".##..", ".#...", ".#..."},
    {".###.", "##.##", "#...#", "##.##", ".###.", "##.##", "#...#", "##.##", ".###."},
    {".###.", "##.##", "#...#", "#...#", "##.##", ".####", "....#", "...##", ".###."},
}};

// A row of ten digit cells drawn with an outline font: a dim "8" behind each digit, like an
// unlit display segment, then the lit digit.
QImage DigitRow(int cell_w, int cell_h, QColor window, QColor ink, const QFont& font) {
    QImage canvas = ScaledImage(10 * cell_w, cell_h, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(window);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    const QColor ghost((window.red() * 3 + ink.red()) / 4, (window.green() * 3 + ink.green()) / 4,
                       (window.blue() * 3 + ink.blue()) / 4, 90);
    for (int d = 0; d < 10; ++d) {
        const QRectF cell(d * cell_w, 0, cell_w, cell_h);
        p.setPen(ghost);
        p.drawText(cell, Qt::AlignCenter, "8");
        p.setPen(ink);
        p.drawText(cell, Qt::AlignCenter, QString::number(d));
    }
    p.end();
    return canvas;
}

}  // namespace

QColor BallEdge() {
    return QColor(0x12, 0x1A, 0x3A);
}

QImage Ball(int number) {
    // Drawn four times larger and scaled down, for smooth edges and a crisp number.
    constexpr int kScale = 4;
    constexpr double S = kBall * kScale;
    QImage big = NewCanvas(static_cast<int>(S), static_cast<int>(S));
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor base = BallColour(number);
    const QPointF centre(S / 2, S / 2);
    const double radius = S / 2 - 1;

    QPainterPath sphere;
    sphere.addEllipse(centre, radius, radius);
    QRadialGradient shade(QPointF(S * 0.36, S * 0.30), S * 0.78);
    shade.setColorAt(0.0, base.lighter(160));
    shade.setColorAt(0.45, base);
    shade.setColorAt(1.0, base.darker(260));
    p.fillPath(sphere, shade);
    if (number % 2 == 1) {
        // The white band of odd numbers, shaded like the sphere.
        p.save();
        p.setClipPath(sphere);
        QRadialGradient band(QPointF(S * 0.36, S * 0.30), S * 0.78);
        band.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
        band.setColorAt(0.5, QColor(0xEE, 0xEE, 0xF2));
        band.setColorAt(1.0, QColor(0x80, 0x80, 0x90));
        p.fillRect(QRectF(0, S * 0.27, S, S * 0.46), band);
        p.restore();
    }
    // The number on a white disc.
    const double disc = S * 0.30;
    p.setPen(QPen(QColor(0, 0, 0, 60), 3));
    p.setBrush(QColor(0xFF, 0xFD, 0xF6));
    p.drawEllipse(centre, disc, disc);
    QFont font = SansBold(number < 10 ? 64 : 54);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -4);
    p.setFont(font);
    p.setPen(QColor(0x1E, 0x16, 0x2C));
    p.drawText(QRectF(0, 2, S, S), Qt::AlignCenter, QString::number(number));
    // The shine.
    QRadialGradient shine(QPointF(S * 0.30, S * 0.22), S * 0.16);
    shine.setColorAt(0, QColor(255, 255, 255, 220));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(QPointF(S * 0.30, S * 0.22), S * 0.16, S * 0.11);
    p.end();
    // Down by four on each axis at every art scale.
    const int s = ArtScale();
    QImage ball = big.scaled(kBall * s, kBall * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ball.setDevicePixelRatio(s);
    return ball;
}

QImage MoneyDigits() {
    return DigitRow(kMoneyDigitW, kMoneyDigitH, colour::kPotWindow, colour::kPotDigit,
                    MonoBold(26));
}

QImage CounterDigits() {
    return DigitRow(kCounterDigitW, kCounterDigitH, colour::kCounterWindow, colour::kCounterDigit,
                    MonoBold(19));
}

QImage SmallDigits() {
    QImage canvas =
        ScaledImage(10 * kSmallDigitW, kSmallDigitH, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(colour::kPanel);
    // Each dot of the font is a square of art-scale pixels: crisp at every scale.
    const int s = ArtScale();
    for (int d = 0; d < 10; ++d) {
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 5; ++column) {
                if (kSmallGlyphs[static_cast<size_t>(d)][static_cast<size_t>(row)][column] != '#') {
                    continue;
                }
                for (int j = 0; j < s * s; ++j) {
                    canvas.setPixelColor((d * kSmallDigitW + 1 + column) * s + j % s,
                                         (1 + row) * s + j / s, colour::kPanelInk);
                }
            }
        }
    }
    return canvas;
}

QImage Prize(int index) {
    static const char* const kTexts[] = {"$1", "$5", "$50", "$2,000", "$100K", "$1 MIL"};
    static const QColor kNotes[] = {QColor(0x4E, 0xA8, 0x5C), QColor(0x3C, 0x8E, 0xC8),
                                    QColor(0x9A, 0x5A, 0xD0), QColor(0xE0, 0x8A, 0x1C),
                                    QColor(0xD8, 0x30, 0x48), QColor(0xF2, 0xC0, 0x20)};
    QImage canvas = NewCanvas(kPrizeW * kPrizeFrames, kPrizeH);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString text = kTexts[index];
    const QColor note = kNotes[index];
    // The last cell stays empty: the game stops the animation on it and never erases it, so
    // whatever it showed would stay on the screen.
    for (int frame = 0; frame < kPrizeFrames - 1; ++frame) {
        // The note turns about its upright axis once over the twenty frames.
        const double turn = exact::Cos(2 * M_PI * frame / kPrizeFrames);
        const double width = std::max(0.12, std::fabs(turn)) * (kPrizeW - 4);
        const QRectF r(frame * kPrizeW + (kPrizeW - width) / 2, 3, width, kPrizeH - 6);
        const bool front = turn >= 0;
        QLinearGradient body(r.topLeft(), r.bottomLeft());
        body.setColorAt(0, front ? note.lighter(140) : note.darker(110));
        body.setColorAt(1, front ? note.darker(140) : note.darker(190));
        p.setPen(QPen(QColor(0xFF, 0xF6, 0xD8), 1.5));
        p.setBrush(body);
        p.drawRoundedRect(r, 5, 5);
        if (std::fabs(turn) > 0.55) {
            p.save();
            p.translate(r.center());
            p.scale(std::fabs(turn), 1.0);
            QFont font = SansBold(text.size() > 4 ? 12 : 15);
            p.setFont(font);
            p.setPen(QColor(0, 0, 0, 90));
            p.drawText(QRectF(-kPrizeW / 2.0 + 1, -kPrizeH / 2.0 + 1, kPrizeW, kPrizeH),
                       Qt::AlignCenter, text);
            p.setPen(QColor(0xFF, 0xFF, 0xF0));
            p.drawText(QRectF(-kPrizeW / 2.0, -kPrizeH / 2.0, kPrizeW, kPrizeH), Qt::AlignCenter,
                       text);
            p.restore();
        }
        // A sparkle that runs round the note.
        const double a = 2 * M_PI * frame / kPrizeFrames;
        QPointF spark(frame * kPrizeW + kPrizeW / 2.0 + exact::Cos(a) * (kPrizeW / 2.0 - 4),
                      kPrizeH / 2.0 + exact::Sin(a) * (kPrizeH / 2.0 - 3));
        QRadialGradient glow(spark, 4);
        glow.setColorAt(0, QColor(255, 255, 230, 255));
        glow.setColorAt(1, QColor(255, 255, 230, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(spark, 4, 4);
    }
    p.end();
    return canvas;
}

}  // namespace assets
