// The services the core asks of the operating system, named after the system calls they
// stand in for. The real implementation talks to Linux and Qt; tests install a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace platform {

// A registry value as a query returns it: its type, its bytes and the size reported.
struct RegistryValue {
    uint32_t type = 0;  // 1 = REG_SZ, 4 = REG_DWORD
    std::string data;
    uint32_t size = 0;
};

constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_DWORD = 4;

// Message box styles and answers.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;

// Sound flags.
constexpr uint32_t SND_ASYNC = 0x1;
constexpr uint32_t SND_NODEFAULT = 0x2;
constexpr uint32_t SND_NOSTOP = 0x10;
constexpr uint32_t SND_FILENAME = 0x20000;

// Window order and the screen-saver-running flag.
constexpr int64_t HWND_TOPMOST = -1;
constexpr int64_t HWND_NOTOPMOST = -2;
constexpr uint32_t SWP_NOSIZE = 0x1;
constexpr uint32_t SWP_NOMOVE = 0x2;
constexpr uint32_t SWP_SHOWWINDOW = 0x40;
constexpr uint32_t SWP_HIDEWINDOW = 0x80;
constexpr uint32_t SPI_SETSCREENSAVERRUNNING = 97;

// What a game window reports to its form, in the order the events arrive.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void OnKeyDown() = 0;
    virtual void OnMouseDown() = 0;
    // The pointer's position in twips (15 per pixel).
    virtual void OnMouseMove(float x, float y) = 0;
    // The form's one-second timer.
    virtual void OnClockTick() = 0;
};

// The full-screen window of a run: a colour surface the size of the screen that the game
// draws into as "the form's DC", of which the window shows exactly the rectangles presented.
class GameWindow {
  public:
    virtual ~GameWindow() = default;
    // The surface's pixels (0x00RRGGBB), its size and its row stride in pixels.
    virtual uint32_t* Pixels() = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t Stride() const = 0;
    // Called at the start of a frame, before the surface is written: waits, if need be, until
    // the screen has finished reading what the last Present showed.
    virtual void BeginDrawing() {}
    // Shows these rectangles of the surface on the screen.
    virtual void Present(const std::vector<PixelRect>& rects) = 0;
    // The other monitors, covered while the game plays on this one, tile the picture that
    // `wallpaper_for` names for a monitor of width x height pixels.
    virtual void CoverOtherScreens(
        const std::function<std::string(int32_t width, int32_t height)>& /*wallpaper_for*/) {}
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual int64_t Handle() const = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // --- Files, clocks, settings ---

    // The folder that holds the running program file.
    virtual std::string ProgramFolder() = 0;

    // Milliseconds since the process started, from a monotonic clock (GetTickCount).
    virtual int32_t GetTickCount() = 0;

    // Seconds since local midnight, with a fraction (the clock the game seeds its
    // random numbers from and times mouse moves with).
    virtual double SecondsSinceMidnight() = 0;

