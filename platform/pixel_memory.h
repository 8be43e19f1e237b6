// Memory for pictures and drawing surfaces. At the larger scales these are megabytes each, and
// a start touches about a hundred of them: in pages of 4 KiB that is tens of thousands of
// faults, most of a start's time at 4K. Large blocks are therefore asked of the system in
// huge pages where it offers them; small ones come from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform {

// `bytes` of memory, never null (throws std::bad_alloc), and its release.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* memory, size_t bytes) noexcept;

template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    explicit PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(AllocatePixelMemory(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { FreePixelMemory(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};

// Pixels 0x00RRGGBB (or a monochrome surface's all-zeros and all-ones), row by row.
using PixelVector = std::vector<uint32_t, PixelAllocator<uint32_t>>;

}  // namespace platform
