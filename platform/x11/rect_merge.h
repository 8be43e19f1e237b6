// Fewer, larger rectangles for the X server: the rectangles a frame staged, merged where a
// merge sends no more pixels than the two rectangles did.
#pragma once

#include <vector>

#include "platform/image.h"

namespace platform {

// Drops empty rectangles, then replaces any two whose bounding box is no larger than their
// two areas added (a sprite and its neighbour, two overlapping balls, strips side by side)
// by that box, until no such pair is left. Every pixel of the input stays covered, and the
// output's areas add up to no more than the input's. The extra pixels a box covers were not
// staged, so they hold what the screen already shows: sending them changes nothing.
void MergeRects(std::vector<PixelRect>& rects);

}  // namespace platform
