// An X image in memory shared with the X server: a surface whose rectangles reach a window
// with one small request each. Include after Qt's headers (Xlib's macros clash with Qt's).
#pragma once

#include <sys/ipc.h>
#include <sys/mman.h>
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
#include "platform/x11/rect_merge.h"

namespace platform {

// The Xlib display under Qt's connection to the X server; nothing on other Qt platforms.
Display* X11Display();

// An XImage in a shared-memory segment that the X server reads from directly. The frames go
// through a connection of the surface's own: the X server answers each frame, and on Qt's
// connection every answer would wake Qt's event reader; on this one the answer waits in the
// socket until the next frame reads it.
class SharedMemorySurface {
  public:
    // `display` is Qt's, for the screen's visual and the server's name.
    static std::unique_ptr<SharedMemorySurface> Make(Display* display, ::Window window, int width,
                                                     int height) {
        if (display == nullptr || !XShmQueryExtension(display)) {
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
        xcb_connection_t* connection = xcb_connect(DisplayString(display), nullptr);
        auto surface = std::unique_ptr<SharedMemorySurface>(new SharedMemorySurface(connection));
        if (xcb_connection_has_error(connection) != 0) {
            return nullptr;
        }
        const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
        if (shm == nullptr || shm->present == 0) {
            return nullptr;
        }
        // Only the layout of the image is used: its pixels live in the segment.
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
        // The first frame writes every pixel: the pages are made in one call rather than in
        // one fault each (8,100 of them at 3840 x 2160). Only a hint: older kernels refuse it.
        madvise(surface->info_.shmaddr, bytes, MADV_POPULATE_WRITE);
        surface->image_->data = surface->info_.shmaddr;
        surface->segment_ = xcb_generate_id(connection);
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_shm_attach_checked(connection, surface->segment_,
                                               static_cast<uint32_t>(surface->info_.shmid), 0));
        if (error != nullptr) {
            std::free(error);
            return nullptr;
        }
        // The server has attached before the segment is marked.
        surface->attached_ = true;
        shmctl(surface->info_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
        surface->window_ = static_cast<xcb_window_t>(window);
        surface->gc_ = xcb_generate_id(connection);
        xcb_create_gc(connection, surface->gc_, surface->window_, 0, nullptr);
        surface->depth_ = static_cast<uint8_t>(depth);
        surface->merged_.reserve(512);
        return surface;
    }

    ~SharedMemorySurface() {
        WaitUntilRead();
        if (attached_) {
            xcb_free_gc(connection_, gc_);
            xcb_shm_detach(connection_, segment_);
            std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_),
                                                nullptr));  // detached before the segment goes
        }
        xcb_disconnect(connection_);
        if (image_ != nullptr) {
            image_->data = nullptr;  // the segment is not XImage's to free
            XDestroyImage(image_);
        }
        if (info_.shmaddr != nullptr) {
            if (!attached_) {
                shmctl(info_.shmid, IPC_RMID, nullptr);  // the server never saw it
            }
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
            xcb_shm_put_image(connection_, window_, gc_, static_cast<uint16_t>(image_->width),
                              static_cast<uint16_t>(image_->height), static_cast<uint16_t>(r.left),
                              static_cast<uint16_t>(r.top), static_cast<uint16_t>(r.right - r.left),
                              static_cast<uint16_t>(r.bottom - r.top), static_cast<int16_t>(r.left),
                              static_cast<int16_t>(r.top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                              segment_, 0);
        }
        if (reading_) {
            xcb_discard_reply(connection_, read_.sequence);  // the new reply answers for both
        }
        read_ = xcb_get_input_focus(connection_);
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
        // Errors (a put to a window that has just gone) queue up here: nobody else reads them.
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            std::free(event);
        }
    }

  private:
    explicit SharedMemorySurface(xcb_connection_t* connection) : connection_(connection) {}

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_shm_seg_t segment_ = 0;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
    uint8_t depth_ = 24;
    bool attached_ = false;
    std::vector<PixelRect> merged_;  // the frame's requests, kept to spare an allocation
    xcb_get_input_focus_cookie_t read_{};
    bool reading_ = false;  // a put awaits the reply to `read_`
};

}  // namespace platform
