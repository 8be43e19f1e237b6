// The watcher's signals through signalfd.
#include "watcher/posix/watch_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace watcher {

// The mask changes only the calling thread's; blocked, the four signals wait in the signalfd
// instead of taking their default actions.
int CatchWatchSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) {
        ::sigaddset(&set, signal);
    }
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) {
        return -1;
    }
    return ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

int ReadWatchSignal(int descriptor) {
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so an empty queue makes read fail and gives 0, which ends
    // the caller's reading loop; a short read counts the same.
    if (::read(descriptor, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
        return 0;
    }
    return static_cast<int>(info.ssi_signo);
}

}  // namespace watcher
