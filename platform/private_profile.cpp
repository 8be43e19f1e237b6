// The settings file format and its safe replacement on disk.
#include "platform/private_profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform::profile {

namespace {

// One line of the file: its text without the line end, and the line end itself ("\n",
// "\r\n" or nothing for a last line without one).
struct Line {
    std::string_view body;
    std::string_view end;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        size_t stop = newline == std::string_view::npos ? text.size() : newline + 1;
        size_t body_end = newline == std::string_view::npos ? text.size() : newline;
        if (body_end > start && text[body_end - 1] == '\r') {
            --body_end;
        }
        lines.push_back(
            {text.substr(start, body_end - start), text.substr(body_end, stop - body_end)});
        start = stop;
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimView(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The section name when the line is a section header ("[name]", blanks allowed around).
std::optional<std::string_view> SectionName(std::string_view body) {
    std::string_view trimmed = TrimView(body);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    size_t close = trimmed.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimView(trimmed.substr(1, close - 1));
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyName(std::string_view body) {
    size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimView(body.substr(0, equals));
}

struct Location {
    size_t header = SIZE_MAX;  // index of the section's header line
    size_t end = 0;            // index one past the section's last line
    size_t key = SIZE_MAX;     // index of the key's line
};

Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location where;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i].body);
        if (name && EqualsIgnoringCase(*name, section)) {
            where.header = i;
            break;
        }
    }
    if (where.header == SIZE_MAX) {
        return where;
    }
    where.end = lines.size();
    for (size_t i = where.header + 1; i < lines.size(); ++i) {
        if (SectionName(lines[i].body)) {
            where.end = i;
            break;
        }
        auto name = KeyName(lines[i].body);
        if (where.key == SIZE_MAX && name && EqualsIgnoringCase(*name, key)) {
            where.key = i;
        }
    }
    return where;
}

// The line end the file already uses; a new file gets "\n".
std::string_view LineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\n";
}

bool ReadFile(const std::string& path, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    text.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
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
// process without leaving a lock file behind.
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

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    std::vector<Line> lines = SplitLines(text);
    Location where = Locate(lines, section, key);
    if (where.key == SIZE_MAX) {
        return std::nullopt;
    }
    std::string_view body = lines[where.key].body;
    return std::string(TrimView(body.substr(body.find('=') + 1)));
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    std::vector<Line> lines = SplitLines(text);
    std::string_view line_end = LineEndOf(lines);
    std::string entry = std::string(key) + "=" + std::string(value);
    Location where = Locate(lines, section, key);

    std::string out;
    out.reserve(text.size() + entry.size() + section.size() + 8);
    if (where.header == SIZE_MAX) {
        out.append(text);
        if (!out.empty() && out.back() != '\n') {
            out.append(line_end);
        }
        out.append("[").append(section).append("]").append(line_end);
        out.append(entry).append(line_end);
        return out;
    }

    // A new key goes after the section's last non-blank line.
    size_t insert_after = where.header;
    if (where.key == SIZE_MAX) {
        for (size_t i = where.header + 1; i < where.end; ++i) {
            if (!TrimView(lines[i].body).empty()) {
                insert_after = i;
            }
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == where.key) {
            out.append(entry).append(lines[i].end);
            continue;
        }
        out.append(lines[i].body).append(lines[i].end);
        if (where.key == SIZE_MAX && i == insert_after) {
            if (lines[i].end.empty()) {
                out.append(line_end);
            }
            out.append(entry).append(line_end);
        }
    }
    return out;
}

std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                 size_t size, const std::string& path) {
    if (size == 0) {
        return "";
    }
    std::string text;
    std::optional<std::string> value;
    if (ReadFile(path, text)) {
        value = FindValue(text, section, key);
    }
    std::string result = value ? *value : std::string(fallback);
    if (result.size() > size - 1) {
        result.resize(size - 1);
    }
    return result;
}

bool Write(std::string_view section, std::string_view key, std::string_view value,
           const std::string& path) {
    const std::string target = ResolveTarget(path);
    const std::string folder = FolderOf(target);
    FolderLock lock(folder);

    std::string old_text;
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && !ReadFile(target, old_text)) {
        return false;  // never replace a file we could not read: its other values would be lost
    }
    std::string new_text = SetValue(old_text, section, key, value);
    if (exists && new_text == old_text) {
        return true;
    }

    // Write the whole new file beside the old one, then rename it over: a crash at any moment
    // leaves either the old or the new file. Writers hold the folder lock, so one name serves.
    const size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string temp = (folder == "/" ? "" : folder) + "/." + base + ".new";
    const mode_t mode = exists ? (info.st_mode & 07777) : 0666;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    if (exists) {
        ::fchmod(fd, mode);  // the umask must not narrow the old file's permissions
    }
    bool ok = WriteAll(fd, new_text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (lock.fd() >= 0) {
        ::fsync(lock.fd());  // make the rename itself durable
    }
    return true;
}

}  // namespace platform::profile
