// A program folder for the game's tests: small, plain pictures of the sizes the game places
// (green where transparent), a settings file, and the fake platform installed over them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "graphics/bmp_file.h"
#include "saver/screen_saver.h"
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_folder.h"

namespace game_test {

constexpr uint32_t kGreen = 0x00FF00;

// A w x h picture of `cells` cells across; each cell's pixels are `colour` + its cell number,
// with green corners when `round` (so transparency shows).
inline void WritePicture(const std::string& path, int32_t w, int32_t h, int cells, uint32_t colour,
                         bool round) {
    testing_support::BmpPicture bmp{w, h, 24, false, {}, {}, false};
    const int32_t cell_w = w / cells;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t cx = x % cell_w;
            const bool corner = round && (cx < 3 || cx >= cell_w - 3) && (y < 3 || y >= h - 3);
            bmp.pixels.push_back(corner ? kGreen : colour + static_cast<uint32_t>(x / cell_w));
        }
    }
    testing_support::WriteWholeFile(path, testing_support::EncodeBmp(bmp));
}

// A prize picture of 20 cells as WritePicture makes it, except that its last cell is all
// green: a prize picture stays where its last cell was drawn, so that cell must draw nothing.
inline void WritePrizePicture(const std::string& path, int32_t cell_w, int32_t h, uint32_t colour) {
    testing_support::BmpPicture bmp{cell_w * 20, h, 24, false, {}, {}, false};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < cell_w * 20; ++x) {
            const int32_t cell = x / cell_w, cx = x % cell_w;
            const bool corner = (cx < 3 || cx >= cell_w - 3) && (y < 3 || y >= h - 3);
            bmp.pixels.push_back(corner || cell == 19 ? kGreen
                                                      : colour + static_cast<uint32_t>(cell));
        }
    }
    testing_support::WriteWholeFile(path, testing_support::EncodeBmp(bmp));
}

// Every picture of the data folder `data` once more in its folder for `scale` ("2x/"), each
// pixel made a square of scale x scale pixels: the same scene, drawn larger.
inline void WriteScaledPictures(const std::string& data, int scale) {
    const std::string folder = data + std::to_string(scale) + "x/";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().extension() != ".bmp") {
            continue;
        }
        const std::optional<platform::Image> small = gfx::bmp::Load(entry.path().string());
        ASSERT_TRUE(small) << entry.path();
        testing_support::BmpPicture large{
            small->width * scale, small->height * scale, 24, false, {}, {}, false};
        for (int32_t y = 0; y < large.height; ++y) {
            for (int32_t x = 0; x < large.width; ++x) {
                large.pixels.push_back(
                    small->pixels[static_cast<size_t>(y / scale * small->width + x / scale)]);
            }
        }
        testing_support::WriteWholeFile(folder + entry.path().filename().string(),
                                        testing_support::EncodeBmp(large));
    }
}

// The program folder with every picture file of the game and a settings file.
class GameFolder {
  public:
    GameFolder() {
        const std::string data = folder.File("vexosoftware/lottery/");
        std::filesystem::create_directories(data);
        WritePicture(data + "fwbackground.bmp", 16, 16, 1, 0x202060, false);
        WritePicture(data + "machine.bmp", 660, 620, 1, 0x803040, true);
        for (int n = 1; n <= 59; ++n) {
            WritePicture(data + std::to_string(n) + ".bmp", 38, 38, 1, 0x400000u + n * 0x100u,
                         true);
        }
        WritePicture(data + "numbers.bmp", 140, 20, 10, 0x101010, false);
        WritePicture(data + "money.bmp", 190, 28, 10, 0x202020, false);
        WritePicture(data + "pickedballs.bmp", 70, 11, 10, 0x303030, false);
        WritePicture(data + "highlight.bmp", 48, 44, 1, 0xFFD700, true);
        WritePicture(data + "win.bmp", 232, 46, 2, 0xC00000, false);
        WritePicture(data + "gameover.bmp", 264, 46, 2, 0x600000, false);
        for (const char* prize : {"1dollar.bmp", "5dollars.bmp", "50dollars.bmp", "2000dollars.bmp",
                                  "100kdollars.bmp", "1mildollars.bmp"}) {
            WritePrizePicture(data + prize, 58, 30, 0x00A000);
        }
        WritePicture(data + "applogo.bmp", 440, 40, 1, 0xE0C000, true);
        WritePicture(data + "odds.bmp", 440, 40, 1, 0x2060E0, true);
        WritePicture(data + "logo.bmp", 176, 52, 1, 0xE0E0E0, true);
        WriteSettings("10000", "59", {"7", "12", "19", "28", "34", "45"});
    }

    void WriteSettings(const std::string& money, const std::string& max,
                       const std::vector<std::string>& balls, const std::string& sounds = "1",
                       const std::string& display = "") {
        std::string text = "[balls]\n";
        for (size_t i = 0; i < balls.size() && i < 6; ++i) {
            text += std::string(config::kNumberKeys[i]) + "=" + balls[i] + "\n";
        }
        text += "[max]\nmax=" + max + "\n[money]\nmoney=" + money +
                "\n[sound]\nsoundWin=" + sounds + "\nsoundPick=" + sounds + "\n";
        if (!display.empty()) {
            text += "[display]\nscale=" + display + "\n";
        }
        testing_support::WriteWholeFile(folder.File("vexolottery.ini"), text);
    }

    std::string Setting(const char* section, const char* key) const {
        std::string value;
        value = config::profile::Read(section, key, "", 255, folder.File("vexolottery.ini"));
        return value;
    }

    testing_support::TempFolder folder;
};

// A game run on the fake platform's virtual clock, with the host's state reset.
class GameTest : public ::testing::Test {
  protected:
    GameTest() {
        fake.SetScreenSize(1024, 768);
        fake.record_reads = false;
    }

    // Runs the saver until `seconds` of virtual time have passed, calling `each_frame` once a
    // frame, then presses a key.
    template <typename EachFrame>
    void RunFor(double seconds, EachFrame each_frame) {
        int64_t last_frame = -1;
        fake.on_events = [&, seconds] {
            if (game_run.frames() == last_frame || fake.ProcessEnding()) {
                return;
            }
            last_frame = game_run.frames();
            each_frame();
            if (fake.Milliseconds() >= seconds * 1000) {
                game_run.OnKeyDown();
            }
        };
        game_run.Load();
    }
    void RunFor(double seconds) {
        RunFor(seconds, [] {});
    }

    GameFolder program;
    platform::FakePlatform fake{program.folder.path()};
    testing_support::GameRun harness{fake, game::Randomizer::Seeded(20261212)};
    game::Game& game_run = harness.game;
};

}  // namespace game_test
