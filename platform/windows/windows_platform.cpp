// The platform's services through the Win32 calls they are named after.
#include "platform/windows/windows_platform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "graphics/bmp_file.h"
#include "platform/find_file.h"
#include "platform/windows/dib_picture.h"
#include "platform/windows/gdi_game_window.h"
#include "platform/windows/win32.h"
#include "settings/profile_file.h"

namespace platform {

namespace {

HKEY KeyOf(int64_t key) {
    // Predefined roots are 32-bit values sign-extended to a handle (HKEY_CURRENT_USER is
    // 0xFFFFFFFF80000001 on 64-bit Windows).
    return reinterpret_cast<HKEY>(static_cast<intptr_t>(key));
}

HWND WindowOf(int64_t window) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(window));
}

// A function of a system library that only some systems have, looked up when first called.
template <typename Function>
Function OptionalFunction(const char* library, const char* name) {
    HMODULE module = ::LoadLibraryA(library);
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void DispatchWindowMessage(const MSG& message) {
    // A dialog's window moves the focus with Tab and the arrows, and presses its default
    // button with Enter.
    HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && ::GetPropA(root, kDialogMark) != nullptr &&
        ::IsDialogMessageA(root, const_cast<MSG*>(&message))) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

}  // namespace

Platform& NativeDefault() {
    static WindowsPlatform native;
    return native;
}

std::optional<Image> PictureResource(const char* name) {
    HRSRC found = ::FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? ::LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return gfx::bmp::Decode(
        std::string_view(static_cast<const char*>(bytes), ::SizeofResource(nullptr, found)));
}

std::string ModulePath() {
    char path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string program(path, length < sizeof path ? length : 0);
    std::replace(program.begin(), program.end(), '\\', '/');
    return program;
}

WindowsPlatform::WindowsPlatform() : start_ticks_(::GetTickCount64()) {
    ::timeBeginPeriod(1);  // a frame's wait ends within a millisecond, not 15.6
}

WindowsPlatform::~WindowsPlatform() {
    ::timeEndPeriod(1);
    if (run_marker_ != nullptr) {
        ::CloseHandle(run_marker_);
    }
}

std::string InstalledProgramFolder() {
    char folder[MAX_PATH * 4];
    DWORD size = sizeof folder;
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Grindle", "InstallFolder", RRF_RT_REG_SZ,
                       nullptr, folder, &size) != ERROR_SUCCESS ||
        size <= 1) {
        return "";
    }
    std::string path(folder, size - 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string WindowsPlatform::ProgramFolder() {
    if (program_folder_.empty()) {
        const std::string program = ModulePath();
        const size_t slash = program.find_last_of('/');
        program_folder_ = slash == std::string::npos ? "." : program.substr(0, slash);
        // The installer's copy in the system folder, where the screen-saver list looks, has no
        // data beside it: it plays from the program folder the installer recorded. Without
        // data in either, the program's own folder stays, and the game says what is missing.
        if (!IsFolder(program_folder_ + "/vexosoftware/lottery")) {
            const std::string installed = InstalledProgramFolder();
            if (!installed.empty() && IsFolder(installed + "/vexosoftware/lottery")) {
                program_folder_ = installed;
            }
        }
    }
    return program_folder_;
}

int32_t WindowsPlatform::Milliseconds() {
    // From the start of the process, as the core expects: the system's own count starts at
    // boot and would pass 2^31 after 24.8 days of uptime.
    return static_cast<int32_t>(::GetTickCount64() - start_ticks_);
}

double WindowsPlatform::SecondsSinceMidnight() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

std::string WindowsPlatform::ReadSetting(std::string_view section, std::string_view key,
                                         std::string_view fallback, size_t size,
                                         const std::string& path) {
    return config::profile::Read(section, key, fallback, size, path);
}

bool WindowsPlatform::WriteSetting(std::string_view section, std::string_view key,
                                   std::string_view value, const std::string& path) {
    return config::profile::Write(section, key, value, path);
}

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Whether this user can replace the file at `path`: a new file can be made beside it, and the
// file itself, where it exists, is not read-only (the writer replaces the whole file). The
// folder is tried rather than its rights read: only the system knows every rule that applies.
bool Replaceable(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        return false;
    }
    const std::string probe =
        FolderOf(path) + "/.grindle-write-check-" + std::to_string(::GetCurrentProcessId());
    HANDLE file = ::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    ::CloseHandle(file);
    return true;
}

}  // namespace

