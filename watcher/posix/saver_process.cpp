// Starting, ending and collecting the saver's process.
#include "watcher/posix/saver_process.h"

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

extern char** environ;

namespace watcher {

bool SpawnedSaver::Start() {
    if (pid_ > 0) {
        return true;
    }
    // The watcher keeps its signals blocked for its event loop; the saver must not inherit
    // that, or SIGTERM would never reach it and its statistics would not be saved.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    ::sigemptyset(&none);
    ::sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE}) {
        ::sigaddset(&defaults, signal);
    }
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = program_;
    std::string mode = "/s";
    std::vector<char*> argv = {program.data(), mode.data(), nullptr};
    pid_t pid = -1;
    const int failed =
        ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        return false;
    }
    pid_ = pid;
    return true;
}

void SpawnedSaver::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
    }
}

void SpawnedSaver::ForceStop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
    }
}

bool SpawnedSaver::Reap() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) {
        return false;
    }
    pid_ = -1;
    return true;
}

std::string RunningProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

}  // namespace watcher
