// The platform on Windows: GDI for the game's window, the message loop, PlaySound,
// ShellExecute, the registry for the screen saver's password and the task bar during a run;
// the settings file through our own reader and writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace platform {

class WindowsPlatform : public Platform {
  public:
    WindowsPlatform();
    ~WindowsPlatform() override;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    std::string ProgramFolder() override;
    int32_t Milliseconds() override;
    double SecondsSinceMidnight() override;
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view fallback, size_t size,
                            const std::string& path) override;
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value,
                      const std::string& path) override;
    bool CanReplace(const std::string& path) override;
    std::string UserSettingsFile(const std::string& installed_path) override;
    bool FileExists(const std::string& path) override;
    UserFolderWords UserFolder() override;
    std::string FindFile(const std::string& folder, const std::string& name) override;

    std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) override;
    int32_t ScreenWidth() override;
    int32_t ScreenHeight() override;
    void ProcessPendingEvents() override;
    void WaitForEvents(int32_t milliseconds) override;
    int32_t ShowPointer(bool show) override;
    void ShowMessage(const std::string& text, const std::string& title, bool warning) override;

    // The desktop during a run: with the 9x family's screen-saver password, the system keys
    // off and the window top-most, and the password asked before the run may end; the task
    // bar hidden in every case.
    void EnterRunState(int64_t window) override;
    bool EndOfRunAllowed(int64_t window) override;
    void LeaveRunState(int64_t window) override;
    void ChangePassword(int64_t window) override;

    int32_t SoundDeviceCount() override;
    void PlayClip(const std::string& file, bool interrupt) override;
    void StopClip() override;
    bool OpenAddress(const std::string& address) override;
    bool StartProgram(const std::string& path) override;
    bool Online() override;
    bool AnotherRunHoldsTheMarker() override;
    void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                             int32_t height) override;
    void EndProcess() override;
    bool ProcessEnding() override { return ending_; }

    // Runs the window messages until EndProcess or the last window's end (the forms'
    // modes, which wait for the user).
    int RunEventLoop();

  private:
    // Whether the password prompt, the top-most window and the system keys act: only with the
    // 9x family and its password flag set (read once, at the first question).
    bool PasswordMode();
    void HideTaskBar(bool hide);

    uint64_t start_ticks_;
    int password_mode_ = -1;      // -1: not read yet
    std::string program_folder_;  // found on the first call
    void* run_marker_ = nullptr;  // the run-mode mutex, held while the process lives
    bool ending_ = false;
};

// The property that marks a top-level window as a dialog: the event loop then gives it
// the keyboard's dialog navigation (Tab, the arrows, Enter, Escape).
constexpr char kDialogMark[] = "GrindleDialog";

// The picture built into the program as the RCDATA resource `name` (a Windows bitmap);
// nothing when there is none.
std::optional<Image> PictureResource(const char* name);

// The settings file in the user's application data folder, %APPDATA%\Grindle, seeded from
// `installed_path` when it does not exist yet; empty text when there is no such folder.
std::string UserSettingsFile(const std::string& installed_path);

// The program file's path with "/" between its folders ("C:/Games/Grindle.scr").
std::string ModulePath();

// Registry roots as the password flag's lookup names them.
constexpr int32_t kHkeyCurrentUser = static_cast<int32_t>(0x80000001u);
constexpr int32_t kHkeyDynData = static_cast<int32_t>(0x80000006u);

// A registry value as text: a number in the first three digits of its format, text up to the
// size the system reports; empty text on any failure or for a root beyond the known ones.
std::string ReadRegistryString(int32_t root, const std::string& sub_key, const std::string& name);

// The screen saver's password flag, ScreenSaveUsePassword under HKCU\Control Panel\Desktop:
// its leading number, 0 when it is missing or too large.
int16_t ReadPasswordFlag();

// The program folder that the installer recorded (HKLM\Software\Grindle, "InstallFolder"),
// with "/" between its folders and no "/" at its end; empty text when there is none.
std::string InstalledProgramFolder();

}  // namespace platform
