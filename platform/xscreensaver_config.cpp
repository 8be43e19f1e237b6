// Adding Grindle to the "programs:" list of a user's ~/.xscreensaver.
#include "platform/xscreensaver_config.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

namespace platform::xscreensaver {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t";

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

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    struct stat info {};
    const bool existed = ::stat(path.c_str(), &info) == 0;
    if (!existed && errno != ENOENT) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return Outcome::kFailed;
    }
    const std::optional<std::string> old_text = existed ? ReadFile(path) : std::string();
    if (!old_text) {
        error = "cannot read " + path;
        return Outcome::kFailed;
    }
    std::string text;
    if (existed) {
        text = *old_text;
    } else {
        text =
            "# XScreenSaver Preferences File\n"
            "# Made by grindle-settings --add-to-xscreensaver from XScreenSaver's defaults.\n\n";
    }
    const std::string defaults = ReadFile(defaults_path).value_or("");
    const std::string new_text = WithHackEntry(text, label, command, ProgramsValue(defaults));
    if (existed && new_text == text) {
        return Outcome::kAlreadyThere;
    }

    // A link (a shared dotfile, say) is followed: its target is what gets replaced.
    std::error_code ignored;
    const fs::path target = existed ? fs::canonical(path, ignored) : fs::path(path);
    std::string temp = target.string() + ".grindle-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write beside " + target.string() + ": " + std::strerror(errno);
        return Outcome::kFailed;
    }
    ::fchmod(fd, existed ? (info.st_mode & 07777) : 0644);
    bool ok = WriteAll(fd, new_text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return Outcome::kFailed;
    }
    return Outcome::kAdded;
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
