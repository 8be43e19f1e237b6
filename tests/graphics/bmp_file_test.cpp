// Picture files: every common depth in both row orders, and files that must fail cleanly.
#include "platform/bmp_file.h"

#include <gtest/gtest.h>

#include "tests/support/bmp_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::BmpPicture;
using testing_support::EncodeBmp;

// A 5 x 3 picture (odd width, so every row is padded) in colours a palette can hold.
const std::vector<uint32_t> kPalette = {0x000000, 0xFFFFFF, 0x00FF00, 0xFF0000,
                                        0x0000FF, 0x808080, 0xFFFF00, 0x00FFFF};
const std::vector<uint32_t> kIndexes = {0, 1, 2, 3, 4, 5, 6, 7, 1, 0, 2, 2, 3, 4, 1};

std::vector<uint32_t> Colours(int levels) {
    std::vector<uint32_t> colours;
    for (uint32_t i : kIndexes) {
        colours.push_back(kPalette[i % static_cast<uint32_t>(levels)]);
    }
    return colours;
}

TEST(BmpFile, DecodesEveryDepthInBothRowOrders) {
    for (bool top_down : {false, true}) {
        for (int bpp : {1, 4, 8, 16, 24, 32}) {
            BmpPicture bmp{5, 3, bpp, top_down, {}, {}, false};
            int levels = bpp == 1 ? 2 : 8;
            if (bpp <= 8) {
                bmp.palette.assign(kPalette.begin(), kPalette.begin() + levels);
                for (uint32_t i : kIndexes) {
                    bmp.pixels.push_back(i % static_cast<uint32_t>(levels));
                }
            } else {
                bmp.pixels = Colours(8);
            }
            auto image = platform::bmp::Decode(EncodeBmp(bmp));
            ASSERT_TRUE(image) << bpp << " bits";
            EXPECT_EQ(image->width, 5);
            EXPECT_EQ(image->height, 3);
            std::vector<uint32_t> expected = Colours(levels);
            if (bpp == 16) {
                for (uint32_t& c : expected) {  // 5 bits per channel, spread back to 0..255
                    c = (c == 0x808080) ? 0x838383 : c;
                }
            }
            EXPECT_EQ(image->pixels, expected) << bpp << " bits, top-down " << top_down;
        }
    }
}

TEST(BmpFile, DecodesSixteenBitMasks) {
    BmpPicture bmp{2, 1, 16, false, {0xFF0000, 0x00FF00}, {}, true};
    auto image = platform::bmp::Decode(EncodeBmp(bmp));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
}

TEST(BmpFile, RejectsBrokenFiles) {
    BmpPicture bmp{4, 4, 24, false, std::vector<uint32_t>(16, 0x123456), {}, false};
    const std::string good = EncodeBmp(bmp);
    ASSERT_TRUE(platform::bmp::Decode(good));

    auto with = [&](size_t at, uint32_t value, int bytes) {
        std::string bad = good;
        std::string field;
        testing_support::PutLE(field, value, bytes);
        bad.replace(at, static_cast<size_t>(bytes), field);
        return bad;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no magic", "XY" + good.substr(2)},
        {"header only", good.substr(0, 20)},
        {"pixels cut short", good.substr(0, good.size() - 1)},
        {"width 100000", with(18, 100000, 4)},
        {"height 100000", with(22, 100000, 4)},
        {"zero width", with(18, 0, 4)},
        {"negative width", with(18, 0xFFFFFFF0u, 4)},
        {"zero height", with(22, 0, 4)},
        {"two planes", with(26, 2, 2)},
        {"7 bits per pixel", with(28, 7, 2)},
        {"run-length compressed", with(30, 1, 4)},
        {"pixel offset beyond the end", with(10, 0x7FFFFFF0u, 4)},
        {"odd header size", with(14, 77777, 4)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::bmp::Decode(c.bytes)) << c.what;
    }
}

TEST(BmpFile, ArbitraryBytesNeverCrashTheReader) {
    BmpPicture bmp{3, 3, 8, false, std::vector<uint32_t>(9, 1), kPalette, false};
    const std::string good = EncodeBmp(bmp);
    uint32_t state = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        for (int flips = 0; flips < 4; ++flips) {
            state = state * 1664525 + 1013904223;
            bytes[state % bytes.size()] = static_cast<char>(state >> 24);
        }
        auto image = platform::bmp::Decode(bytes);  // any answer, but no crash
        if (image) {
            EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * image->height);
        }
    }
}

TEST(BmpFile, LoadsFromDiskAndFailsForMissingFiles) {
    testing_support::TempFolder folder;
    BmpPicture bmp{1, 1, 24, false, {0xABCDEF}, {}, false};
    testing_support::WriteWholeFile(folder.File("one.bmp"), EncodeBmp(bmp));
    auto image = platform::bmp::Load(folder.File("one.bmp"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, std::vector<uint32_t>{0xABCDEF});
    EXPECT_FALSE(platform::bmp::Load(folder.File("missing.bmp")));
    EXPECT_FALSE(platform::bmp::Load(folder.path()));  // a folder is not a picture
}

}  // namespace
