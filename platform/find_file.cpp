// Finding a file by its name without regard to case, on any system.
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/find_file.h"

namespace platform {

std::string FindFileIn(const std::string& folder, const std::string& name) {
    // The folder's own names are compared, never the system's lookup of `name`: that ignores
    // case on Windows, and would report the name asked for rather than the file's.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string() == name && entry.is_regular_file(error)) {
            return name;
        }
    }
    auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string found = entry.path().filename().string();
        if (lower(found) == lower(name) && entry.is_regular_file(error)) {
            return found;
        }
    }
    return "";
}

}  // namespace platform
