// The program's files: its folder, names found without regard to case, and the settings file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class Files {
  public:
    virtual ~Files() = default;
    // The folder that holds the running program file.
    virtual std::string ProgramFolder() = 0;
    // The actual name of the file `name` in `folder`, found without regard to case (the
    // exact name first); empty text when there is none.
    virtual std::string FindFile(const std::string& folder, const std::string& name) = 0;

    // The value of `key` in `section` of the settings file at `path`, blanks around it removed,
    // at most size - 1 characters; `fallback` when the file, section or key is missing.
    virtual std::string ReadSetting(std::string_view section, std::string_view key,
                                    std::string_view fallback, size_t size,
                                    const std::string& path) = 0;
    // Sets `key` in `section` to `value`, creating file and section where missing. Returns
    // false when the file could not be written; the old file then stays as it was.
    virtual bool WriteSetting(std::string_view section, std::string_view key,
                              std::string_view value, const std::string& path) = 0;
    // Where the settings file at `installed_path` (in the program folder) is read and written:
    // that path, or, when the program folder cannot be written (a system-wide install), a copy
    // in the user's folder, made from the installed file at its first use.
    virtual std::string SettingsFileFor(const std::string& installed_path) {
        return installed_path;
    }
    // Why the settings file for `installed_path` cannot be kept: a message for the user that
    // names what cannot be written and where; empty text when it can be written.
    virtual std::string SettingsFileProblem(const std::string& /*installed_path*/) { return ""; }
};

}  // namespace platform
