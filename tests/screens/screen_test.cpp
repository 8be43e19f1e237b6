// The game's drawing, pixel for pixel, against reference pictures made by the same seeded run
// on a 1024 x 768 screen: the first frame, and the frame that shows a full tray; and the same
// at scale 2 on a 2048 x 1536 screen, from the pictures doubled. The pictures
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
    QImage image(window.Width(), window.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = 0xFF000000u | window.pixels()[static_cast<size_t>(y) * image.width() + x];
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
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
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

struct Screens {
    QImage first, full_tray;
};

// The seeded run on a screen `scale` times 1024 x 768 at that scale, from the flat pictures
// (doubled for scale 2).
Screens Play(int scale) {
    game_test::GameFolder folder;
    folder.WriteSettings("10000", "59", {"3", "20", "19", "28", "53", "55"}, "0",
                         scale > 1 ? std::to_string(scale) : "");
    const std::string data = folder.folder.File("vexosoftware/lottery/");
    WriteWallpaper(data + "fwbackground.bmp");
    if (scale > 1) {
        game_test::WriteScaledPictures(data, scale);
    }
    const std::string program = folder.folder.path();
    platform::FakePlatform fake(program);
    fake.record = false;
    fake.SetScreenSize(kWidth * scale, kHeight * scale);
    testing_support::GameRun harness{fake, game::Randomizer::Seeded(7)};
    game::Game& game_run = harness.game;
    fake.wave_devices = 0;

    Screens screens;
    int64_t last = -1;
    fake.on_events = [&] {
        if (game_run.frames() == last || fake.ProcessEnding()) {
            return;
        }
        last = game_run.frames();
        if (screens.first.isNull()) {
            screens.first = Screen(*fake.game_window());
        }
        if (screens.full_tray.isNull() && game_run.state() == game::GameState::kShowResult) {
            screens.full_tray = Screen(*fake.game_window());
            fake.EndProcess();
        }
        if (fake.Milliseconds() > 120000) {
            fake.EndProcess();
        }
    };
    game_run.Load();
    EXPECT_EQ(game_run.scale(), scale);
    return screens;
}

TEST(GameScreen, FirstFrameAndFullTrayMatchTheReferences) {
    const Screens screens = Play(1);
    ASSERT_FALSE(screens.first.isNull());
    ASSERT_FALSE(screens.full_tray.isNull()) << "no game reached its result";
    Compare(screens.first, "first_frame");
    Compare(screens.full_tray, "full_tray");
}

// At scale 2 the same run shows the same scene with every pixel a square of four: the screen
// is the one at scale 1 made twice as large, pixel for pixel.
TEST(GameScreen, AtScaleTwoTheScreensAreTheReferencesTwiceAsLarge) {
    const Screens small = Play(1);
    const Screens large = Play(2);
    ASSERT_FALSE(large.first.isNull());
    ASSERT_FALSE(large.full_tray.isNull()) << "no game reached its result";
    Compare(large.first, "first_frame_2x");
    Compare(large.full_tray, "full_tray_2x");
    EXPECT_EQ(large.first, small.first.scaled(kWidth * 2, kHeight * 2));
    EXPECT_EQ(large.full_tray, small.full_tray.scaled(kWidth * 2, kHeight * 2));
}

}  // namespace
