// Shared-memory buffers through a memfd.
#include "platform/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

void OnRelease(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->Released();
}

const wl_buffer_listener kBufferListener = {OnRelease};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int32_t width, int32_t height) {
    // Empty sizes and sides above 32768 are refused before any memory is asked for.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> made(new ShmBuffer());
    made->width_ = width;
    made->height_ = height;
    // Four bytes per XRGB8888 pixel: 1920 by 1080 gives 8,294,400 bytes.
    made->bytes_ = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("grindle-frame", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // The new file is filled with zeros, so the buffer starts black.
    if (ftruncate(fd, static_cast<off_t>(made->bytes_)) != 0) {
        close(fd);
        return nullptr;
    }
    // MAP_SHARED makes writes here visible to the compositor's mapping of the same file.
    void* memory = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        // The early returns free `made`, whose destructor skips the unmap because pixels_ is still
        // null.
        close(fd);
        return nullptr;
    }
    made->pixels_ = static_cast<uint32_t*>(memory);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->bytes_));
    made->buffer_ =
        wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);  // the buffer keeps the memory
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    // The listener's data is this object, so a release clears busy_. The ShmBuffer must outlive
    // its wl_buffer.
    wl_buffer_add_listener(made->buffer_, &kBufferListener, made.get());
    return made;
}

// Setting buffer_ to null makes the destructor skip wl_buffer_destroy, but it still unmaps the
// pixels.
void ShmBuffer::Abandon() {
    if (buffer_ != nullptr) {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(buffer_));
        buffer_ = nullptr;
    }
}

ShmBuffer::~ShmBuffer() {
    if (buffer_ != nullptr) {
        wl_buffer_destroy(buffer_);
    }
    if (pixels_ != nullptr) {
        munmap(pixels_, bytes_);
    }
}

}  // namespace platform::wayland
