// Merging of a frame's staged rectangles.
#include "platform/x11/rect_merge.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

int64_t Area(const PixelRect& r) {
    return int64_t{r.right - r.left} * (r.bottom - r.top);
}

PixelRect BoundingBox(const PixelRect& a, const PixelRect& b) {
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

}  // namespace

void MergeRects(std::vector<PixelRect>& rects) {
    std::erase_if(rects, [](const PixelRect& r) { return r.left >= r.right || r.top >= r.bottom; });
    // Each merge removes a rectangle, so this ends; a grown box may now take in one that an
    // earlier pass left alone, hence the passes.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size();) {
                const PixelRect box = BoundingBox(rects[i], rects[j]);
                if (Area(box) <= Area(rects[i]) + Area(rects[j])) {
                    rects[i] = box;
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
        }
    }
}

}  // namespace platform
