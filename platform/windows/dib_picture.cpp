// Pictures drawn with SetDIBitsToDevice.
#include "platform/windows/dib_picture.h"

namespace platform {

BITMAPINFO TopDownInfo(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

void DrawPicture(HDC dc, const Image& picture, int x, int y, int width, int height, int left,
                 int top) {
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    const BITMAPINFO info = TopDownInfo(picture.width, picture.height);
    // Rows counted from the bottom of a top-down picture, as the call wants them.
    ::SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(width), static_cast<DWORD>(height), x,
                        picture.height - y - height, 0, static_cast<UINT>(picture.height),
                        picture.pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace platform
