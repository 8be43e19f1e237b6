// Merging a frame's staged rectangles: which merge, and that every staged pixel stays covered.
#include "platform/x11/rect_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using platform::MergeRects;
using platform::PixelRect;
using Rects = std::vector<PixelRect>;

// Orders by all four edges, so Sorted makes the comparison independent of the order MergeRects
// leaves the rectangles in.
bool Before(const PixelRect& a, const PixelRect& b) {
    return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
}

Rects Sorted(Rects rects) {
    std::sort(rects.begin(), rects.end(), Before);
    return rects;
}

// Areas are summed in int64_t. Overlapping parts are counted once per rectangle, which is what was
// staged to be sent.
int64_t TotalArea(const Rects& rects) {
    int64_t total = 0;
    for (const PixelRect& r : rects) {
        total += int64_t{r.right - r.left} * (r.bottom - r.top);
    }
    return total;
}

// Edges are half-open: the right and bottom edges are not covered.
bool Covers(const Rects& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

struct Case {
    const char* name;
    Rects staged;
    Rects expected;
};

// In every case the merge happens only when the bounding box is no larger than the two areas
// together. Two 38×38 balls (1444 + 1444 = 2888) merge into a 48×43 box of 2064. Diagonal 10×10
// squares (200) would need a 400 box, so they stay apart. The thin case has 1600 + 100 against a
// 41×100 box of 4100. In the grown-box case, the top pair joins into {0,0,20,10}, which then
// matches the earlier {0,10,20,20}.
TEST(MergeRects, MergesOnlyWhereTheBoxSendsNoMorePixels) {
    const Case cases[] = {
        {"nothing staged", {}, {}},
        {"empty and inside-out rectangles are dropped",
         {{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 5, 5}, {1, 1, 2, 2}},
         {{1, 1, 2, 2}}},
        {"two overlapping balls become one", {{0, 0, 38, 38}, {10, 5, 48, 43}}, {{0, 0, 48, 43}}},
        {"a rectangle inside another is absorbed",
         {{10, 10, 20, 20}, {0, 0, 50, 50}},
         {{0, 0, 50, 50}}},
        {"strips side by side join", {{0, 0, 10, 5}, {10, 0, 20, 5}}, {{0, 0, 20, 5}}},
        {"rows one above the other join", {{0, 5, 10, 9}, {0, 0, 10, 5}}, {{0, 0, 10, 9}}},
        {"far apart rectangles stay apart",
         {{0, 0, 10, 10}, {100, 100, 110, 110}},
         {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"diagonal neighbours stay apart: their box would double the pixels",
         {{0, 0, 10, 10}, {10, 10, 20, 20}},
         {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        {"a box grown by one merge takes in a rectangle met earlier",
         {{0, 10, 20, 20}, {0, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 20, 20}}},
        {"a thin neighbour that would widen the box a lot stays apart",
         {{0, 0, 40, 40}, {40, 0, 41, 100}},
         {{0, 0, 40, 40}, {40, 0, 41, 100}}},
    };
    for (const Case& c : cases) {
        Rects rects = c.staged;
        MergeRects(rects);
        EXPECT_EQ(Sorted(rects), Sorted(c.expected)) << c.name;
    }
}

// Many frames of balls in a drum: whatever merges, every staged pixel is sent, no more
// pixels are sent than were staged, and the merged rectangles no longer overlap enough to merge.
TEST(MergeRects, EveryStagedPixelStaysCoveredAndNoMorePixelsAreSent) {
    // A fixed seed makes the 300 frames the same on every run.
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int frame = 0; frame < 300; ++frame) {
        Rects staged;
        const int count = 1 + below(40);
        for (int i = 0; i < count; ++i) {
            const int x = below(120), y = below(90);
            // One rectangle in four has zero width, so dropping empty rectangles is exercised too.
            const int w = below(4) == 0 ? 0 : 1 + below(40), h = 1 + below(40);
            staged.push_back({x, y, x + w, y + h});
        }
        Rects merged = staged;
        MergeRects(merged);
        ASSERT_LE(merged.size(), staged.size());
        ASSERT_LE(TotalArea(merged), TotalArea(staged));
        // Left edges stay below 120 and top edges below 90, and sizes reach at most 40. So every
        // staged pixel lies inside the 160 × 130 grid scanned here.
        for (int y = 0; y < 130; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (Covers(staged, x, y)) {
                    ASSERT_TRUE(Covers(merged, x, y))
                        << "frame " << frame << " at " << x << "," << y;
                }
            }
        }
        // Each merged rectangle must be non-empty. Merging any pair of them alone must leave two,
        // so no merge was left undone.
        for (size_t i = 0; i < merged.size(); ++i) {
            ASSERT_LT(merged[i].left, merged[i].right);
            ASSERT_LT(merged[i].top, merged[i].bottom);
            for (size_t j = i + 1; j < merged.size(); ++j) {
                Rects pair = {merged[i], merged[j]};
                MergeRects(pair);
                ASSERT_EQ(pair.size(), 2u) << "frame " << frame << ": a pair left to merge";
            }
        }
    }
}

}  // namespace
