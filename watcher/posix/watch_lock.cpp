// The session's watcher lock.
#include "watcher/posix/watch_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace watcher {

WatchLock::~WatchLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// kNoPlace when there is no folder or the file cannot be opened, kHeldByAnother when the lock is
// already held, kTaken when this object keeps the descriptor, and with it the lock, until it is
// destroyed.
WatchLock::Outcome WatchLock::Take(const std::string& folder) {
    if (folder.empty()) {
        return Outcome::kNoPlace;
    }
    const std::string path = folder + "/grindle-watch.lock";
    // O_NOFOLLOW refuses a symbolic link at the lock's path; mode 0600 applies only when the file
    // is created.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return Outcome::kNoPlace;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for it.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return Outcome::kHeldByAnother;
    }
    descriptor_ = descriptor;
    return Outcome::kTaken;
}

}  // namespace watcher
