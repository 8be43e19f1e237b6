// Huge pages for large pixel blocks on Linux; the ordinary heap elsewhere and for small blocks.
#include "platform/pixel_memory.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdlib>
#endif

namespace platform {

#if defined(__linux__)

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a block would waste much of a huge page; the heap serves it.
constexpr size_t kLargeBlock = 2 * kHugePage;

size_t RoundedUp(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* AllocatePixelMemory(size_t bytes) {
    if (bytes < kLargeBlock) {
        return ::operator new(bytes);
    }
    void* memory = std::aligned_alloc(kHugePage, RoundedUp(bytes));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    // Only a hint: where the system has no huge page to give, ordinary pages serve.
    madvise(memory, RoundedUp(bytes), MADV_HUGEPAGE);
    return memory;
}

void FreePixelMemory(void* memory, size_t bytes) noexcept {
    if (bytes < kLargeBlock) {
        ::operator delete(memory);
    } else {
        std::free(memory);
    }
}

#else

void* AllocatePixelMemory(size_t bytes) {
    return ::operator new(bytes);
}

void FreePixelMemory(void* memory, size_t /*bytes*/) noexcept {
    ::operator delete(memory);
}

#endif

}  // namespace platform
