// An X image in memory shared with the X server: a surface whose rectangles reach a window
// with one small request each. Include after Qt's headers (Xlib's macros clash with Qt's).
#pragma once

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include "platform/image.h"
#include "platform/rect_merge.h"

namespace platform {

// The Xlib display under Qt's connection to the X server, and the same connection as XCB;
// nothing on other Qt platforms.
Display* X11Display();
xcb_connection_t* X11Connection();

// An XImage in a shared-memory segment that the X server reads from directly.
class SharedMemorySurface {
  public:
    static std::unique_ptr<SharedMemorySurface> Make(Display* display, xcb_connection_t* connection,
                                                     ::Window window, int width, int height) {
        if (display == nullptr || connection == nullptr || !XShmQueryExtension(display) ||
            xcb_get_extension_data(connection, &xcb_shm_id) == nullptr) {
            return nullptr;
        }
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        if (visual->c_class != TrueColor || (depth != 24 && depth != 32) ||
            visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
            visual->blue_mask != 0xFF) {
            return nullptr;  // the surface's pixels are 0x00RRGGBB
        }
        auto surface =
            std::unique_ptr<SharedMemorySurface>(new SharedMemorySurface(display, connection));
        surface->image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                          nullptr, &surface->info_, static_cast<unsigned>(width),
                                          static_cast<unsigned>(height));
        if (surface->image_ == nullptr || surface->image_->bits_per_pixel != 32) {
            return nullptr;
        }
        const size_t bytes = static_cast<size_t>(surface->image_->bytes_per_line) * height;
        surface->info_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (surface->info_.shmid < 0) {
            return nullptr;
        }
        surface->info_.shmaddr = static_cast<char*>(shmat(surface->info_.shmid, nullptr, 0));
        if (surface->info_.shmaddr == reinterpret_cast<char*>(-1)) {
            surface->info_.shmaddr = nullptr;
            return nullptr;
        }
        surface->image_->data = surface->info_.shmaddr;
        surface->info_.readOnly = False;
        if (!XShmAttach(display, &surface->info_)) {
            return nullptr;
        }
        XSync(display, False);  // the server has attached before the segment is marked
        surface->attached_ = true;
        shmctl(surface->info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        surface->window_ = window;
        surface->gc_ = XCreateGC(display, window, 0, nullptr);
        surface->depth_ = static_cast<uint8_t>(depth);
        surface->merged_.reserve(512);
        return surface;
    }

    ~SharedMemorySurface() {
        WaitUntilRead();
        if (attached_) {
            XShmDetach(display_, &info_);
            XSync(display_, False);
        }
        if (gc_ != nullptr) {
            XFreeGC(display_, gc_);
        }
        if (image_ != nullptr) {
            image_->data = nullptr;  // the segment is not XImage's to free
            XDestroyImage(image_);
        }
        if (info_.shmaddr != nullptr) {
            shmdt(info_.shmaddr);
        }
    }

    uint32_t* Pixels() const { return reinterpret_cast<uint32_t*>(image_->data); }
    int32_t Stride() const { return image_->bytes_per_line / 4; }

    // One request per rectangle after merging neighbours (a merged box adds only pixels that
    // the window already shows), then a request whose reply tells the next frame that the
    // server has read them all, sent through XCB in one write. A completion event would wake both
    // Qt's event reader and the event loop in every frame; a reply waits in the connection until
    // the next frame asks.
    void Put(const std::vector<PixelRect>& rects) {
        merged_.assign(rects.begin(), rects.end());
        MergeRects(merged_);
        if (merged_.empty()) {
            return;
        }
        for (const PixelRect& r : merged_) {
            xcb_shm_put_image(connection_, static_cast<xcb_drawable_t>(window_),
                              static_cast<xcb_gcontext_t>(XGContextFromGC(gc_)),
                              static_cast<uint16_t>(image_->width),
                              static_cast<uint16_t>(image_->height), static_cast<uint16_t>(r.left),
                              static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.right - r.left),
                              static_cast<uint16_t>(r.bottom - r.top), static_cast<int16_t>(r.left),
                              static_cast<int16_t>(r.top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                              static_cast<xcb_shm_seg_t>(info_.shmseg), 0);
        }
        if (reading_) {
            xcb_discard_reply(connection_, read_.sequence);  // the new reply answers for both
        }
        read_ = xcb_get_input_focus(connection_);  // sent after Xlib's queued requests
        reading_ = true;
        xcb_flush(connection_);
    }

    // Before the surface is written again: the server must be done with the last frame. Its
    // reply has almost always arrived by then, so this rarely waits.
    void WaitUntilRead() {
        if (reading_) {
            std::free(xcb_get_input_focus_reply(connection_, read_, nullptr));
            reading_ = false;
        }
    }

  private:
    SharedMemorySurface(Display* display, xcb_connection_t* connection)
        : display_(display), connection_(connection) {}

    Display* display_;
    xcb_connection_t* connection_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
    uint8_t depth_ = 24;
    bool attached_ = false;
    std::vector<PixelRect> merged_;  // the frame's requests, kept to spare an allocation
    xcb_get_input_focus_cookie_t read_{};
    bool reading_ = false;  // a put awaits the reply to `read_`
};

}  // namespace platform
