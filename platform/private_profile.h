// The sectioned key=value settings file: case-insensitive lookup of sections and keys, blanks
// around values removed on reading, and writes that change one line and keep every other byte.
// Writes are atomic (a new file renamed over the old) and serialised between processes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::profile {

// The value of `key` in the first section named `section` of `text`, blanks around it removed;
// nothing when the section or the key is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// `text` with `key` of `section` set to `value`: the key's line replaced in place, or a line
// added at the end of the section, or the section added at the end of the text.
std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

// Reads the value from the file at `path`, cut to size - 1 characters; `fallback` when missing.
std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                 size_t size, const std::string& path);

// Writes the value into the file at `path`; false when the file could not be replaced.
bool Write(std::string_view section, std::string_view key, std::string_view value,
           const std::string& path);

}  // namespace platform::profile
