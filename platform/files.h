// The program's files: its folder, names found without regard to case, and the settings file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How a system names the user's folder for the settings file, for a message to the user.
struct UserFolderWords {
    std::string name;            // "configuration folder"
    std::string missing_reason;  // "$HOME is not set"
};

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
    // What the rule for the settings file's place asks (settings/ holds the rule itself):
    // whether this user can replace the file at `path` (a new file can be made beside it, and
    // the file, where it exists, can be written);
    virtual bool CanReplace(const std::string& path) = 0;
    // the user's own copy of the settings file installed at `installed_path`, in the user's
    // folder for it, made from the installed file at its first use; empty text when the user
    // has no such folder;
    virtual std::string UserSettingsFile(const std::string& installed_path) = 0;
    // whether a file exists at `path`;
    virtual bool FileExists(const std::string& path) = 0;
    // and, for a message, what the user's folder is called and why it can be missing.
    virtual UserFolderWords UserFolder() = 0;
};

}  // namespace platform
