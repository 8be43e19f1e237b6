// Our pictures drawn into a window through a device-independent bitmap, for the game window,
// the preview and the forms' views. Include it after every header of ours (it brings Windows'
// headers).
#pragma once

#include <cstdint>

#include "platform/image.h"
#include "platform/windows/win32.h"

namespace platform {

// A 32-bit top-down DIB of `width` x `height`: its rows are our pixels, 0x00RRGGBB.
BITMAPINFO TopDownInfo(int32_t width, int32_t height);

// Draws the part (x, y, width, height) of `picture` with its top-left at (left, top) of `dc`.
void DrawPicture(HDC dc, const Image& picture, int x, int y, int width, int height, int left,
                 int top);

}  // namespace platform
