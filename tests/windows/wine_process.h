// The Windows programs under test, started as the system starts them, in a copy of the
// program folder of their own.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace wine_e2e {

// A copy of the built program folder, removed with everything in it.
class ProgramCopy {
  public:
    ProgramCopy() {
        std::filesystem::copy(PROGRAM_DIR, folder_.path(),
                              std::filesystem::copy_options::recursive);
    }
    std::string Path(const std::string& name) const { return folder_.File(name); }
    std::string Settings() const { return testing_support::ReadWholeFile(Path("vexolottery.ini")); }

  private:
    testing_support::TempFolder folder_;
};

// A started program; it is ended when the test no longer needs it.
class Process {
  public:
    Process(const std::string& program, const std::string& arguments) {
        std::string command = "\"" + program + "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (::CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info)) {
            ::CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
    }
    ~Process() {
        if (process_ != nullptr) {
            if (Running()) {
                ::TerminateProcess(process_, 99);
                ::WaitForSingleObject(process_, 5000);
            }
            ::CloseHandle(process_);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return process_ != nullptr; }
    bool Running() const {
        return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
    }
    // The exit code, or -1 when the program has not ended within `limit`.
    int Wait(std::chrono::milliseconds limit) {
        if (process_ == nullptr ||
            ::WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

  private:
    HANDLE process_ = nullptr;
};

// Runs this thread's window messages for `duration`.
inline void PumpMessages(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        ::Sleep(10);
    }
}

// The visible top-level window of `window_class` (any for none) and `title`, once there is one;
// nullptr when none shows within `limit`.
inline HWND WaitForWindow(const char* window_class, const char* title,
                          std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        HWND window = ::FindWindowA(window_class, title);
        if (window != nullptr && ::IsWindowVisible(window)) {
            return window;
        }
        ::Sleep(20);
    }
    return nullptr;
}

// Presses and releases the space bar, for the foreground window.
inline void PressSpace() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
}

// The pixel (x, y) of `window` (of the screen for none) as 0x00RRGGBB.
inline uint32_t PixelAt(HWND window, int x, int y) {
    HDC dc = ::GetDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

}  // namespace wine_e2e
