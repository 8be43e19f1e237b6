// The game's screen, pixel for pixel, against reference pictures made by the same seeded run
// on a 1024 x 768 screen: the first frame, and the frame that shows a full tray.
// GRINDLE_UPDATE_SCREENS=1 writes the references anew (after a change of the art).
#include <gtest/gtest.h>
#include <QImage>

#include <cstdlib>

#include "game/frm_saver.h"
#include "host/screen_saver.h"
#include "host/settings_file.h"
#include "platform/fake_platform.h"
#include "tests/support/temp_folder.h"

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

TEST(GameScreen, FirstFrameAndFullTrayMatchTheReferences) {
    testing_support::TempFolder folder;
    const std::string program = folder.path();
    std::filesystem::create_directory_symlink(std::string(PROGRAM_DIR) + "/vexosoftware",
                                              program + "/vexosoftware");
    testing_support::WriteWholeFile(
        program + "/vexolottery.ini",
        "[balls]\none=3\ntwo=12\nthree=19\nfour=28\nfive=41\nsix=55\n[max]\nmax=59\n"
        "[money]\nmoney=10000\n[sound]\nsoundWin=0\nsoundPick=0\n");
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
