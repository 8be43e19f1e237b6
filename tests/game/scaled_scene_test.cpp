// The scene at a larger scale: the scale the set-up chooses from the screen, the settings file
// and the pictures at hand, and a seeded run on a large screen that moves exactly as on the
// screen half its size, each rectangle on the screen twice as large.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/game_fixture.h"

namespace {

using platform::PixelRect;

struct ScaledRun {
    int32_t scale = 0;
    int32_t frames = 0;
    std::vector<std::vector<PixelRect>> presented;  // every frame's rectangles on the screen
    std::vector<uint32_t> screen;
    std::vector<std::string> cover_wallpapers;  // below the program folder
};

// Plays a seeded run on a fake screen of width x height for `seconds` of virtual time.
// `display` is the [display] scale setting ("" for none); with `scaled_pictures` the data
// folder holds the pictures at scale 2 as well.
ScaledRun Play(int32_t width, int32_t height, const std::string& display, bool scaled_pictures,
               double seconds, const std::vector<PixelRect>& other_screens = {}) {
    game_test::GameFolder program;
    program.WriteSettings("10000", "59", {"7", "12", "19", "28", "34", "45"}, "0", display);
    if (scaled_pictures) {
        game_test::WriteScaledPictures(program.folder.File("vexosoftware/lottery/"), 2);
    }
    platform::FakePlatform fake(program.folder.path());
    fake.record = false;
    fake.keep_presented = true;
    fake.other_screens = other_screens;
    fake.SetScreenSize(width, height);
    testing_support::GameRun harness{fake, game::Randomizer::Seeded(20261213)};
    game::Game& game_run = harness.game;
    fake.wave_devices = 0;
    fake.on_events = [&] {
        if (!fake.ProcessEnding() && fake.Milliseconds() >= seconds * 1000) {
            fake.EndProcess();
        }
    };
    game_run.Load();
    ScaledRun run;
    run.scale = game_run.scale();
    run.frames = static_cast<int32_t>(game_run.frames());
    if (fake.game_window() != nullptr) {
        run.presented = fake.game_window()->presented;
        run.screen = fake.game_window()->screen();
        for (const std::string& path : fake.game_window()->cover_wallpapers) {
            run.cover_wallpapers.push_back(path.substr(program.folder.path().size()));
        }
    }
    return run;
}

TEST(ScaledScene, TheSetUpChoosesTheScaleFromTheScreenTheSettingAndThePictures) {
    struct Case {
        int32_t width, height;
        const char* display;
        bool scaled_pictures;
        int32_t scale;
    };
    for (Case c : {Case{3840, 2160, "", true, 2},  // an older settings file: automatic
                   {3840, 2160, "auto", true, 2},
                   {3840, 2160, "1", true, 1},
                   {3840, 2160, "4", true, 2},
                   {2560, 1440, "auto", true, 1},
                   {2560, 1440, "2", true, 2},
                   // A forced scale at which the machine would not fit whole falls to one
                   // that does.
                   {1920, 1080, "2", true, 1},
                   {1920, 1080, "3", true, 1},
                   {1024, 768, "3", true, 1},
                   // Without the larger pictures the scene stays at scale 1.
                   {3840, 2160, "auto", false, 1}}) {
        const ScaledRun run = Play(c.width, c.height, c.display, c.scaled_pictures, 0.05);
        EXPECT_EQ(run.scale, c.scale) << c.width << " x " << c.height << " [" << c.display << "] "
                                      << (c.scaled_pictures ? "2x" : "no 2x");
        ASSERT_FALSE(run.presented.empty());
        // The first frame shows the whole screen, whatever the scale.
        EXPECT_EQ(run.presented.front(), std::vector<PixelRect>({{0, 0, c.width, c.height}}));
    }
}

TEST(ScaledScene, EveryOtherMonitorTilesTheWallpaperAtItsOwnScale) {
    const std::vector<PixelRect> others = {{0, 0, 3840, 2160}, {0, 0, 1920, 1080}};
    const std::string small = "/vexosoftware/lottery/fwbackground.bmp";
    const std::string large = "/vexosoftware/lottery/2x/fwbackground.bmp";
    EXPECT_EQ(Play(1920, 1080, "", true, 0.05, others).cover_wallpapers,
              std::vector<std::string>({large, small}));
    EXPECT_EQ(Play(3840, 2160, "1", true, 0.05, others).cover_wallpapers,
              std::vector<std::string>({small, small}));
    EXPECT_EQ(Play(1920, 1080, "", false, 0.05, others).cover_wallpapers,
              std::vector<std::string>({small, small}));
}

TEST(ScaledScene, AtScaleTwoEveryRectangleIsTwiceThatOfTheRunAtScaleOne) {
    // Through the opening pause and the first game's draws, its result and a prize.
    const double seconds = 75;
    const ScaledRun small = Play(1920, 1080, "", true, seconds);
    const ScaledRun large = Play(3840, 2160, "", true, seconds);
    ASSERT_EQ(small.scale, 1);
    ASSERT_EQ(large.scale, 2);
    ASSERT_EQ(large.presented.size(), small.presented.size());
    ASSERT_GT(small.frames, 6000);
    for (size_t frame = 0; frame < small.presented.size(); ++frame) {
        std::vector<PixelRect> doubled;
        for (const PixelRect& r : small.presented[frame]) {
            doubled.push_back({r.left * 2, r.top * 2, r.right * 2, r.bottom * 2});
        }
        ASSERT_EQ(large.presented[frame], doubled) << "frame " << frame;
    }
    // And with pictures that are the small ones doubled, the screen is the small one doubled.
    for (int32_t y = 0; y < 2160; ++y) {
        for (int32_t x = 0; x < 3840; ++x) {
            ASSERT_EQ(large.screen[static_cast<size_t>(y) * 3840 + x],
                      small.screen[static_cast<size_t>(y / 2) * 1920 + x / 2])
                << x << ", " << y;
        }
    }
}

}  // namespace
