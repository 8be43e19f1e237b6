// The game's drawing, pixel for pixel, against reference pictures made by the same seeded run
// on a 1024 x 768 screen: the first frame, and the frame that shows a full tray. The pictures
// are the game tests' small flat ones, so a change of the art touches nothing here, while a
// sprite, a cell or a tile drawn one pixel off changes the screen.
// GRINDLE_UPDATE_SCREENS=1 writes the references anew (after a change of the drawing).
#include <gtest/gtest.h>
#include <QImage>

#include <cstdlib>

#include "tests/game/game_fixture.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

QImage Screen(const platform::FakeGameWindow& window) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            row[x] = 0xFF000000u | window.pixels()[static_cast<size_t>(y) * kWidth + x];
        }
    }
    return image;
}

void Compare(const QImage& screen, const char* name) {
    const QString path = QString(REFERENCE_DIR) + "/" + name + ".png";
    if (!qEnvironmentVariableIsEmpty("GRINDLE_UPDATE_SCREENS")) {
        ASSERT_TRUE(screen.save(path)) << path.toStdString();
        return;
    }
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull()) << "missing " << path.toStdString();
    ASSERT_EQ(reference.size(), screen.size());
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            differing += (reference.pixel(x, y) & 0xFFFFFF) != (screen.pixel(x, y) & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ";
}

// A wallpaper tile whose every pixel differs from every other, so that a tile laid one pixel
// off shows; the fixture's own tile is one flat colour.
void WriteWallpaper(const std::string& path) {
    testing_support::BmpPicture tile{16, 16, 24, false, {}, {}, false};
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            tile.pixels.push_back(0x102040 + y * 0x0C00 + x * 0x0C);
        }
    }
    testing_support::WriteWholeFile(path, testing_support::EncodeBmp(tile));
}

TEST(GameScreen, FirstFrameAndFullTrayMatchTheReferences) {
    game_test::GameFolder folder;
    folder.WriteSettings("10000", "59", {"3", "20", "19", "28", "53", "55"}, "0");
    WriteWallpaper(folder.folder.File("vexosoftware/lottery/fwbackground.bmp"));
    const std::string program = folder.folder.path();
    platform::FakePlatform fake(program);
    fake.record = false;
    fake.SetScreenSize(kWidth, kHeight);
    platform::ScopedPlatform installed(fake);
    game::frmSaver saver{game::Randomizer::Seeded(7)};
    host::g_Forms = host::Forms{&saver, nullptr, nullptr};
    host::g_HasSound = false;

    QImage first, full_tray;
    int64_t last = -1;
    fake.on_events = [&] {
        if (saver.frames() == last || fake.ProcessEnding()) {
            return;
        }
        last = saver.frames();
        if (first.isNull()) {
            first = Screen(*fake.game_window());
        }
        if (full_tray.isNull() && saver.state() == game::gsShowResult) {
            full_tray = Screen(*fake.game_window());
            fake.EndProcess();
        }
        if (fake.GetTickCount() > 120000) {
            fake.EndProcess();
        }
    };
    saver.Load();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(full_tray.isNull()) << "no game reached its result";
    Compare(first, "first_frame");
    Compare(full_tray, "full_tray");
}

}  // namespace
