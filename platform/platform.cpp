// The installed platform: the native one until a caller installs another.
#include "platform/platform.h"

#include "platform/native_platform.h"

namespace platform {

namespace {

Platform* installed = nullptr;

}  // namespace

Platform& Current() {
    if (installed == nullptr) {
        static NativePlatform native;
        return native;
    }
    return *installed;
}

ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(installed) {
    installed = &platform;
}

ScopedPlatform::~ScopedPlatform() {
    installed = previous_;
}

}  // namespace platform
