// The self-pipe between the quit signals' handler and the event loop.
#include "platform/qt/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Read end first, write end second; -1 until Catch makes them, shared by the handler and every
// QuitSignals.
int g_pipe[2] = {-1, -1};

// Writes one byte and restores errno, so the interrupted code sees its own value; on a full
// non-blocking pipe the write fails instead of blocking.
void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

bool QuitSignals::Catch() {
    // A second Catch reuses the pipe it already made.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    // Slow system calls interrupted by these signals resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
    return true;
}

QuitSignals::QuitSignals(std::function<void()> on_quit) : on_quit_(std::move(on_quit)) {
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Reads until the non-blocking pipe is empty, then calls back once for all bytes read.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        on_quit_();
    });
}

QuitSignals::~QuitSignals() = default;

}  // namespace platform
