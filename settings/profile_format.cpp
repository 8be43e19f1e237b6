// The settings file's format: its lines, sections, keys and values, read and changed as text.
#include "settings/profile_file.h"

#include "conversions/conversions.h"

#include <climits>
#include <vector>

namespace config::profile {

namespace {

// One line of the file: its text without the line end, and the line end itself ("\n",
// "\r\n", a bare "\r", or nothing for a last line without one).
struct Line {
    std::string_view body;
    std::string_view end;
};

// Lines end at "\r\n", "\n" or a lone "\r", so files from any system read alike; "\r\r\n" is
// a line followed by an empty one.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t body_end = text.find_first_of("\r\n", start);
        if (body_end == std::string_view::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        size_t stop = body_end + 1;
        if (text[body_end] == '\r' && stop < text.size() && text[stop] == '\n') {
            ++stop;
        }
        lines.push_back(
            {text.substr(start, body_end - start), text.substr(body_end, stop - body_end)});
        start = stop;
    }
    return lines;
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
    std::string_view trimmed = conv::TrimView(body);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    size_t close = trimmed.find(']');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return conv::TrimView(trimmed.substr(1, close - 1));
}

// The key of a "key=value" line.
std::optional<std::string_view> KeyName(std::string_view body) {
    size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return conv::TrimView(body.substr(0, equals));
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

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

bool CanStore(std::string_view section, std::string_view key, std::string_view value) {
    return !section.empty() && conv::TrimView(section) == section && !HasLineBreak(section) &&
           section.find(']') == std::string_view::npos && !key.empty() &&
           conv::TrimView(key) == key && !HasLineBreak(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && !HasLineBreak(value);
}

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
    std::vector<Line> lines = SplitLines(text);
    Location where = Locate(lines, section, key);
    if (where.key == SIZE_MAX) {
        return std::nullopt;
    }
    std::string_view body = lines[where.key].body;
    return std::string(Unquote(conv::TrimView(body.substr(body.find('=') + 1))));
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    if (!CanStore(section, key, value)) {
        return std::string(text);
    }
    std::vector<Line> lines = SplitLines(text);
    std::string_view line_end = LineEndOf(lines);
    std::string entry = std::string(key) + "=" + std::string(value);
    Location where = Locate(lines, section, key);

    std::string out;
    out.reserve(text.size() + entry.size() + section.size() + 8);
    if (where.header == SIZE_MAX) {
        out.append(text);
        if (!lines.empty() && lines.back().end.empty()) {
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
            if (!conv::TrimView(lines[i].body).empty()) {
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
            // The new line ends as the one before it, so that it never joins the next line
            // (a lone CR followed by an empty LF line would read as one CR LF).
            if (lines[i].end.empty()) {
                out.append(line_end);
            }
            out.append(entry).append(lines[i].end.empty() ? line_end : lines[i].end);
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
    if (ReadWholeFile(path, text)) {
        value = FindValue(text, section, key);
    }
    std::string result = value ? *value : std::string(fallback);
    if (result.size() > size - 1) {
        result.resize(size - 1);
    }
    return result;
}

}  // namespace config::profile
