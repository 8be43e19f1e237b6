// Adding Grindle to the "programs:" list of a user's ~/.xscreensaver.
#include "platform/x11/xscreensaver_config.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

namespace platform::xscreensaver {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t";

// A real ~/.xscreensaver holds a few tens of KB; anything far larger is not one.
constexpr off_t kMaxFileSize = off_t{1} << 20;

// How long a second writer of ours waits for the first before giving up.
constexpr std::chrono::milliseconds kLockWait{2000};

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The line end a text uses: that of its first line, so that a file written on another system
// keeps its own.
std::string_view LineEndOf(std::string_view text) {
    const size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

std::string WithLineEnds(std::string_view text, std::string_view line_end) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            result += line_end;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Whether the line from `line` to `end` (its '\n') ends with a backslash, before any '\r'.
bool Continues(std::string_view text, size_t line, size_t end) {
    if (end > line && text[end - 1] == '\r') {
        --end;
    }
    return end > line && text[end - 1] == '\\';
}

// Where a resource begins and its value: the offset just after the colon and the end of the
// last line of the value (before its line break).
struct Resource {
    size_t value_begin = 0;
    size_t value_end = 0;
};

// The end of the logical line that begins at `line`, whose first line ends at `end`: it runs
// on while a line ends with a backslash.
size_t EndOfValue(std::string_view text, size_t line, size_t end) {
    while (end < text.size() && Continues(text, line, end)) {
        line = end + 1;
        const size_t next = text.find('\n', line);
        end = next == std::string_view::npos ? text.size() : next;
    }
    return end;
}

// The first resource named `name` (with or without a leading "*") that begins a line.
std::optional<Resource> FindResource(std::string_view text, std::string_view name) {
    size_t line = 0;
    while (line < text.size()) {
        size_t end = text.find('\n', line);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view head = text.substr(line, end - line);
        const size_t start = head.find_first_not_of(kBlanks);
        const size_t colon = head.find(':');
        if (start != std::string_view::npos && colon != std::string_view::npos &&
            head[start] != '#' && head[start] != '!') {
            std::string_view key = Trim(head.substr(start, colon - start));
            if (!key.empty() && key.front() == '*') {
                key.remove_prefix(1);
            }
            if (key == name) {
                // The value runs on while a line ends with a backslash.
                size_t value_end = EndOfValue(text, line, end);
                if (value_end > line + colon + 1 && text[value_end - 1] == '\r') {
                    --value_end;
                }
                return Resource{line + colon + 1, value_end};
            }
        }
        line = EndOfValue(text, line, end) + 1;  // past the continuation lines
    }
    return std::nullopt;
}

// The program an entry of the list runs: "[-] [visual:] ["label"] command args". The command
// goes to a shell, so its first word is read as the shell reads it: a quoted path with blanks
// in it is one word.
std::string EntryProgram(std::string_view entry) {
    entry = Trim(entry);
    if (!entry.empty() && entry.front() == '-') {
        entry = Trim(entry.substr(1));  // a disabled entry is still an entry
    }
    const size_t colon = entry.find(':');
    const size_t quote = entry.find_first_of("\"'");
    const size_t blank = entry.find_first_of(kBlanks);
    if (colon != std::string_view::npos && colon < quote && colon < blank) {
        entry = Trim(entry.substr(colon + 1));  // a visual, such as "GL:"
    }
    if (!entry.empty() && entry.front() == '"') {
        const size_t close = entry.find('"', 1);
        entry =
            close == std::string_view::npos ? std::string_view() : Trim(entry.substr(close + 1));
    }
    std::string word;
    for (size_t i = 0; i < entry.size() && kBlanks.find(entry[i]) == std::string_view::npos; ++i) {
        const char c = entry[i];
        if (c == '\'' || c == '"') {
            size_t close = entry.find(c, i + 1);
            if (close == std::string_view::npos) {
                close = entry.size();
            }
            word += entry.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '\\' && i + 1 < entry.size()) {
            word += entry[++i];
        } else {
            word += c;
        }
    }
    const size_t slash = word.find_last_of('/');
    return slash == std::string::npos ? word : word.substr(slash + 1);
}

std::string EntryLine(std::string_view label, std::string_view command, std::string_view line_end) {
    return "\t\t\"" + std::string(label) + "\"  " + std::string(command) + "\t\t    \\n\\" +
           std::string(line_end);
}

// `path` as one shell word: as it is when it holds only characters a shell leaves alone, else
// in single quotes (a quote inside closed, given in double quotes, and opened again).
std::string ShellWord(const std::string& path) {
    const bool plain = !path.empty() && path.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789/._-+,:@%=") == std::string::npos;
    if (plain) {
        return path;
    }
    std::string word = "'";
    for (const char c : path) {
        word += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
    }
    return word + "'";
}

// A file descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The text of the file open at `fd`, read to its end but no further than kMaxFileSize (it may
// have grown since its size was checked); nothing when it cannot be read whole.
std::optional<std::string> ReadCapped(int fd) {
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        if (text.size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxFileSize)) {
            errno = EFBIG;
            return std::nullopt;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

std::string UidText(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user != nullptr ? std::string(user->pw_name) + " (uid " + std::to_string(uid) + ")"
                           : "uid " + std::to_string(uid);
}

// Why the file whose status is `info` is not one we may read, or nothing when we may.
std::optional<std::string> ReadRefusal(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder, not a file";
    }
    if (!S_ISREG(info.st_mode)) {
        return "it is not a regular file (a device, a pipe or a socket)";
    }
    if (info.st_size > kMaxFileSize) {
        return "it is larger than 1 MiB, far larger than a settings file";
    }
    return std::nullopt;
}

// Why the file whose status is `info` is not one we may replace, or nothing when we may.
std::optional<std::string> WriteRefusal(const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        // Run as root with a user's HOME, say: the user's file must not become root's.
        return "it belongs to " + UidText(info.st_uid) + ", not to " + UidText(::geteuid()) +
               " who runs this; run grindle-settings as its owner";
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return "it is read-only";
    }
    return std::nullopt;
}

// Opens `path` for reading only when it is a regular file: a device or a pipe is never opened
// (opening a pipe would wait for a writer; reading a device may never end). The status of
// what was opened is checked again, as `path` may have changed in between.
int OpenRegular(const std::string& path, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        return -2;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        const int reason = errno;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

enum class Lock { kHeld, kBusy, kUnsupported };

// An exclusive lock on the open file, which each writer of ours takes before reading it; a
// file system without locks lets us go on as before.
Lock LockWithin(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return Lock::kHeld;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return Lock::kUnsupported;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Lock::kBusy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string TempName(const fs::path& destination) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".grindle-%08llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
    return destination.string() + suffix;
}

enum class Placed { kDone, kTaken, kFailed };

// Writes `text` as a new file (mode `mode`, group `group` where we may set it) and puts it at
// `destination`: over what is there when `replace`, else only where nothing is (kTaken when
// something is). The text is written into an unnamed file, named only once it is whole, so that
// a run killed while writing leaves nothing behind; where the system has no unnamed files, a
// temporary file beside the destination, removed on any failure.
Placed PlaceNewFile(const fs::path& destination, std::string_view text, mode_t mode, gid_t group,
                    bool replace, std::string& error) {
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
    std::string temp;  // the new file's name while it is not yet at the destination
    const bool unnamed_possible = ::access("/proc/self/fd", X_OK) == 0;
    int fd = unnamed_possible ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
    const bool unnamed = fd >= 0;
    for (int attempt = 0; !unnamed && fd < 0 && attempt < 100; ++attempt) {
        temp = TempName(destination);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        error = "cannot write beside " + destination.string() + ": " + std::strerror(errno);
        return Placed::kFailed;
    }
    const Descriptor file(fd);
    const auto fail = [&](const std::string& what) {
        error = what + ": " + std::strerror(errno);
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        return Placed::kFailed;
    };
    if (group != static_cast<gid_t>(-1) && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
        // Only a group we belong to can be given; the file stays ours either way.
    }
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, text) || ::fsync(fd) != 0) {
        return fail("cannot write " + destination.string());
    }
    if (unnamed) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (!replace) {
            if (::linkat(AT_FDCWD, self, AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                return Placed::kDone;
            }
            return errno == EEXIST ? Placed::kTaken : fail("cannot write " + destination.string());
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TempName(destination);
            if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temp = name;
                break;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        if (temp.empty()) {
            return fail("cannot write beside " + destination.string());
        }
    }
    if (replace) {
        if (::rename(temp.c_str(), destination.c_str()) != 0) {
            return fail("cannot write " + destination.string());
        }
        return Placed::kDone;
    }
    if (::link(temp.c_str(), destination.c_str()) != 0) {
        if (errno != EEXIST) {
            return fail("cannot write " + destination.string());
        }
        ::unlink(temp.c_str());
        return Placed::kTaken;
    }
    ::unlink(temp.c_str());
    return Placed::kDone;
}

}  // namespace

