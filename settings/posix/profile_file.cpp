// The settings file on a POSIX system: read whole, and replaced safely on disk.
#include "settings/profile_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace config::profile {

namespace {

bool ReadAll(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

bool ReadFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ReadAll(fd, text);
    ::close(fd);
    return ok;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds an exclusive lock on the settings file's folder, which serialises writers of every
// process without leaving a lock file behind. Where the folder cannot be opened or locked
// (a folder one may write in but not read, some network file systems) writers go on without
// it and rely on the lock on the settings file itself.
class FolderLock {
  public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // closing releases the lock
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// A symbolic link is written through, so the link itself stays.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return path;
}

// Each write builds its new file under a name of its own, ".<name>.<pid>.<random>.new" beside
// the settings file, created exclusively: no two writers ever share one, and a name planted
// by someone else (a link) is never opened.
std::string TempPrefix(const std::string& folder, const std::string& base) {
    return (folder == "/" ? "" : folder) + "/." + base + ".";
}

std::string TempName(const std::string& prefix) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, "%ld.%08llx.new", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
    return prefix + suffix;
}

int CreateTemp(const std::string& prefix, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TempName(prefix);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Where the file system allows, the new file is built without a name and named only once it
// is complete, so that a writer killed while writing leaves nothing behind.
int CreateUnnamed(const std::string& folder, mode_t mode) {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool NameUnnamed(int fd, const std::string& prefix, std::string& name) {
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TempName(prefix);
        if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Writes `text` to a new file beside the settings file and names it `name`; nothing is left
// behind on failure.
bool WriteNewFile(const std::string& folder, const std::string& base, mode_t mode, bool keep_mode,
                  std::string_view text, std::string& name) {
    const std::string prefix = TempPrefix(folder, base);
    for (bool unnamed : {true, false}) {
        name.clear();
        int fd = unnamed ? CreateUnnamed(folder, mode) : CreateTemp(prefix, mode, name);
        if (fd < 0) {
            continue;
        }
        if (keep_mode) {
            ::fchmod(fd, mode);  // the umask must not narrow the old file's permissions
        }
        bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
        const bool named = ok && (!unnamed || NameUnnamed(fd, prefix, name));
        ok = ::close(fd) == 0 && ok && named;
        if (ok) {
            return true;
        }
        if (!name.empty()) {
            ::unlink(name.c_str());
        }
        if (!unnamed || named) {
            return false;  // writing itself failed: the disk is full or failing
        }
    }
    return false;
}

// Removes new files that writers killed half-way left behind: those whose process is gone.
// A folder that cannot be listed keeps them; they are never read.
void RemoveAbandonedTemps(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string start = "." + base + ".";
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() <= start.size() + 4 || name.substr(0, start.size()) != start ||
            name.substr(name.size() - 4) != ".new") {
            continue;
        }
        std::string_view rest = name.substr(start.size());
        size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string_view::npos || dot > 9 ||
            rest.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const auto pid =
            static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dot)).c_str(), nullptr, 10));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Puts the new file in place only if no settings file has appeared meanwhile.
bool RenameIfAbsent(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {  // a file system without it
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

// The settings file as it is in place now: opened, locked where the file system allows, and
// read. Closing it (at the end of the write, after the rename) releases the lock.
class OpenSettingsFile {
  public:
    explicit OpenSettingsFile(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            missing_ = errno == ENOENT;
            failed_ = !missing_;
            return;
        }
        int result = 0;
        while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        locked_ = result == 0;
        struct stat now {};
        if (::fstat(fd_, &info_) != 0) {
            failed_ = true;
            return;
        }
        // Whoever held the lock before may have renamed a new file over this one.
        if (::stat(path.c_str(), &now) != 0 || now.st_dev != info_.st_dev ||
            now.st_ino != info_.st_ino) {
            replaced_ = true;
            return;
        }
        failed_ = !ReadAll(fd_, text_);
    }
    ~OpenSettingsFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    OpenSettingsFile(const OpenSettingsFile&) = delete;
    OpenSettingsFile& operator=(const OpenSettingsFile&) = delete;

    bool missing() const { return missing_; }
    bool failed() const { return failed_; }
    bool replaced() const { return replaced_; }
    bool locked() const { return locked_; }
    mode_t mode() const { return info_.st_mode & 07777; }
    const std::string& text() const { return text_; }

    // For a file that could not be locked: true when the file in place still has the text read.
    bool StillHoldsItsText() const {
        std::string now;
        return ReadFile(path_, now) && now == text_;
    }

  private:
    std::string path_;
    int fd_ = -1;
    struct stat info_ {};
    std::string text_;
    bool missing_ = false;
    bool failed_ = false;
    bool replaced_ = false;
    bool locked_ = false;
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& text) {
    return ReadFile(path, text);
}

bool Write(std::string_view section, std::string_view key, std::string_view value,
           const std::string& path) {
    if (!CanStore(section, key, value)) {
        return false;
    }
    const std::string target = ResolveTarget(path);
    const std::string folder = FolderOf(target);
    const size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    FolderLock folder_lock(folder);
    RemoveAbandonedTemps(folder, base);
    std::minstd_rand backoff(static_cast<unsigned>(::getpid()));

    // The new file is written beside the old one and renamed over it: a crash at any moment
    // leaves either the old or the new file. Every writer also locks the settings file itself
    // and renames only while it holds that lock on the file that is in place, which serialises
    // writers even where the folder cannot be locked. Where the file cannot be locked either
    // (some network file systems), the new file is put in place only when the file still has
    // the text it was built from. That leaves a window from the check to the end of the
    // rename, which a slow disk stretches: two such writers adding keys as fast as they could
    // lost about 3 in 100 of them on a busy machine (none with the file lock).
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            const unsigned most = 100u << std::min(attempt, 6);  // up to 6.4 ms
            std::this_thread::sleep_for(std::chrono::microseconds(backoff() % most));
        }
        OpenSettingsFile current(target);
        if (current.failed()) {
            return false;  // never replace a file we could not read: its other values would be lost
        }
        if (current.replaced()) {
            continue;  // another writer put a new file in place while this one waited
        }
        std::string new_text = SetValue(current.text(), section, key, value);
        if (!current.missing() && new_text == current.text()) {
            return true;
        }

        const mode_t mode = current.missing() ? 0666 : current.mode();
        std::string temp;
        if (!WriteNewFile(folder, base, mode, !current.missing(), new_text, temp)) {
            return false;
        }

        bool renamed = false;
        if (current.missing()) {
            struct stat link_info {};
            renamed = ::lstat(target.c_str(), &link_info) == 0  // a link to a missing file
                          ? ::rename(temp.c_str(), target.c_str()) == 0
                          : RenameIfAbsent(temp, target);
        } else if (current.locked() || current.StillHoldsItsText()) {
            renamed = ::rename(temp.c_str(), target.c_str()) == 0;
        } else {
            errno = EAGAIN;
        }
        if (!renamed) {
            const int error = errno;
            ::unlink(temp.c_str());
            // Changed or created meanwhile, or the new file removed by someone's clean-up.
            if (error == EAGAIN || error == EEXIST || error == ENOENT) {
                continue;
            }
            return false;
        }
        if (folder_lock.fd() >= 0) {
            ::fsync(folder_lock.fd());  // make the rename itself durable
        }
        return true;
    }
    return false;
}

}  // namespace config::profile
