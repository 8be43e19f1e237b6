// Writes the installation's pictures and sounds:
//   generate_assets --data DIR --ui DIR          the game's files, and the dialogs' pictures
//   generate_assets --ui-bmp DIR                 the dialogs' pictures as BMP (Windows views)
//   generate_assets --icon FILE.ico              the Windows programs' icon
//   generate_assets --contact-sheet FILE.png     every picture on one sheet, to look at
//   generate_assets --scene FILE.png             the assembled scene at 1920 x 1080, to look at
// The output is the same, byte for byte, at every run.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

#include "assets/art.h"
#include "assets/layout.h"
#include "assets/paint.h"

namespace assets {
namespace {

struct GamePicture {
    QString name;
    std::function<QImage()> make;
    int cells_across;
};

// Every picture file of the game's data folder: its name, how it is made and its grid.
std::vector<GamePicture> GamePictures() {
    std::vector<GamePicture> pictures = {
        {"fwbackground.bmp", [] { return Wallpaper(); }, 1},
        {"machine.bmp", [] { return Flatten(Machine(), MachineEdge()); }, 1},
        {"numbers.bmp", [] { return Opaque(CounterDigits()); }, 10},
        {"money.bmp", [] { return Opaque(MoneyDigits()); }, 10},
        {"pickedballs.bmp", [] { return Opaque(SmallDigits()); }, 10},
        {"highlight.bmp", [] { return Flatten(Highlight(), BallEdge()); }, 1},
        {"win.bmp", [] { return Flatten(Sign(true), MachineEdge()); }, 2},
        {"gameover.bmp", [] { return Flatten(Sign(false), MachineEdge()); }, 2},
        {"applogo.bmp", [] { return Flatten(Banner(false), MachineEdge()); }, 1},
        {"odds.bmp", [] { return Flatten(Banner(true), MachineEdge()); }, 1},
        {"logo.bmp", [] { return Flatten(Logo(), MachineEdge()); }, 1},
    };
    const char* const prizes[] = {"1dollar.bmp",     "5dollars.bmp",    "50dollars.bmp",
                                  "2000dollars.bmp", "100kdollars.bmp", "1mildollars.bmp"};
    for (int i = 0; i < 6; ++i) {
        pictures.push_back({prizes[i], [i] { return Flatten(Prize(i), MachineEdge()); }, 20});
    }
    for (int n = 1; n <= 59; ++n) {
        pictures.push_back(
            {QString::number(n) + ".bmp", [n] { return Flatten(Ball(n), BallEdge()); }, 1});
    }
    return pictures;
}

void WriteData(const QString& data, const QString& ui) {
    QDir().mkpath(ui);
    // Every game picture at each scale: the same shapes with two or three times the pixels.
    for (int scale = 1; scale <= game_layout::kLargestPictureScale; ++scale) {
        const QString folder = data + "/" + game_layout::kScaleFolders[scale];
        QDir().mkpath(folder);
        SetArtScale(scale);
        for (const GamePicture& picture : GamePictures()) {
            WriteBmp(picture.make(), folder + picture.name);
        }
    }
    SetArtScale(1);
    WriteWav(PickSound(), kSampleRate, data + "/pickedball.wav");
    WriteWav(WinSound(), kSampleRate, data + "/won.wav");
    WritePng(PreviewStill(), ui + "/preview.png");
    WritePng(BallBoxes(false), ui + "/boxes.png");
    WritePng(BallBoxes(true), ui + "/boxes_struck.png");
    WritePng(Card(), ui + "/card.png");
    WritePng(WebsiteLink(), ui + "/website.png");
    WritePng(FriendLink(), ui + "/friend.png");
    WritePng(CloseMark(), ui + "/close.png");
    WritePng(MailerPicture(), ui + "/mailer.png");
}

// The dialogs' pictures as Windows bitmaps, for the Windows views, which read them with the
// platform's own BMP reader. A bitmap holds no transparency: the see-through parts are laid on
// the face of Windows' buttons and dialogs (240, 240, 240), as the views show them.
void WriteUiBitmaps(const QString& ui) {
    QDir().mkpath(ui);
    auto write = [&](const QImage& picture, const QString& name) {
        QImage laid(picture.size(), QImage::Format_RGB32);
        laid.fill(QColor(240, 240, 240));
        QPainter painter(&laid);
        painter.drawImage(0, 0, picture);
        painter.end();
        WriteBmp(laid, ui + "/" + name);
    };
    write(PreviewStill(), "preview.bmp");
    write(BallBoxes(false), "boxes.bmp");
    write(BallBoxes(true), "boxes_struck.bmp");
    write(Card(), "card.bmp");
    write(WebsiteLink(), "website.bmp");
    write(FriendLink(), "friend.bmp");
    write(CloseMark(), "close.bmp");
    write(MailerPicture(), "mailer.bmp");
}

// The programs' icon on Windows: ball 7, as the logo shows it, at 16, 32 and 48 pixels, each
// stored as PNG in the icon file (which every Windows since Vista reads).
void WriteIcon(const QString& path) {
    const QImage ball = Ball(7).convertToFormat(QImage::Format_ARGB32);
    QByteArray directory, images;
    const int sizes[] = {16, 32, 48};
    const int count = static_cast<int>(std::size(sizes));
    auto put16 = [](QByteArray& out, int value) {
        out.append(static_cast<char>(value & 0xFF)).append(static_cast<char>((value >> 8) & 0xFF));
    };
    auto put32 = [&](QByteArray& out, int value) {
        put16(out, value & 0xFFFF);
        put16(out, (value >> 16) & 0xFFFF);
    };
    put16(directory, 0);
    put16(directory, 1);  // an icon
    put16(directory, count);
    int offset = 6 + 16 * count;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ball.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "PNG");
        directory.append(static_cast<char>(size)).append(static_cast<char>(size));
        directory.append('\0').append('\0');  // no palette, reserved
        put16(directory, 1);                  // planes
        put16(directory, 32);                 // bits per pixel
        put32(directory, static_cast<int>(png.size()));
        put32(directory, offset);
        offset += static_cast<int>(png.size());
        images.append(png);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(directory + images) < 0) {
        std::fprintf(stderr, "generate_assets: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Draws one cell of a game picture the way the game does: pure green stays transparent.
void DrawCell(QImage& scene, const QImage& picture, int cells_across, int cell, int x, int y) {
    const int w = picture.width() / cells_across;
    const int h = picture.height();
    const int sx = (cell - 1) * w;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            QRgb p = picture.pixel(sx + i, j);
            if ((p | 0xFF000000) != kTransparent && x + i >= 0 && x + i < scene.width() &&
                y + j >= 0 && y + j < scene.height()) {
                scene.setPixel(x + i, y + j, p);
            }
        }
    }
}

void WriteScene(const QString& path) {
    constexpr int SW = 1920, SH = 1080;
    QImage scene(SW, SH, QImage::Format_RGB32);
    const QImage tile = Wallpaper();
    for (int y = 0; y < SH; y += tile.height()) {
        for (int x = 0; x < SW; x += tile.width()) {
            DrawCell(scene, tile, 1, 1, x, y);
        }
    }
    const int MX = (SW - kMachineW) / 2, MY = (SH - kMachineH) / 2;
    DrawCell(scene, Flatten(Machine(), MachineEdge()), 1, 1, MX, MY);
    // Balls in the drum, and six drawn balls in the tray with two matches highlighted.
    const int drum[][3] = {{3, 250, 200},  {8, 330, 170},  {13, 200, 300}, {18, 300, 290},
                           {21, 380, 330}, {24, 260, 380}, {2, 340, 400},  {11, 180, 230},
                           {16, 400, 240}, {25, 230, 160}, {5, 150, 350},  {9, 420, 420}};
    for (auto [n, x, y] : drum) {
        DrawCell(scene, Flatten(Ball(n), BallEdge()), 1, 1, MX + x, MY + y);
    }
    const int drawn[] = {7, 33, 19, 52, 45, 28};
    const QImage highlight = Flatten(Highlight(), BallEdge());
    for (int slot : {0, 4}) {
        DrawCell(scene, highlight, 1, 1, MX + kTrayX[slot] - 5, MY + kTrayY[slot] - 3);
    }
    for (int slot = 0; slot < 6; ++slot) {
        DrawCell(scene, Flatten(Ball(drawn[slot]), BallEdge()), 1, 1, MX + kTrayX[slot],
                 MY + kTrayY[slot]);
    }
    // The displays: pot 1,234,567 with leading zeros, 4,321 games, the numbers.
    const QImage money = Opaque(MoneyDigits());
    const char* pot = "1234567";
    for (int i = 0; i < 7; ++i) {
        DrawCell(scene, money, 10, pot[6 - i] - '0' + 1, MX + kMoneyX[i], MY + kMoneyY);
    }
    const QImage counter = Opaque(CounterDigits());
    const char* games = "4321";
    for (int i = 0; i < 4; ++i) {
        DrawCell(scene, counter, 10, games[3 - i] - '0' + 1,
                 MX + kCounterUnitsX - i * kCounterDigitW, MY + kCounterY);
    }
    const QImage small = Opaque(SmallDigits());
    const char* chosen = "071219284552";
    const char* lucky = "523319454228";
    for (int i = 0; i < 12; ++i) {
        const int x = MX + kPairX[i / 2] + (i % 2) * kSmallDigitW;
        DrawCell(scene, small, 10, chosen[i] - '0' + 1, x, MY + kChosenY);
        DrawCell(scene, small, 10, lucky[i] - '0' + 1, x, MY + kLuckyY);
    }
    DrawCell(scene, Flatten(Sign(true), MachineEdge()), 2, 2, MX + kWinX, MY + kSignY);
    DrawCell(scene, Flatten(Sign(false), MachineEdge()), 2, 1, MX + kGameOverRight - kGameOverW,
             MY + kSignY);
    const QImage prize = Flatten(Prize(3), MachineEdge());
    DrawCell(scene, prize, 20, 4, MX + 437 + 40, MY + 17);
    DrawCell(scene, prize, 20, 4, MX + 175 - kPrizeW - 40, MY + 17);
    DrawCell(scene, Flatten(Banner(false), MachineEdge()), 1, 1, 0, 5);
    DrawCell(scene, Flatten(Banner(true), MachineEdge()), 1, 1, SW - kBannerW, 5);
    DrawCell(scene, Flatten(Logo(), MachineEdge()), 1, 1, SW - kLogoW, SH - kLogoH);
    WritePng(scene, path);
}

void WriteContactSheet(const QString& path) {
    std::vector<std::pair<QString, QImage>> items;
    for (const GamePicture& picture : GamePictures()) {
        items.push_back({picture.name, picture.make()});
    }
    items.push_back({"preview", PreviewStill()});
    items.push_back({"boxes", BallBoxes(false).copy(0, 0, 22 * 12, 16)});
    items.push_back({"boxes struck", BallBoxes(true).copy(0, 0, 22 * 12, 16)});
    items.push_back({"card", Card()});
    items.push_back({"website", WebsiteLink()});
    items.push_back({"friend", FriendLink()});
    items.push_back({"close", CloseMark()});
    items.push_back({"mailer", MailerPicture()});

    constexpr int kWidth = 1400;
    QImage sheet(kWidth, 2200, QImage::Format_RGB32);
    sheet.fill(QColor(0x60, 0x60, 0x68));
    QPainter p(&sheet);
    p.setFont(Sans(11));
    int x = 10, y = 10, row_height = 0;
    for (auto& [name, image] : items) {
        // Large pictures at full size, wide strips shortened to fit.
        QImage shown =
            image.width() > kWidth - 20 ? image.copy(0, 0, kWidth - 20, image.height()) : image;
        if (x + shown.width() > kWidth - 10) {
            x = 10;
            y += row_height + 22;
            row_height = 0;
        }
        p.setPen(Qt::white);
        p.drawText(x, y + 11, name);
        p.drawImage(x, y + 15, shown);
        x += std::max(shown.width(), 70) + 12;
        row_height = std::max(row_height, shown.height() + 4);
    }
    p.end();
    WritePng(sheet.copy(0, 0, kWidth, std::min(2200, y + row_height + 30)), path);
}

}  // namespace
}  // namespace assets

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments();
    auto value = [&](const QString& option) {
        int at = static_cast<int>(args.indexOf(option));
        return (at >= 0 && at + 1 < args.size()) ? args[at + 1] : QString();
    };
    bool did_something = false;
    if (!value("--data").isEmpty() && !value("--ui").isEmpty()) {
        assets::WriteData(value("--data"), value("--ui"));
        did_something = true;
    }
    if (!value("--ui-bmp").isEmpty()) {
        assets::WriteUiBitmaps(value("--ui-bmp"));
        did_something = true;
    }
    if (!value("--icon").isEmpty()) {
        assets::WriteIcon(value("--icon"));
        did_something = true;
    }
    if (!value("--contact-sheet").isEmpty()) {
        assets::WriteContactSheet(value("--contact-sheet"));
        did_something = true;
    }
    if (!value("--scene").isEmpty()) {
        assets::WriteScene(value("--scene"));
        did_something = true;
    }
    if (!did_something) {
        std::fprintf(stderr,
                     "usage: generate_assets --data DIR --ui DIR | --ui-bmp DIR | --contact-sheet "
                     "FILE.png | "
                     "--scene FILE.png\n");
        return 2;
    }
    return 0;
}
