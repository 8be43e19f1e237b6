// The installed platform: the native one until a caller installs another.
#include "platform/platform.h"

namespace platform {

namespace {

Platform* installed = nullptr;

}  // namespace

Platform& Current() {
    return installed != nullptr ? *installed : NativeDefault();
}

ScopedPlatform::ScopedPlatform(Platform& platform) : previous_(installed) {
    installed = &platform;
}

ScopedPlatform::~ScopedPlatform() {
    installed = previous_;
}

}  // namespace platform
