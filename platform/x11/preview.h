// Drawing into another program's window, for the preview pane of a screen-saver host.
#pragma once

#include <cstdint>

#include "platform/image.h"

namespace platform {

// Draws the top-left width x height of `picture` into the top-left corner of the X11 window
// `window`, and makes it part of the window's background (the rest of which is what the
// window shows now), so that it stays after this process ends and comes back when uncovered.
// Returns false when there is no display, no such window or the window is not on the screen.
bool DrawIntoForeignWindow(uint64_t window, const Image& picture, int32_t width, int32_t height);

}  // namespace platform