bool ProgramsNameHack(std::string_view programs, std::string_view name) {
    // Lines joined at their backslashes, then entries split at the "\n" between them.
    std::string joined;
    for (size_t i = 0; i < programs.size(); ++i) {
        if (programs[i] == '\\' && programs.substr(i + 1, 1) == "\n") {
            ++i;
            continue;
        }
        if (programs[i] == '\\' && programs.substr(i + 1, 2) == "\r\n") {
            i += 2;
            continue;
        }
        joined += programs[i];
    }
    size_t begin = 0;
    while (begin <= joined.size()) {
        size_t end = joined.find("\\n", begin);
        if (end == std::string::npos) {
            end = joined.size();
        }
        if (SameIgnoringCase(EntryProgram(std::string_view(joined).substr(begin, end - begin)),
                             name)) {
            return true;
        }
        begin = end + 2;
    }
    return false;
}

std::string ProgramsValue(std::string_view text) {
    const std::optional<Resource> found = FindResource(text, "programs");
    if (!found) {
        return {};
    }
    return std::string(text.substr(found->value_begin, found->value_end - found->value_begin));
}

std::string WithHackEntry(std::string_view text, std::string_view label, std::string_view command,
                          std::string_view default_programs) {
    const std::string_view line_end = LineEndOf(text);
    std::string result(text);
    std::optional<Resource> found = FindResource(result, "programs");
    if (!found) {
        // Without its own list XScreenSaver shows the defaults: keep them, with ours first.
        if (!result.empty() && result.back() != '\n') {
            result += line_end;
        }
        result += "programs:" + WithLineEnds(default_programs, line_end) + std::string(line_end);
        found = FindResource(result, "programs");
    }
    const std::string_view value =
        std::string_view(result).substr(found->value_begin, found->value_end - found->value_begin);
    if (ProgramsNameHack(value, EntryProgram("\"\" " + std::string(command)))) {
        return std::string(text);
    }
    const std::string entry = EntryLine(label, command, line_end);
    const size_t first_line_end = result.find('\n', found->value_begin);
    const std::string_view first_line =
        std::string_view(result).substr(found->value_begin, first_line_end - found->value_begin);
    if (first_line_end != std::string::npos && Trim(first_line) == "\\") {
        // "programs:   \" alone on its line, as XScreenSaver writes it: ours as the next line.
        result.insert(first_line_end + 1, entry);
    } else {
        // A value on the colon's line (or none): ours first, the old value on the next line.
        result.insert(found->value_begin, "\\" + std::string(line_end) + entry);
    }
    return result;
}

