// Program folder from /proc, a monotonic tick count from process start, the local clock, a
// lock file as the run-mode marker, the routing table for the on-line test.
#include "platform/posix/posix_platform.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "settings/profile_file.h"

extern char** environ;

namespace platform {

PosixPlatform::PosixPlatform() : start_(std::chrono::steady_clock::now()) {}

PosixPlatform::~PosixPlatform() {
    if (run_lock_ >= 0) {
        ::close(run_lock_);
    }
}

std::string PosixPlatform::ProgramFolder() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return ".";
    }
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.find_last_of('/');
    return slash == 0 ? "/" : program.substr(0, slash);
}

int32_t PosixPlatform::Milliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double PosixPlatform::SecondsSinceMidnight() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The game asks many times a frame (each random number is seeded from this clock); the
    // local time of day changes only with the whole second, so it is worked out once a second.
    if (now.tv_sec != day_second_of_) {
        tm local{};
        ::localtime_r(&now.tv_sec, &local);
        day_second_ = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
        day_second_of_ = now.tv_sec;
    }
    return day_second_ + now.tv_nsec / 1e9;
}

std::string PosixPlatform::ReadSetting(std::string_view section, std::string_view key,
                                       std::string_view fallback, size_t size,
                                       const std::string& path) {
    return config::profile::Read(section, key, fallback, size, path);
}

bool PosixPlatform::WriteSetting(std::string_view section, std::string_view key,
                                 std::string_view value, const std::string& path) {
    return config::profile::Write(section, key, value, path);
}

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Whether the user can replace the file at `path`: its folder is writable, and so is the file
// if it exists (the writer replaces the whole file).
bool Replaceable(const std::string& path) {
    return ::access(FolderOf(path).c_str(), W_OK) == 0 &&
           (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0);
}

}  // namespace

bool PosixPlatform::CanReplace(const std::string& path) {
    return Replaceable(path);
}

std::string PosixPlatform::UserSettingsFile(const std::string& installed_path) {
    return platform::UserSettingsFile(installed_path);
}

bool PosixPlatform::FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

UserFolderWords PosixPlatform::UserFolder() {
    return {"configuration folder", "$HOME is not set"};
}

std::string UserSettingsFile(const std::string& installed_path) {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        config = std::string(home) + "/.config";
    } else {
        return "";
    }
    const std::string folder = config + "/grindle";
    const std::string path = folder + "/vexolottery.ini";
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return path;
    }
    std::filesystem::create_directories(folder, error);
    // Seed from the installed file: written beside and renamed, so a half copy never shows.
    const std::string partial = folder + "/.vexolottery.ini.new";
    if (std::filesystem::copy_file(installed_path, partial,
                                   std::filesystem::copy_options::overwrite_existing, error)) {
        ::chmod(partial.c_str(), 0644);
        std::filesystem::rename(partial, path, error);
    }
    return path;
}

std::string PosixPlatform::FindFile(const std::string& folder, const std::string& name) {
    return FindFileIn(folder, name);
}

void PosixPlatform::WaitForEvents(int32_t milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

int32_t PosixPlatform::ShowPointer(bool show) {
    cursor_counter_ += show ? 1 : -1;
    return cursor_counter_;
}

void PosixPlatform::ShowMessage(const std::string& text, const std::string& title, bool) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

bool PosixPlatform::OpenAddress(const std::string& address) {
    return SpawnDetached("xdg-open", {address}, true);
}

bool PosixPlatform::StartProgram(const std::string& path) {
    return SpawnDetached(path, {}, false);
}

bool PosixPlatform::Online() {
    return HasNetworkRoute();
}

bool PosixPlatform::AnotherRunHoldsTheMarker() {
    if (run_lock_ >= 0) {
        return false;  // this process holds the marker already
    }
    // A lock on a file in a folder of the user's own: the system drops it when the process
    // ends in any way, so a crashed run never blocks the next one.
    const std::string folder = RunMarkerFolder(ProcessEnvironment, "/tmp");
    if (folder.empty()) {
        std::fprintf(stderr,
                     "Grindle: no private folder for the marker of a running saver (neither "
                     "$XDG_RUNTIME_DIR, /tmp/grindle-%u nor ~/.cache/grindle is yours alone); "
                     "running without it.\n",
                     static_cast<unsigned>(::getuid()));
        return false;  // without a marker, run rather than refuse
    }
    const std::string path = folder + "/grindle-run.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    run_lock_ = fd;
    return false;
}

bool OwnedAndPrivate(const std::string& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string RunMarkerFolder(const EnvironmentLookup& environment, const std::string& temp_root) {
    auto absolute = [&](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty() && (*value)[0] == '/' ? *value : std::string();
    };
    // A folder someone else made, or may write to, could hold a lock of theirs that would keep
    // the saver from ever starting: only a folder of the user's alone is trusted.
    std::vector<std::string> candidates;
    const std::string runtime = absolute("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        candidates.push_back(runtime);  // the session's own: never made here
    }
    candidates.push_back(temp_root + "/grindle-" + std::to_string(::getuid()));
    if (std::string cache = absolute("XDG_CACHE_HOME"); !cache.empty()) {
        candidates.push_back(cache + "/grindle");
    } else if (std::string home = absolute("HOME"); !home.empty()) {
        candidates.push_back(home + "/.cache/grindle");
    }
    for (const std::string& folder : candidates) {
        if (folder != runtime) {
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
            ::mkdir(folder.c_str(), 0700);
        }
        if (OwnedAndPrivate(folder)) {
            return folder;
        }
    }
    return "";
}

bool HasNetworkRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the heading
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination;
        fields >> name >> destination;
        if (destination == "00000000" && name != "lo") {
            return true;  // the kernel lists routes of interfaces that are up only
        }
    }
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
            entry->ifa_addr != nullptr) {
            found = true;
            break;
        }
    }
    ::freeifaddrs(list);
    return found;
}

bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   bool search_path) {
    // A child that starts the program and ends at once: the program is then nobody's child
    // here, and no zombie is left behind. No shell is involved.
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        pid_t grandchild = 0;
        int error = search_path ? ::posix_spawnp(&grandchild, program.c_str(), nullptr, &attributes,
                                                 argv.data(), environ)
                                : ::posix_spawn(&grandchild, program.c_str(), nullptr, &attributes,
                                                argv.data(), environ);
        char result = error == 0 ? 1 : 0;
        (void)!::write(pipe_fds[1], &result, 1);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    char result = 0;
    ssize_t got = ::read(pipe_fds[0], &result, 1);
    ::close(pipe_fds[0]);
    ::waitpid(child, nullptr, 0);
    return got == 1 && result == 1;
}

}  // namespace platform
