// A buffer of pixels shared with the compositor (wl_shm over a memfd), in the core's own
// format: XRGB8888 is 0x00RRGGBB in a little-endian word. The compositor may read it from the
// commit that shows it until it sends "release"; it is not written in between.
#pragma once

#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

class ShmBuffer {
  public:
    // Nothing when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int32_t width, int32_t height);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    uint32_t* Pixels() const { return pixels_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    wl_buffer* buffer() const { return buffer_; }
    // Whether the compositor still holds it (from its attachment until its release).
    bool busy() const { return busy_; }
    void Attached() { busy_ = true; }
    void Released() { busy_ = false; }
    // Frees this side of the buffer without a request: for a connection that has failed.
    void Abandon();

  private:
    ShmBuffer() = default;

    wl_buffer* buffer_ = nullptr;
    uint32_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool busy_ = false;
};

}  // namespace platform::wayland