std::string HackCommandFor(const std::string& program, const std::string& hack_folder) {
    std::error_code error;
    const fs::path self = fs::canonical(program, error);
    auto is_self = [&](const fs::path& candidate) {
        std::error_code ignored;
        return !error && fs::equivalent(candidate, self, ignored);
    };
    if (is_self(fs::path(hack_folder) / "grindle")) {
        return "grindle -root";
    }
    // XScreenSaver gives the command to a shell: a folder with blanks or quotes in its name
    // must come back as one word.
    const fs::path beside = self.parent_path().parent_path().parent_path() / "bin" / "grindle";
    if (is_self(beside)) {
        return ShellWord(beside.string()) + " -root";
    }
    return ShellWord((error ? fs::path(program) : self).string()) + " -root";
}

Outcome AddHack(const std::string& path, std::string_view label, std::string_view command,
                const std::string& defaults_path, std::string& error) {
    for (const char c : command) {
        // A line break or a backslash would change the meaning of the resource file's line.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f || c == '\\') {
            error = "cannot add \"" + std::string(command) + "\" to " + path +
                    ": a command with a backslash or a control character cannot be listed";
            return Outcome::kFailed;
        }
    }
    std::string defaults;
    {
        struct stat info {};
        const Descriptor file(OpenRegular(defaults_path, info));
        if (file.get() >= 0 && info.st_size <= kMaxFileSize) {
            defaults = ProgramsValue(ReadCapped(file.get()).value_or(""));
        }
    }
    const auto refuse = [&](const std::string& reason) {
        error = "cannot edit " + path + ": " + reason;
        return Outcome::kFailed;
    };

    // Another writer of ours may replace the file between our opening and our lock: then the
    // new one is opened again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat info {};
        const int fd = OpenRegular(path, info);
        if (fd == -2) {
            if (const std::optional<std::string> reason = ReadRefusal(info)) {
                return refuse(*reason);
            }
        }
        if (fd == -1 && errno == ENOENT) {
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0) {
                return refuse("it is a link to a missing file");
            }
            const fs::path folder =
                fs::path(path).has_parent_path() ? fs::path(path).parent_path() : ".";
            struct stat folder_info {};
            if (::stat(folder.c_str(), &folder_info) != 0) {
                error = "cannot make " + path + ": " + std::strerror(errno);
                return Outcome::kFailed;
            }
            if (folder_info.st_uid != ::geteuid()) {
                error = "cannot make " + path + ": its folder belongs to " +
                        UidText(folder_info.st_uid) + ", not to " + UidText(::geteuid()) +
                        " who runs this; run grindle-settings as its owner";
                return Outcome::kFailed;
            }
            const std::string text = WithHackEntry(
                "# XScreenSaver Preferences File\n"
                "# Made by grindle-settings --add-to-xscreensaver from XScreenSaver's "
                "defaults.\n\n",
                label, command, defaults);
            switch (PlaceNewFile(path, text, 0644, static_cast<gid_t>(-1), false, error)) {
                case Placed::kDone:
                    return Outcome::kAdded;
                case Placed::kTaken:
                    continue;  // made meanwhile by someone else: edit theirs
                case Placed::kFailed:
                    return Outcome::kFailed;
            }
        }
        if (fd < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return Outcome::kFailed;
        }
        const Descriptor file(fd);
        if (const std::optional<std::string> reason = ReadRefusal(info)) {
            return refuse(*reason);
        }
        if (LockWithin(fd, kLockWait) == Lock::kBusy) {
            return refuse("another grindle-settings is editing it");
        }
        // A link (a shared dotfile, say) is followed: its target is what gets replaced.
        std::error_code ignored;
        const fs::path target = fs::canonical(path, ignored);
        struct stat now {};
        if (target.empty() || ::stat(target.c_str(), &now) != 0 || !SameFile(now, info)) {
            continue;  // replaced while we waited for the lock
        }
        const std::optional<std::string> text = ReadCapped(fd);
        if (!text) {
            return refuse(errno == EFBIG
                              ? "it is larger than 1 MiB, far larger than a settings file"
                              : std::strerror(errno));
        }
        const std::string new_text = WithHackEntry(*text, label, command, defaults);
        if (new_text == *text) {
            return Outcome::kAlreadyThere;
        }
        if (const std::optional<std::string> reason = WriteRefusal(info)) {
            return refuse(*reason);
        }
        if (PlaceNewFile(target, new_text, info.st_mode & 07777, info.st_gid, true, error) !=
            Placed::kDone) {
            return Outcome::kFailed;
        }
        return Outcome::kAdded;  // the lock goes with the old file, closed here
    }
    return refuse("it kept changing while being edited");
}

int AddRunningProgramToUserFile() {
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
        home = user->pw_dir;
    }
    if (home.empty()) {
        std::cerr << "grindle-settings: no home folder\n";
        return 1;
    }
    const std::string path = home + "/.xscreensaver";
    const std::string command = HackCommandFor("/proc/self/exe", "/usr/libexec/xscreensaver");
    std::string error;
    switch (AddHack(path, "Grindle", command, "/etc/X11/app-defaults/XScreenSaver", error)) {
        case Outcome::kAdded:
            std::cout << "Added \"" << command << "\" to the programs of " << path
                      << ": choose Grindle in xscreensaver-settings.\n";
            return 0;
        case Outcome::kAlreadyThere:
            std::cout << path << " already lists Grindle.\n";
            return 0;
        case Outcome::kFailed:
            break;
    }
    std::cerr << "grindle-settings: " << error << "\n";
    return 1;
}

}  // namespace platform::xscreensaver
