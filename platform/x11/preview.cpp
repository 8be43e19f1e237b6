// Drawing into another program's window with Xlib: the picture goes into the window's
// top-left corner and into its background, which the X server keeps after this process has
// gone and repaints on exposure; the rest of the background is what the window showed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/x11/preview.h"

namespace platform {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool DrawIntoForeignWindow(uint64_t window, const Image& picture, int32_t width, int32_t height) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // A window number that names no window must end quietly, not abort the process.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    XWindowAttributes attributes{};
    bool drawn = false;
    if (XGetWindowAttributes(display, static_cast<::Window>(window), &attributes) != 0 &&
        attributes.map_state == IsViewable && attributes.width > 0 && attributes.height > 0 &&
        (attributes.depth == 24 || attributes.depth == 32) &&
        attributes.visual->c_class == TrueColor) {
        const ::Window target = static_cast<::Window>(window);
        const unsigned w = static_cast<unsigned>(attributes.width);
        const unsigned h = static_cast<unsigned>(attributes.height);
        // The new background starts as what the window shows now, so that everything beyond
        // the picture stays as the host drew it, also when the window is exposed again.
        Pixmap pixmap =
            XCreatePixmap(display, target, w, h, static_cast<unsigned>(attributes.depth));
        GC gc = XCreateGC(display, pixmap, 0, nullptr);
        // Parts covered by another window cannot be copied: they stay black.
        XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
        XFillRectangle(display, pixmap, gc, 0, 0, w, h);
        XSetGraphicsExposures(display, gc, False);
        XSetSubwindowMode(display, gc, IncludeInferiors);
        XCopyArea(display, target, pixmap, gc, 0, 0, w, h, 0, 0);
        const int cw = std::min({width, picture.width, attributes.width});
        const int ch = std::min({height, picture.height, attributes.height});
        if (cw > 0 && ch > 0) {
            // XDestroyImage frees the pixel memory, so it comes from malloc.
            auto* pixels = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(cw) * ch * 4));
            for (int y = 0; y < ch; ++y) {
                std::memcpy(pixels + static_cast<size_t>(y) * cw,
                            picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                            static_cast<size_t>(cw) * 4);
            }
            XImage* image =
                XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, 0, reinterpret_cast<char*>(pixels), static_cast<unsigned>(cw),
                             static_cast<unsigned>(ch), 32, 0);
            if (image != nullptr) {
                XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(cw),
                          static_cast<unsigned>(ch));
                XDestroyImage(image);
            } else {
                std::free(pixels);
            }
        }
        XSetWindowBackgroundPixmap(display, target, pixmap);
        // Only the picture's corner is drawn now; the rest of the window already shows itself.
        if (cw > 0 && ch > 0) {
            XClearArea(display, target, 0, 0, static_cast<unsigned>(cw), static_cast<unsigned>(ch),
                       False);
        }
        XFreeGC(display, gc);
        XFreePixmap(display, pixmap);  // the window keeps its own reference
        XSync(display, False);
        drawn = true;
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return drawn;
}

}  // namespace platform