std::string UserSettingsFile(const std::string& installed_path) {
    char data[MAX_PATH * 4];
    const DWORD length = ::GetEnvironmentVariableA("APPDATA", data, sizeof data);
    if (length == 0 || length >= sizeof data) {
        return "";
    }
    std::string folder(data, length);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    folder += "/Grindle";
    const std::string path = folder + "/vexolottery.ini";
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return path;
    }
    ::CreateDirectoryA(folder.c_str(), nullptr);
    // Seed from the installed file: copied beside and moved, so a half copy never shows; the
    // copy is the user's to write, whatever the installed file's attributes.
    const std::string partial = folder + "/.vexolottery.ini.new";
    if (::CopyFileA(installed_path.c_str(), partial.c_str(), FALSE)) {
        ::SetFileAttributesA(partial.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::MoveFileExA(partial.c_str(), path.c_str(), 0);
    }
    return path;
}

bool WindowsPlatform::CanReplace(const std::string& path) {
    return Replaceable(path);
}

std::string WindowsPlatform::UserSettingsFile(const std::string& installed_path) {
    return platform::UserSettingsFile(installed_path);
}

bool WindowsPlatform::FileExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

UserFolderWords WindowsPlatform::UserFolder() {
    return {"application data folder", "%APPDATA% is not set"};
}

std::string WindowsPlatform::FindFile(const std::string& folder, const std::string& name) {
    return FindFileIn(folder, name);
}

std::unique_ptr<GameWindow> WindowsPlatform::CreateGameWindow(WindowEvents& events) {
    return GdiGameWindow::Make(events, ProgramFolder() + "/vexosoftware/lottery/fwbackground.bmp");
}

int32_t WindowsPlatform::ScreenWidth() {
    return ::GetSystemMetrics(SM_CXSCREEN);
}

int32_t WindowsPlatform::ScreenHeight() {
    return ::GetSystemMetrics(SM_CYSCREEN);
}

void WindowsPlatform::ProcessPendingEvents() {
    MSG message;
    while (!ending_ && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ending_ = true;
            break;
        }
        DispatchWindowMessage(message);
    }
}

void WindowsPlatform::WaitForEvents(int32_t milliseconds) {
    if (milliseconds > 0) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds), QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
    }
}

int WindowsPlatform::RunEventLoop() {
    MSG message;
    while (!ending_ && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchWindowMessage(message);
    }
    ending_ = true;
    return 0;
}

int32_t WindowsPlatform::ShowPointer(bool show) {
    return ::ShowCursor(show ? TRUE : FALSE);
}

void WindowsPlatform::ShowMessage(const std::string& text, const std::string& title, bool warning) {
    ::MessageBoxA(::GetActiveWindow(), text.c_str(), title.c_str(),
                  MB_OK | (warning ? MB_ICONEXCLAMATION : 0) | MB_SETFOREGROUND);
}

bool WindowsPlatform::PasswordMode() {
    if (password_mode_ < 0) {
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        const DWORD family = ::GetVersionExA(&version) ? version.dwPlatformId : 2;
        password_mode_ = family != 2 && ReadPasswordFlag() != 0 ? 1 : 0;
    }
    return password_mode_ == 1;
}

void WindowsPlatform::HideTaskBar(bool hide) {
    HWND tray = ::FindWindowA("Shell_traywnd", nullptr);
    if (tray != nullptr) {
        ::SetWindowPos(tray, nullptr, 0, 0, 0, 0, hide ? SWP_HIDEWINDOW : SWP_SHOWWINDOW);
    }
}

