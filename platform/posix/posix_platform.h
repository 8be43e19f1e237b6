// The platform services that need no window system: program folder, clocks, settings file,
// pictures, the run-mode marker, the on-line test, and starting programs. Without a window
// system there is no screen, no cursor, no sound and no message box to show.
#pragma once

#include <chrono>
#include <vector>

#include "platform/environment.h"
#include "platform/find_file.h"
#include "platform/platform.h"

namespace platform {

class PosixPlatform : public Platform {
  public:
    PosixPlatform();
    ~PosixPlatform() override;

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
    std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents&) override { return nullptr; }

    int32_t ScreenWidth() override { return 0; }
    int32_t ScreenHeight() override { return 0; }
    void WaitForEvents(int32_t milliseconds) override;
    int32_t ShowPointer(bool show) override;
    void ShowMessage(const std::string& text, const std::string& title, bool warning) override;
    int32_t SoundDeviceCount() override { return 0; }
    void PlayClip(const std::string&, bool) override {}
    void StopClip() override {}
    bool OpenAddress(const std::string& address) override;
    bool StartProgram(const std::string& path) override;
    bool Online() override;
    bool AnotherRunHoldsTheMarker() override;
    void CopyPictureToWindow(int64_t, const Image&, int32_t, int32_t) override {}
    void EndProcess() override { ending_ = true; }
    bool ProcessEnding() override { return ending_; }

  protected:
    int32_t cursor_counter_ = 0;

  private:
    std::chrono::steady_clock::time_point start_;
    long long day_second_of_ = -1;  // the wall-clock second that day_second_ belongs to
    double day_second_ = 0;         // its local time of day, in whole seconds
    int run_lock_ = -1;             // the run-mode marker, held while the process lives
    bool ending_ = false;
};

// Whether a network path out of this machine looks usable: a default route, or else any
// interface that is up, running and not the loopback.
bool HasNetworkRoute();

// The settings file in the user's configuration folder: $XDG_CONFIG_HOME/grindle, or
// ~/.config/grindle, seeded from `installed_path` when it does not exist yet. Empty text when
// there is no home to put it in.
std::string UserSettingsFile(const std::string& installed_path);

// The folder for the marker of a running saver: the first of $XDG_RUNTIME_DIR,
// `temp_root`/grindle-<uid> and the user's cache folder that is a real folder owned by this
// user and writable by no one else (the last two are made when missing). Empty text when none is.
std::string RunMarkerFolder(const EnvironmentLookup& environment, const std::string& temp_root);

// Whether `folder` is a folder (not a link) of this user that no one else can write to.
bool OwnedAndPrivate(const std::string& folder);

// Starts `program` with `args`, detached from this process, without a shell. `program` is a
// path, or a name looked up in PATH when `search_path`.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   bool search_path);

}  // namespace platform
