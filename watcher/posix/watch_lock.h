// One watcher per session: a lock on a file in the user's private runtime folder (the folder
// of the saver's run marker). The system drops it when the process ends in any way.
#pragma once

#include <string>

namespace watcher {

class WatchLock {
  public:
    WatchLock() = default;
    ~WatchLock();
    WatchLock(const WatchLock&) = delete;
    WatchLock& operator=(const WatchLock&) = delete;

    enum class Outcome { kTaken, kHeldByAnother, kNoPlace };
    // Takes the lock in `folder` (empty: no private folder was found).
    Outcome Take(const std::string& folder);

  private:
    int descriptor_ = -1;
};

}  // namespace watcher
