// The platform on Windows: every service through the Win32 call it is named after (GDI,
// the registry, PlaySound, ShellExecute, the system's version and parameters), the settings
// file through our own reader and writer.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace platform {

class WindowsPlatform : public Platform {
  public:
    WindowsPlatform();
    ~WindowsPlatform() override;
    WindowsPlatform(const WindowsPlatform&) = delete;
    WindowsPlatform& operator=(const WindowsPlatform&) = delete;

    std::string ProgramFolder() override;
    int32_t GetTickCount() override;
    double SecondsSinceMidnight() override;
    std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                        std::string_view fallback, size_t size,
                                        const std::string& path) override;
    bool WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, const std::string& path) override;
    std::optional<Image> LoadPicture(const std::string& path) override;
    std::string SettingsFileFor(const std::string& installed_path) override;
    std::string SettingsFileProblem(const std::string& installed_path) override;
    std::string FindFile(const std::string& folder, const std::string& name) override;

    std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) override;
    int32_t ScreenWidthTwips() override;
    int32_t ScreenHeightTwips() override;
    void ProcessPendingEvents() override;
    void WaitForEvents(int32_t milliseconds) override;
    int32_t ShowCursor(bool show) override;
    int MessageBox(const std::string& text, const std::string& title, uint32_t style) override;

    int32_t GetVersionPlatformId() override;
    std::optional<int64_t> RegOpenKeyEx(int32_t root, const std::string& sub_key) override;
    std::optional<RegistryValue> RegQueryValueEx(int64_t key, const std::string& name,
                                                 uint32_t buffer_size) override;
    void RegCloseKey(int64_t key) override;
    void PwdChangePassword(const std::string& provider, int32_t window) override;
    int32_t VerifyScreenSavePwd(int64_t window) override;
    int64_t FindWindow(const std::string& class_name, const std::string& title) override;
    void SetWindowPos(int64_t window, int64_t insert_after, int32_t x, int32_t y, int32_t cx,
                      int32_t cy, uint32_t flags) override;
    void SystemParametersInfo(uint32_t action, uint32_t parameter) override;

    int32_t WaveOutDeviceCount() override;
    void PlaySound(const std::string& file, uint32_t flags) override;
    int32_t ShellExecute(const std::string& address) override;
    bool StartProgram(const std::string& path) override;
    bool InternetGetConnectedState() override;
    bool PreviousInstanceRunning() override;
    void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                             int32_t height) override;
    void EndProcess() override;
    bool ProcessEnding() override { return ending_; }

    // Runs the window messages until EndProcess or the last window's end (the forms'
    // modes, which wait for the user).
    int RunEventLoop();

  private:
    uint64_t start_ticks_;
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

// The program folder that the installer recorded (HKLM\Software\Grindle, "InstallFolder"),
// with "/" between its folders and no "/" at its end; empty text when there is none.
std::string InstalledProgramFolder();

}  // namespace platform
