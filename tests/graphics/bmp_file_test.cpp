// Picture files: every common depth in both row orders, and files that must fail cleanly.
#include "graphics/bmp_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/bmp_writer.h"
#include "tests/support/temp_folder.h"

// This test program's allocations go through here, so that a test can see the largest single
// one that a call makes. (The compiler cannot tell that these new and delete match.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
}  // namespace

void* operator new(size_t size) {
    if (g_watching && size > g_largest) {
        g_largest = size;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}

namespace {

// The largest single allocation that `call` makes.
template <typename Call>
size_t LargestAllocationOf(Call call) {
    g_largest = 0;
    g_watching = true;
    call();
    g_watching = false;
    return g_largest;
}

// A valid file of a large picture, all pixels 0, made without holding its pixels twice.
std::string LargePicture(int32_t width, int32_t height, int bpp) {
    testing_support::BmpPicture one{1, 1, bpp, false, {0}, {}, false};
    if (bpp <= 8) {
        one.palette = {0x000000, 0xFFFFFF};
    }
    std::string bytes = testing_support::EncodeBmp(one);
    const size_t offset = bytes.size() - 4;  // one pixel row of a 1-pixel picture is 4 bytes
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
    std::string field;
    testing_support::PutLE(field, static_cast<uint32_t>(width), 4);
    testing_support::PutLE(field, static_cast<uint32_t>(height), 4);
    bytes.replace(18, 8, field);
    bytes.resize(offset + stride * static_cast<size_t>(height), '\0');
    return bytes;
}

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
            auto image = gfx::bmp::Decode(EncodeBmp(bmp));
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
    auto image = gfx::bmp::Decode(EncodeBmp(bmp));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF0000, 0x00FF00}));
}

TEST(BmpFile, RejectsBrokenFiles) {
    BmpPicture bmp{4, 4, 24, false, std::vector<uint32_t>(16, 0x123456), {}, false};
    const std::string good = EncodeBmp(bmp);
    ASSERT_TRUE(gfx::bmp::Decode(good));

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
        EXPECT_FALSE(gfx::bmp::Decode(c.bytes)) << c.what;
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
        auto image = gfx::bmp::Decode(bytes);  // any answer, but no crash
        if (image) {
            EXPECT_EQ(image->pixels.size(), static_cast<size_t>(image->width) * image->height);
        }
    }
}

// A 4K wallpaper loads; a picture of 16384 x 4096 (a valid file of 8 MB at 1 bit per pixel
// that would take 256 MB decoded) is refused from its headers, before anything is allocated
// for its pixels.
TEST(BmpFile, PictureSizeIsBoundedButAFourKWallpaperLoads) {
    testing_support::TempFolder folder;
    const std::string wallpaper = folder.File("wallpaper.bmp");
    testing_support::WriteWholeFile(wallpaper, LargePicture(3840, 2160, 24));
    auto image = gfx::bmp::Load(wallpaper);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3840);
    EXPECT_EQ(image->height, 2160);
    EXPECT_EQ(image->pixels.size(), size_t{3840} * 2160);

    const std::string huge_bytes = LargePicture(16384, 4096, 1);
    const std::string huge = folder.File("huge.bmp");
    testing_support::WriteWholeFile(huge, huge_bytes);
    constexpr size_t kSmall = 1 << 20;
    std::optional<platform::Image> refused;
    EXPECT_LT(LargestAllocationOf([&] { refused = gfx::bmp::Decode(huge_bytes); }), kSmall);
    EXPECT_FALSE(refused);
    EXPECT_LT(LargestAllocationOf([&] { refused = gfx::bmp::Load(huge); }), kSmall);
    EXPECT_FALSE(refused);
    for (auto [width, height] : {std::pair{8192, 2049}, std::pair{4097, 4097}}) {
        EXPECT_FALSE(gfx::bmp::Decode(LargePicture(width, height, 1))) << width << "x" << height;
    }
    EXPECT_TRUE(gfx::bmp::Decode(LargePicture(5120, 2880, 1)));
}

TEST(BmpFile, LoadsFromDiskAndFailsForMissingFiles) {
    testing_support::TempFolder folder;
    BmpPicture bmp{1, 1, 24, false, {0xABCDEF}, {}, false};
    testing_support::WriteWholeFile(folder.File("one.bmp"), EncodeBmp(bmp));
    auto image = gfx::bmp::Load(folder.File("one.bmp"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, std::vector<uint32_t>{0xABCDEF});
    EXPECT_FALSE(gfx::bmp::Load(folder.File("missing.bmp")));
    EXPECT_FALSE(gfx::bmp::Load(folder.path()));  // a folder is not a picture
}

}  // namespace