    // The value of `key` in `section` of the settings file at `path`, blanks around it removed,
    // at most size - 1 characters; `fallback` when the file, section or key is missing.
    virtual std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                                std::string_view fallback, size_t size,
                                                const std::string& path) = 0;

    // Sets `key` in `section` to `value`, creating file and section where missing. Returns
    // false when the file could not be written; the old file then stays as it was.
    virtual bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                           std::string_view value, const std::string& path) = 0;

    // Where the settings file at `installed_path` (in the program folder) is read and written:
    // that path, or, when the program folder cannot be written (a system-wide install), a copy
    // in the user's configuration folder, made from the installed file at its first use.
    virtual std::string SettingsFileFor(const std::string& installed_path) {
        return installed_path;
    }

    // Why the settings file for `installed_path` cannot be kept: a message for the user that
    // names what cannot be written and where; empty text when it can be written.
    virtual std::string SettingsFileProblem(const std::string& /*installed_path*/) { return ""; }

    // Decodes the picture file at `path` (a Windows bitmap); nothing when it is missing or
    // not a readable picture.
    virtual std::optional<Image> LoadPicture(const std::string& path) = 0;

    // The actual name of the file `name` in `folder`, found without regard to case (the
    // exact name first); empty text when there is none.
    virtual std::string FindFile(const std::string& folder, const std::string& name) = 0;

    // --- The screen and the event loop ---

    // A borderless window covering the primary screen, not yet shown, whose input and
    // one-second timer go to `events`. Nothing when no window can be made.
    virtual std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) = 0;

    // The primary screen's size in twips and the twips per pixel on each axis (15 here).
    virtual int32_t ScreenWidthTwips() = 0;
    virtual int32_t ScreenHeightTwips() = 0;
    virtual int32_t TwipsPerPixelX() { return 15; }
    virtual int32_t TwipsPerPixelY() { return 15; }

    // Runs the window events that are pending, then returns (DoEvents).
    virtual void ProcessPendingEvents() {}
    // Sleeps until a window event arrives or `milliseconds` have passed (events that arrive
    // may run here already).
    virtual void WaitForEvents(int32_t /*milliseconds*/) {}

    // Moves the cursor display counter one step and returns its new value; the cursor shows
    // while the counter is 0 or more (ShowCursor).
    virtual int32_t ShowCursor(bool show) = 0;

    // Shows a message box and waits for the answer.
    virtual int MessageBox(const std::string& text, const std::string& title, uint32_t style) = 0;

    // --- The system ---

    // The platform member of the system's version record: 2 for the NT family.
    virtual int32_t GetVersionPlatformId() { return 2; }

    // The registry (none on Linux: every key is missing).
    virtual std::optional<int64_t> RegOpenKeyEx(int32_t /*root*/, const std::string& /*sub_key*/) {
        return std::nullopt;
    }
    virtual std::optional<RegistryValue> RegQueryValueEx(int64_t /*key*/,
                                                         const std::string& /*name*/,
                                                         uint32_t /*buffer_size*/) {
        return std::nullopt;
    }
    virtual void RegCloseKey(int64_t /*key*/) {}

    // The screen-saver password services of the 9x family: nothing to call elsewhere.
    virtual void PwdChangePassword(const std::string& /*provider*/, int32_t /*window*/) {}
    virtual int32_t VerifyScreenSavePwd(int64_t /*window*/) { return 1; }

    // Window placement and lookup (FindWindow, SetWindowPos), and the screen-saver-running
    // flag (SystemParametersInfo). A window handle of 0 names no window.
    virtual int64_t FindWindow(const std::string& /*class_name*/, const std::string& /*title*/) {
        return 0;
    }
    virtual void SetWindowPos(int64_t /*window*/, int64_t /*insert_after*/, int32_t /*x*/,
                              int32_t /*y*/, int32_t /*cx*/, int32_t /*cy*/, uint32_t /*flags*/) {}
    virtual void SystemParametersInfo(uint32_t /*action*/, uint32_t /*parameter*/) {}

    // The number of audio outputs (waveOutGetNumDevs).
    virtual int32_t WaveOutDeviceCount() = 0;
    // Plays a sound file with the given flags; an empty name stops the sound that plays.
    virtual void PlaySound(const std::string& file, uint32_t flags) = 0;
    // Reads and checks a sound file ahead of its first PlaySound, away from the frames; where
    // the system reads the file as it plays it, there is nothing to do.
    virtual void PrepareSound(const std::string& /*file*/) {}

    // Opens a web address or file with the desktop's default handler; the result is above 32
    // when the handler was started.
    virtual int32_t ShellExecute(const std::string& address) = 0;
    // Starts a program detached, with no arguments, as a normal window; false when it could
    // not be started.
    virtual bool StartProgram(const std::string& path) = 0;

    // Whether the computer is on line (InternetGetConnectedState).
    virtual bool InternetGetConnectedState() = 0;

    // Whether the run plays inside a window that another program owns (a screen locker's
    // hack). That program owns the end of the session: the run starts nothing when it ends.
    virtual bool PlaysInForeignWindow() { return false; }

    // Whether another instance of this program already runs in run mode. The first caller
    // holds the run-mode marker from then on, until the process ends.
    virtual bool PreviousInstanceRunning() = 0;

    // Copies the top-left width x height of `picture` into the foreign window `window`, so
    // that it stays there after this process has ended. Does nothing for a window that does
    // not exist.
    virtual void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                     int32_t height) = 0;

    // Ends the process in order: the event loop is told to stop and every caller returns.
    virtual void EndProcess() = 0;
    virtual bool ProcessEnding() = 0;
};

// The platform the core talks to: the one installed last, else the native one.
Platform& Current();

// The system's own platform without a window system, made at its first use (each system's
// implementation defines it).
Platform& NativeDefault();

// Installs a platform for the lifetime of this object (tests install their fake this way).
class ScopedPlatform {
  public:
    explicit ScopedPlatform(Platform& platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  private:
    Platform* previous_;
};

}  // namespace platform
