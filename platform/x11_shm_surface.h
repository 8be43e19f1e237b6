// An X image in memory shared with the X server: a surface whose rectangles reach a window
// with one small request each. Include after Qt's headers (Xlib's macros clash with Qt's).
#pragma once

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/xcb.h>

#include "platform/image.h"

namespace platform {

// The Xlib display under Qt's connection to the X server; nothing on other Qt platforms.
Display* X11Display();

// An XImage in a shared-memory segment that the X server reads from directly.
class SharedMemorySurface {
  public:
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
        auto surface = std::unique_ptr<SharedMemorySurface>(new SharedMemorySurface(display));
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
        surface->completion_type_ = XShmGetEventBase(display) + ShmCompletion;
        return surface;
    }

    ~SharedMemorySurface() {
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

    // One request per rectangle; the last asks for a completion event so that the next frame
    // knows when the server has finished reading. XFlush sends without waiting.
    void Put(const std::vector<PixelRect>& rects) {
        for (size_t i = 0; i < rects.size(); ++i) {
            const PixelRect& r = rects[i];
            const bool last = i + 1 == rects.size();
            XShmPutImage(display_, window_, gc_, image_, r.left, r.top, r.left, r.top,
                         static_cast<unsigned>(r.right - r.left),
                         static_cast<unsigned>(r.bottom - r.top), last ? True : False);
        }
        if (!rects.empty()) {
            reading_ = true;
        }
        XFlush(display_);
    }

    // Before the surface is written again: the server must be done with the last frame.
    void WaitUntilRead() {
        if (reading_) {
            XSync(display_, False);
            reading_ = false;
        }
    }

    // The completion event of the last frame's put has arrived.
    bool Completes(uint8_t response_type) {
        if ((response_type & 0x7F) == completion_type_) {
            reading_ = false;
            return true;
        }
        return false;
    }

  private:
    explicit SharedMemorySurface(Display* display) : display_(display) {}

    Display* display_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo info_{};
    bool attached_ = false;
    bool reading_ = false;
    int completion_type_ = -1;
};

}  // namespace platform
