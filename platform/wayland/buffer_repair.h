// What each of the game surface's two buffers lacks. The game draws into a canvas of its own;
// a buffer handed to the compositor must first receive every rectangle presented since it was
// last handed over, so that both buffers always show the whole scene. Allocation-free after
// construction: a buffer that lacks more rectangles than it can list lacks the whole surface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace platform::wayland {

class BufferRepair {
  public:
    static constexpr int kBuffers = 2;

    BufferRepair(int32_t width, int32_t height, size_t capacity);

    // Rectangles of the canvas that changed: every buffer lacks them (clipped to the surface,
    // empty ones dropped).
    void Changed(const std::vector<PixelRect>& rects);
    // What `buffer` lacks, to be copied from the canvas before it is shown.
    const std::vector<PixelRect>& Missing(int buffer) const { return missing_[buffer]; }
    // `buffer` now holds the whole canvas.
    void Repaired(int buffer) { missing_[buffer].clear(); }

  private:
    void Add(std::vector<PixelRect>& list, const PixelRect& rect) const;

    PixelRect whole_;
    size_t capacity_;
    std::array<std::vector<PixelRect>, kBuffers> missing_;
};

}  // namespace platform::wayland