void WindowsPlatform::EnterRunState(int64_t window) {
    if (PasswordMode()) {
        BOOL previous = FALSE;
        ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0);
        if (window != 0) {
            ::SetWindowPos(WindowOf(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        }
    }
    HideTaskBar(true);
}

bool WindowsPlatform::EndOfRunAllowed(int64_t window) {
    if (!PasswordMode()) {
        return true;
    }
    using Function = BOOL(WINAPI*)(HWND);
    static const Function verify =
        OptionalFunction<Function>("password.cpl", "VerifyScreenSavePwd");
    // Only the low 16 bits of the answer count.
    return verify == nullptr || (verify(WindowOf(window)) & 0xFFFF) != 0;
}

void WindowsPlatform::LeaveRunState(int64_t window) {
    if (PasswordMode()) {
        BOOL previous = FALSE;
        ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
        if (window != 0) {
            ::SetWindowPos(WindowOf(window), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        }
    }
    HideTaskBar(false);
}

void WindowsPlatform::ChangePassword(int64_t window) {
    // Only the 9x family has it; elsewhere the password belongs to the system.
    using Function = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    static const Function change = OptionalFunction<Function>("mpr.dll", "PwdChangePasswordA");
    if (change != nullptr) {
        change("SCRSAVE", WindowOf(window), 0, nullptr);
    }
}

std::string ReadRegistryString(int32_t root, const std::string& sub_key, const std::string& name) {
    if (root > kHkeyDynData) {
        return "";
    }
    HKEY key = nullptr;
    if (::RegOpenKeyExA(KeyOf(root), sub_key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "";
    }
    constexpr DWORD kBufferSize = 255;
    std::string buffer(kBufferSize, '\0');
    DWORD type = 0;
    DWORD size = kBufferSize;
    std::string result;
    if (::RegQueryValueExA(key, name.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS) {
        buffer.resize(std::min<size_t>(size, kBufferSize));
        const size_t keep = size > 0 ? size - 1 : 0;
        if (type == REG_DWORD) {
            uint32_t number = 0;
            for (size_t i = 0; i < 4 && i < buffer.size(); ++i) {
                number |= uint32_t{static_cast<uint8_t>(buffer[i])} << (8 * i);
            }
            // The number is held in single precision before it is formatted.
            result = conv::FormatThreeDigits(static_cast<float>(number)).substr(0, keep);
        } else {
            result = buffer.substr(0, std::min(keep, buffer.size()));
        }
    }
    ::RegCloseKey(key);
    return result;
}

int16_t ReadPasswordFlag() {
    const std::string text =
        ReadRegistryString(kHkeyCurrentUser, "Control Panel\\Desktop", "ScreenSaveUsePassword");
    try {
        return conv::CInt(conv::Val(text));
    } catch (const conv::RuntimeError&) {
        return 0;  // a value too large for the flag reads as no password
    }
}

int32_t WindowsPlatform::SoundDeviceCount() {
    return static_cast<int32_t>(::waveOutGetNumDevs());
}

void WindowsPlatform::PlayClip(const std::string& file, bool interrupt) {
    // The core's paths use "/"; the multimedia file functions want the system's "\\".
    std::string path = file;
    std::replace(path.begin(), path.end(), '/', '\\');
    ::PlaySoundA(path.c_str(), nullptr,
                 SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (interrupt ? 0 : SND_NOSTOP));
}

void WindowsPlatform::StopClip() {
    ::PlaySoundA(nullptr, nullptr, 0);
}

bool WindowsPlatform::OpenAddress(const std::string& address) {
    HINSTANCE result =
        ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<intptr_t>(result) > 32;
}

bool WindowsPlatform::StartProgram(const std::string& path) {
    // The program's name carries no ".exe" in the core: the file beside it has one.
    std::string program = path;
    if (::GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        program += ".exe";
    }
    std::string command = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

bool WindowsPlatform::Online() {
    DWORD flags = 0;
    return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

bool WindowsPlatform::AnotherRunHoldsTheMarker() {
    if (run_marker_ != nullptr) {
        return false;  // this process holds the marker already
    }
    // A mutex of the session: the system drops it when the process ends in any way, so a
    // crashed run never blocks the next one.
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, "Local\\GrindleRunMode");
    if (mutex != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return true;
    }
    run_marker_ = mutex;
    return false;
}

void WindowsPlatform::CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                          int32_t height) {
    HWND target = WindowOf(window);
    if (!::IsWindow(target) || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    HDC dc = ::GetDC(target);
    DrawPicture(dc, picture, 0, 0, std::min(width, picture.width), std::min(height, picture.height),
                0, 0);
    ::ReleaseDC(target, dc);
    ::GdiFlush();
}

void WindowsPlatform::EndProcess() {
    ending_ = true;
    ::PostQuitMessage(0);
}

}  // namespace platform
