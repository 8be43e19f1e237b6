// The two buffers' missing rectangles.
#include "platform/wayland/buffer_repair.h"

#include <algorithm>

namespace platform::wayland {

// Capacity is raised to at least 1, so even a capacity of 0 leaves room for the single
// whole-surface entry that each list starts with, and the reserve makes that the most any list
// holds.
BufferRepair::BufferRepair(int32_t width, int32_t height, size_t capacity)
    : whole_{0, 0, width, height}, capacity_(std::max<size_t>(capacity, 1)) {
    for (std::vector<PixelRect>& list : missing_) {
        list.reserve(capacity_);
        list.push_back(whole_);  // a new buffer holds nothing yet
    }
}

// A list never grows past capacity_, so the constructor's reserve keeps this free of allocation.
// With capacity 3 and three rectangles listed, a fourth turns the list into the single whole
// rectangle, and later ones then return at once.
void BufferRepair::Add(std::vector<PixelRect>& list, const PixelRect& rect) const {
    if (list.size() == 1 && list.front() == whole_) {
        return;  // already lacks everything
    }
    if (list.size() == capacity_) {
        list.assign(1, whole_);
        return;
    }
    list.push_back(rect);
}

void BufferRepair::Changed(const std::vector<PixelRect>& rects) {
    for (const PixelRect& r : rects) {
        // Clipping can leave a rectangle empty or inverted: one lying wholly left of the surface
        // ends with right below left, and it is skipped.
        const PixelRect clipped{std::max(r.left, whole_.left), std::max(r.top, whole_.top),
                                std::min(r.right, whole_.right), std::min(r.bottom, whole_.bottom)};
        if (clipped.left >= clipped.right || clipped.top >= clipped.bottom) {
            continue;
        }
        for (std::vector<PixelRect>& list : missing_) {
            Add(list, clipped);
        }
    }
}

}  // namespace platform::wayland
