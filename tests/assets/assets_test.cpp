// The generated installation: every file is there, decodes, has the size and grid the game
// places it by, is transparent only where it should be, and comes out the same at every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "assets/odds_text.h"
#include "graphics/bmp_file.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::ReadWholeFile;

// The one colour treated as transparent, in the 0xRRGGBB layout that the channel shifts below
// read. IsGreen matches it exactly, so a pixel one step off counts as opaque.
constexpr uint32_t kGreen = 0x00FF00;

platform::Image Load(const std::string& name) {
    // A file that is missing or fails to decode records a test failure naming it, and yields a
    // default Image.
    auto image = gfx::bmp::Load(std::string(DATA_DIR) + "/" + name);
    EXPECT_TRUE(image) << name;
    return image.value_or(platform::Image{});
}

uint32_t At(const platform::Image& image, int x, int y) {
    // Pixels are stored row by row. Callers must keep x and y inside the image, since nothing here
    // checks them.
    return image.pixels[static_cast<size_t>(y * image.width + x)];
}

bool IsGreen(uint32_t p) {
    return p == kGreen;
}

// True when every pixel of the rectangle is opaque (not the transparent green).
bool OpaqueIn(const platform::Image& image, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            if (IsGreen(At(image, x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Each case gives a picture's pixel size and how many equal cells lie side by side in it. For
// example, numbers.bmp has ten digits of 14 by 20.
TEST(GeneratedPictures, HaveTheSizesAndGridsTheGameNeeds) {
    struct Case {
        std::string name;
        int width, height, cells_across;
    };
    std::vector<Case> cases = {
        {"machine.bmp", 660, 620, 1},      {"numbers.bmp", 140, 20, 10},
        {"money.bmp", 190, 28, 10},        {"pickedballs.bmp", 70, 11, 10},
        {"highlight.bmp", 48, 44, 1},      {"win.bmp", 232, 46, 2},
        {"gameover.bmp", 264, 46, 2},      {"applogo.bmp", 440, 40, 1},
        {"odds.bmp", 440, 40, 1},          {"logo.bmp", 176, 52, 1},
        {"fwbackground.bmp", 128, 128, 1},
    };
    for (const char* prize : {"1dollar.bmp", "5dollars.bmp", "50dollars.bmp", "2000dollars.bmp",
                              "100kdollars.bmp", "1mildollars.bmp"}) {
        // Each prize strip holds 20 cells of 58 pixels, 1160 wide.
        cases.push_back({prize, 58 * 20, 30, 20});
    }
    for (int n = 1; n <= 59; ++n) {
        cases.push_back({std::to_string(n) + ".bmp", 38, 38, 1});
    }
    for (const Case& c : cases) {
        platform::Image image = Load(c.name);
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        // The width must split evenly into the cells, so no cell is cut short.
        EXPECT_EQ(image.width % c.cells_across, 0) << c.name;
    }
}

TEST(GeneratedPictures, DigitsAndWallpaperHaveNoTransparentPlace) {
    for (const char* name : {"numbers.bmp", "money.bmp", "pickedballs.bmp", "fwbackground.bmp"}) {
        platform::Image image = Load(name);
        // These pictures are drawn as solid blocks, so not one pixel may be the transparent green.
        EXPECT_TRUE(OpaqueIn(image, 0, 0, image.width, image.height)) << name;
    }
}

TEST(GeneratedPictures, BallsAreRoundOnGreen) {
    for (int n = 1; n <= 59; ++n) {
        platform::Image ball = Load(std::to_string(n) + ".bmp");
        for (int y = 0; y < 38; ++y) {
            for (int x = 0; x < 38; ++x) {
                // Distances are measured from pixel centres to the point 19, 19. Inside 17.5 must
                // be opaque, beyond 19.5 must be green, and the band between is left to soft
                // edges. For example, (0, 19) is about 18.5 out and goes unchecked, while (0, 0)
                // is about 26.2 out and must be green.
                const double d = std::hypot(x + 0.5 - 19, y + 0.5 - 19);
                if (d < 17.5) {
                    ASSERT_FALSE(IsGreen(At(ball, x, y))) << n << " at " << x << "," << y;
                } else if (d > 19.5) {
                    ASSERT_TRUE(IsGreen(At(ball, x, y))) << n << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(GeneratedPictures, TheMachineIsOpaqueWhereTheGameDrawsOnIt) {
    platform::Image machine = Load("machine.bmp");
    // The two top corners lie outside the machine and must be transparent.
    EXPECT_TRUE(IsGreen(At(machine, 0, 0)));
    EXPECT_TRUE(IsGreen(At(machine, 659, 0)));
    // The drum's glass, where the balls fly (centres up to 190 px out, radius 19).
    for (int y = 0; y < 620; ++y) {
        for (int x = 0; x < 660; ++x) {
            if (std::hypot(x - 308.0, y - 296.0) <= 209) {
                ASSERT_FALSE(IsGreen(At(machine, x, y))) << x << "," << y;
            }
        }
    }
    // Each tray slot's checked area is 48 by 44, the highlight's size, offset by -5, -3 from the
    // slot's point.
    const int tray_x[] = {147, 201, 262, 327, 393, 447}, tray_y[] = {518, 544, 556, 556, 541, 515};
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_TRUE(OpaqueIn(machine, tray_x[slot] - 5, tray_y[slot] - 3, 48, 44)) << slot;
    }
    // The pot display is 28 pixels high, the height of the money digits.
    EXPECT_TRUE(OpaqueIn(machine, 223, 15, 379 - 223, 28)) << "pot display";
    // Five 14-pixel digits ending at x = 108 start at 94 - 56 = 38 and span 70 pixels, 20 high
    // like numbers.bmp.
    EXPECT_TRUE(OpaqueIn(machine, 94 - 4 * 14, 480, 5 * 14, 20)) << "games counter";
    // Both number rows are 11 high, the height of pickedballs.bmp.
    EXPECT_TRUE(OpaqueIn(machine, 522, 478, 636 - 522, 11)) << "your numbers";
    EXPECT_TRUE(OpaqueIn(machine, 522, 507, 636 - 522, 11)) << "lucky numbers";
}

TEST(GeneratedPictures, SignsHaveTheSameShapeLitAndUnlit) {
    for (const char* name : {"win.bmp", "gameover.bmp"}) {
        platform::Image sign = Load(name);
        const int w = sign.width / 2;
        for (int y = 0; y < sign.height; ++y) {
            for (int x = 0; x < w; ++x) {
                // The left and right halves are compared pixel by pixel, so the lit and unlit
                // signs cut out the same shape.
                ASSERT_EQ(IsGreen(At(sign, x, y)), IsGreen(At(sign, x + w, y))) << name;
            }
        }
        // Inset by 6 across and 4 down, each half must be fully opaque.
        EXPECT_TRUE(OpaqueIn(sign, 6, 4, w - 12, sign.height - 8)) << name;
    }
}

TEST(GeneratedPictures, TheHighlightIsARing) {
    platform::Image ring = Load("highlight.bmp");
    EXPECT_TRUE(IsGreen(At(ring, 24, 22)));  // the ball covers the middle
    EXPECT_FALSE(IsGreen(At(ring, 2, 22)));  // the ring shows left of the ball
    EXPECT_FALSE(IsGreen(At(ring, 24, 1)));
}

// The game stops a prize animation on its last cell and never erases it: that cell must leave
// nothing behind, while every other cell shows the note.
TEST(GeneratedPictures, PrizeAnimationsEndOnAnEmptyCell) {
    for (const char* name : {"1dollar.bmp", "5dollars.bmp", "50dollars.bmp", "2000dollars.bmp",
                             "100kdollars.bmp", "1mildollars.bmp"}) {
        platform::Image prize = Load(name);
        // Each of the 20 cells is width / 20 pixels wide.
        const int w = prize.width / 20;
        for (int cell = 0; cell < 20; ++cell) {
            int opaque = 0;
            for (int y = 0; y < prize.height; ++y) {
                for (int x = cell * w; x < (cell + 1) * w; ++x) {
                    opaque += !IsGreen(At(prize, x, y));
                }
            }
            if (cell == 19) {
                EXPECT_EQ(opaque, 0) << name << ": the last cell is not empty";
            } else {
                // Every other cell must be more than a tenth opaque: for a 58 by 30 cell, more
                // than 174 pixels.
                EXPECT_GT(opaque, w * prize.height / 10) << name << " cell " << cell + 1;
            }
        }
    }
}

// The highest ball is chosen at run time (50 to 59) and the odds banner is drawn at build time:
// every figure it states must be the odds of six matches for the ball count it names.
TEST(OddsBanner, StatesTheOddsOfEveryBallCountTheSettingsOffer) {
    auto six_of = [](int64_t balls) {
        // Each step multiplies and then divides exactly, because after step k the running value is
        // the binomial of balls - 6 + k over k. For example, six_of(50) is 15,890,700.
        int64_t ways = 1;
        for (int64_t k = 1; k <= 6; ++k) {
            ways = ways * (balls - 6 + k) / k;
        }
        return ways;
    };
    auto figure = [](std::string digits) {
        // Thousands separators are stripped before parsing, so "45,057,474" reads as 45057474.
        std::erase(digits, ',');
        return std::stoll(digits);
    };
    std::smatch range, odds;
    const std::string first = assets::kOddsLines[0], second = assets::kOddsLines[1];
    ASSERT_TRUE(std::regex_search(first, range, std::regex(R"(with (\d+) to (\d+) balls)")))
        << first;
    // regex_match requires the whole second line to be exactly the two odds and nothing else.
    ASSERT_TRUE(std::regex_match(second, odds, std::regex(R"(1 in ([\d,]+) to 1 in ([\d,]+))")))
        << second;
    EXPECT_EQ(std::stoi(range[1]), 50);
    EXPECT_EQ(std::stoi(range[2]), 59);
    EXPECT_EQ(figure(odds[1]), six_of(50));
    EXPECT_EQ(figure(odds[2]), six_of(59));
    EXPECT_EQ(six_of(59), 45057474);  // the one figure the banner used to state
}

TEST(GeneratedPictures, NoOpaquePixelIsNearlyTheTransparentGreen) {
    std::vector<std::string> names = {"machine.bmp",  "highlight.bmp", "win.bmp",
                                      "gameover.bmp", "applogo.bmp",   "odds.bmp",
                                      "logo.bmp",     "1dollar.bmp",   "1mildollars.bmp"};
    for (int n = 1; n <= 59; ++n) {
        names.push_back(std::to_string(n) + ".bmp");
    }
    for (const std::string& name : names) {
        platform::Image image = Load(name);
        for (uint32_t p : image.pixels) {
            const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (!IsGreen(p)) {
                // An opaque pixel close to pure green, such as r 40, g 220, b 40, would show as a
                // green halo, because only the exact kGreen is made transparent.
                ASSERT_FALSE(r < 80 && g > 190 && b < 80) << name << " has a green fringe";
            }
        }
    }
}

// Every picture once more at scales 2 and 3 in the folders 2x/ and 3x/: the same shapes with
// s x s pixels for each pixel, so the same cells and the same transparent places.
TEST(GeneratedPictures, ComeAtTwiceAndThreeTimesTheSizeWithTheSameShapes) {
    std::vector<std::string> names = {
        "machine.bmp",  "numbers.bmp", "money.bmp", "pickedballs.bmp", "highlight.bmp",   "win.bmp",
        "gameover.bmp", "applogo.bmp", "odds.bmp",  "logo.bmp",        "fwbackground.bmp"};
    for (const char* prize : {"1dollar.bmp", "5dollars.bmp", "50dollars.bmp", "2000dollars.bmp",
                              "100kdollars.bmp", "1mildollars.bmp"}) {
        names.push_back(prize);
    }
    for (int n = 1; n <= 59; ++n) {
        names.push_back(std::to_string(n) + ".bmp");
    }
    for (int scale : {2, 3}) {
        const std::string folder = std::to_string(scale) + "x/";
        for (const std::string& name : names) {
            const platform::Image small = Load(name);
            const platform::Image large = Load(folder + name);
            ASSERT_EQ(large.width, small.width * scale) << folder << name;
            ASSERT_EQ(large.height, small.height * scale) << folder << name;
            // A pixel transparent at scale 1 has a transparent pixel in its block, and an
            // opaque one an opaque pixel: soft edges and hinted letters may fall either way by a
            // little, shapes and cells may not.
            int differing = 0;
            for (int y = 0; y < small.height; ++y) {
                for (int x = 0; x < small.width; ++x) {
                    int green = 0;
                    for (int j = 0; j < scale * scale; ++j) {
                        // j walks the scale-by-scale block row by row: j % scale is the column and
                        // j / scale is the row.
                        green += IsGreen(At(large, x * scale + j % scale, y * scale + j / scale));
                    }
                    // An opaque pixel differs when its block is all green, and a transparent pixel
                    // differs when its block has no green.
                    differing += IsGreen(At(small, x, y)) ? green == 0 : green == scale * scale;
                }
            }
            // At most one pixel in 50 may differ: for a 38 by 38 ball, 1444 / 50 = 28 pixels.
            EXPECT_LE(differing, small.width * small.height / 50)
                << folder << name << ": " << differing << " pixels differ in shape";
            // And the colours: each block's mean is near its pixel at scale 1, on average (the
            // letters of small text are hinted apart by some 13 of 255 at most).
            int64_t distance = 0;
            for (int y = 0; y < small.height; ++y) {
                for (int x = 0; x < small.width; ++x) {
                    for (int shift : {16, 8, 0}) {
                        int sum = 0;
                        for (int j = 0; j < scale * scale; ++j) {
                            sum +=
                                At(large, x * scale + j % scale, y * scale + j / scale) >> shift &
                                0xFF;
                        }
                        // The block's integer mean for one channel is compared with the same
                        // channel at scale 1.
                        distance += std::abs(sum / (scale * scale) -
                                             static_cast<int>(At(small, x, y) >> shift & 0xFF));
                    }
                }
            }
            // This averages over three channels per pixel, so 20 is the allowed mean difference
            // per channel.
            const double mean = static_cast<double>(distance) / (3.0 * small.width * small.height);
            EXPECT_LT(mean, 20) << folder << name << ": colours differ by " << mean;
            for (uint32_t p : large.pixels) {
                const uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                if (!IsGreen(p)) {
                    ASSERT_FALSE(r < 80 && g > 190 && b < 80) << folder << name << ": green fringe";
                }
            }
        }
        for (const char* name :
             {"numbers.bmp", "money.bmp", "pickedballs.bmp", "fwbackground.bmp"}) {
            const platform::Image image = Load(folder + name);
            EXPECT_TRUE(OpaqueIn(image, 0, 0, image.width, image.height)) << folder << name;
        }
        // The last prize cell draws nothing at every scale.
        const platform::Image prize = Load(folder + "1mildollars.bmp");
        const int w = prize.width / 20;
        for (int y = 0; y < prize.height; ++y) {
            for (int x = 19 * w; x < 20 * w; ++x) {
                ASSERT_TRUE(IsGreen(At(prize, x, y))) << folder << " last prize cell";
            }
        }
    }
}

TEST(GeneratedSounds, AreShortSixteenBitWaves) {
    for (const char* name : {"pickedball.wav", "won.wav"}) {
        const std::string wav = ReadWholeFile(std::string(DATA_DIR) + "/" + name);
        ASSERT_GT(wav.size(), 44u) << name;
        // The fields are read little-endian. The offsets assume the plain 44-byte header, with the
        // data chunk right after a 16-byte fmt chunk.
        auto u16 = [&](size_t at) { return uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8; };
        auto u32 = [&](size_t at) { return u16(at) | uint32_t(u16(at + 2)) << 16; };
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1u) << "PCM";
        EXPECT_EQ(u16(34), 16u) << "bits per sample";
        EXPECT_EQ(wav.substr(36, 4), "data");
        // The data size at 40 plus the 44 header bytes must equal the file size, so nothing
        // follows the samples.
        EXPECT_EQ(u32(40) + 44, wav.size());
        // This divides by 2 bytes per sample frame, which treats the wave as mono, and by the
        // sample rate at 24. For example, 22050 bytes at 22050 Hz give 0.5 seconds.
        const double seconds = u32(40) / 2.0 / u32(24);
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 2.0) << name;
    }
}

TEST(Generator, WritesTheSameBytesAtEveryRun) {
    testing_support::TempFolder folder;
    const std::string command =
        std::string(GENERATOR) + " --data " + folder.File("data") + " --ui " + folder.File("ui");
    // The generator writes into a fresh temporary folder, and a non-zero exit fails the test
    // before any comparison.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"machine.bmp", "7.bmp", "money.bmp", "win.bmp", "1mildollars.bmp",
                             "fwbackground.bmp", "won.wav", "pickedball.wav", "2x/machine.bmp",
                             "2x/pickedballs.bmp", "3x/logo.bmp", "3x/59.bmp"}) {
        // The files are compared byte for byte with the copies already in DATA_DIR and UI_DIR, so
        // any change in the generator's output shows up here.
        EXPECT_EQ(ReadWholeFile(folder.File("data/") + name),
                  ReadWholeFile(std::string(DATA_DIR) + "/" + name))
            << name;
    }
    for (const char* name : {"preview.png", "boxes.png", "mailer.png"}) {
        EXPECT_EQ(ReadWholeFile(folder.File("ui/") + name),
                  ReadWholeFile(std::string(UI_DIR) + "/" + name))
            << name;
    }
}

}  // namespace
