// The signals the watcher handles in its event loop: SIGTERM, SIGINT and SIGHUP (end the
// watcher) and SIGCHLD (the saver ended), read from a descriptor rather than in a handler.
#pragma once

namespace watcher {

// Blocks the four signals and returns a descriptor they can be read from; -1 when the system
// gives none. Call it before any thread starts, so that every thread keeps them blocked.
int CatchWatchSignals();

// The next signal waiting on `descriptor`; 0 when none is.
int ReadWatchSignal(int descriptor);

}  // namespace watcher
