// The settings file on Windows: read whole, and replaced safely on disk. Writers of every
// process are serialised by a named mutex per file; the new text is written beside the old
// file and moved over it, so a crash at any moment leaves either the old or the new file.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "settings/profile_file.h"

namespace config::profile {

namespace {

// Opened so that a writer may still move a new file over it while it is being read.
HANDLE OpenForReading(const std::string& path) {
    return ::CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        DWORD put = 0;
        if (!::WriteFile(file, text.data() + done, chunk, &put, nullptr) || put == 0) {
            return false;
        }
        done += put;
    }
    return true;
}

// The mutex that every writer of the file at `path` holds while it reads, changes and
// replaces it. Its name comes from the full path without regard to case, as the file system
// sees it; a name may hold no backslash.
class WriterLock {
  public:
    explicit WriterLock(const std::string& path) {
        char full[MAX_PATH * 4];
        const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
        std::string name = "Local\\grindle-settings-";
        name += length > 0 && length < sizeof full ? std::string(full, length) : path;
        for (size_t i = 23; i < name.size(); ++i) {
            char& c = name[i];
            c = c == '\\' || c == '/'
                    ? '|'
                    : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        mutex_ = ::CreateMutexA(nullptr, FALSE, name.c_str());
        if (mutex_ != nullptr) {
            const DWORD state = ::WaitForSingleObject(mutex_, INFINITE);
            held_ = state == WAIT_OBJECT_0 || state == WAIT_ABANDONED;  // a crashed writer's
        }
    }
    ~WriterLock() {
        if (held_) {
            ::ReleaseMutex(mutex_);
        }
        if (mutex_ != nullptr) {
            ::CloseHandle(mutex_);
        }
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

  private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// ".<name>.<pid>.<random>.new" beside the settings file, created exclusively.
HANDLE CreateTemp(const std::string& path, std::string& name) {
    static thread_local std::mt19937 random{std::random_device{}()};
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%lu.%08x.new",
                      static_cast<unsigned long>(::GetCurrentProcessId()),
                      static_cast<unsigned>(random()));
        name = folder + "." + base + suffix;
        HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Leaves the reason for a failed write in errno, as the POSIX writer does: the settings file's
// callers tell the user why from it.
bool Fail(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            errno = ENOENT;
            break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            errno = ENOSPC;
            break;
        case ERROR_WRITE_PROTECT:
            errno = EROFS;
            break;
        case ERROR_DIRECTORY:
            errno = EISDIR;
            break;
        case ERROR_SUCCESS:
            errno = EIO;
            break;
        default:
            errno = EACCES;  // access denied, a sharing or lock violation, a read-only file
            break;
    }
    return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, got);
    }
    ::CloseHandle(file);
    return ok;
}

bool Write(std::string_view section, std::string_view key, std::string_view value,
           const std::string& path) {
    if (!CanStore(section, key, value)) {
        return false;
    }
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return Fail(ERROR_DIRECTORY);
    }
    WriterLock lock(path);
    std::string old_text;
    const bool exists = ReadWholeFile(path, old_text);
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        // Never replace a file we could not read: its other values would be lost. A missing
        // folder fails here too.
        return Fail(::GetLastError());
    }
    const std::string new_text = SetValue(old_text, section, key, value);
    if (exists && new_text == old_text) {
        return true;
    }
    std::string temp;
    HANDLE file = CreateTemp(path, temp);
    if (file == INVALID_HANDLE_VALUE) {
        return Fail(::GetLastError());
    }
    const bool written = WriteAll(file, new_text) && ::FlushFileBuffers(file);
    DWORD error = written ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(file);
    // Another program may hold the old file open without letting it be replaced for a moment
    // (a virus scanner, an editor): try again for a while before giving up.
    bool moved = false;
    for (int attempt = 0; written && !moved && attempt < 50; ++attempt) {
        if (attempt > 0) {
            ::Sleep(20);
        }
        moved = ::MoveFileExA(temp.c_str(), path.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        error = moved ? ERROR_SUCCESS : ::GetLastError();
        if (!moved && error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_LOCK_VIOLATION) {
            break;
        }
    }
    if (!moved) {
        ::DeleteFileA(temp.c_str());
        return Fail(error);
    }
    return true;
}

}  // namespace config::profile
