// The sectioned key=value settings file: case-insensitive lookup of sections and keys, blanks
// and one pair of enclosing quotes removed from values on reading, lines ended by CR LF, LF or
// a lone CR, and writes that change one line and keep every other byte. Writes are atomic (a
// new file renamed over the old) and serialised between processes by locks on the folder and
// on the file itself; where neither lock can be had, a new file is never put in place over a
// file that changed since it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace config::profile {

// True when the names and the value fit the format: no line breaks, names non-empty and
// without blanks at either end, no "]" in the section, no "=" in the key nor "[" at its start.
// Anything else could not be read back as written, or would change other keys.
bool CanStore(std::string_view section, std::string_view key, std::string_view value);

// The value of `key` in the first section named `section` of `text`, blanks around it removed,
// then one pair of matching quotes ("..." or '...'); nothing when the section or the key is
// missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `key` of `section` set to `value`: the key's line replaced in place, or a line
// added at the end of the section, or the section added at the end of the text. `text` comes
// back unchanged when CanStore refuses the names or the value.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

// Reads the whole file at `path` into `text`; false when it cannot be opened or read. Each
// system's file part defines it, with Write.
bool ReadWholeFile(const std::string& path, std::string& text);

// Reads the value from the file at `path`, cut to size - 1 characters; `fallback` when missing.
std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                 size_t size, const std::string& path);

// Writes the value into the file at `path`; false when CanStore refuses it or the file could
// not be replaced.
bool Write(std::string_view section, std::string_view key, std::string_view value,
           const std::string& path);

}  // namespace config::profile
