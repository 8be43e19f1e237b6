// The display scale: chosen from the screen's size, or named by the settings file's
// [display] scale, with every value that names no scale taken as automatic.
#include "game/display_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayScale, AutomaticIsTheLargestThatTheScreenHolds) {
    struct Case {
        int32_t width, height, scale;
    };
    for (Case c : {Case{1920, 1080, 1},
                   {1024, 768, 1},
                   {160, 120, 1},  // a hack's preview window
                   {0, 0, 1},
                   {2560, 1440, 1},
                   {3839, 2160, 1},  // one pixel short of twice across
                   {3840, 2159, 1},  // one pixel short of twice down
                   {3840, 2160, 2},
                   {3840, 2400, 2},
                   {5120, 2880, 2},
                   {5760, 3240, 3},
                   {7680, 4320, 3},  // no larger scale than 3
                   {7680, 3240, 3},
                   {11520, 2160, 2},  // the lower axis decides
                   {2147483647, 2147483647, 3}}) {
        EXPECT_EQ(game::DisplayScale(c.width, c.height, "auto"), c.scale)
            << c.width << " x " << c.height;
    }
}

TEST(DisplayScale, TheSettingNamesAScaleOrFallsBackToAutomatic) {
    struct Case {
        const char* setting;
        int32_t on_1080p, on_4k;
    };
    for (Case c : {Case{"", 1, 2},  // an older settings file without the key
                   {"auto", 1, 2},
                   {"AUTO", 1, 2},
                   {"1", 1, 1},
                   {"2", 2, 2},
                   {"3", 3, 3},
                   {"0", 1, 2},
                   {"4", 1, 2},
                   {"-1", 1, 2},
                   {"22", 1, 2},
                   {"2.5", 1, 2},
                   {"two", 1, 2},
                   {"2x", 1, 2}}) {
        EXPECT_EQ(game::DisplayScale(1920, 1080, c.setting), c.on_1080p) << c.setting;
        EXPECT_EQ(game::DisplayScale(3840, 2160, c.setting), c.on_4k) << c.setting;
    }
}

TEST(DisplayScale, AForcedScaleFallsToTheLargestAtWhichTheMachineFitsWhole) {
    struct Case {
        int32_t width, height;
        const char* setting;
        int32_t scale;
    };
    // The machine is 660 x 620 units.
    for (Case c : {Case{1920, 1080, "3", 1},
                   {1024, 768, "3", 1},
                   {1920, 1080, "2", 1},  // 540 units high
                   {1320, 1240, "2", 2},  // exactly twice the machine
                   {1319, 1240, "2", 1},
                   {1320, 1239, "2", 1},
                   {2560, 1440, "3", 2},
                   {3840, 2160, "3", 3},  // a smaller scene than the automatic one, but whole
                   {3840, 2160, "1", 1},
                   {3840, 2160, "auto", 2},
                   {640, 480, "1", 1},  // smaller than the machine: 1 is the least there is
                   {640, 480, "3", 1}}) {
        EXPECT_EQ(game::FittedDisplayScale(c.width, c.height, c.setting, 660, 620), c.scale)
            << c.width << " x " << c.height << " [" << c.setting << "]";
    }
}

}  // namespace
