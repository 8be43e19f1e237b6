// The platform on a Linux desktop: the native services plus what needs the window system,
// through Qt (event loop, screen, cursor, message boxes, sound, default handler, network
// state) and Xlib (drawing into another program's window).
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

#include "platform/posix/posix_platform.h"
#include "platform/qt/sound_player.h"

class QMessageBox;
class QProcess;

namespace platform {

namespace wayland {
class Connection;
}

class QtPlatform : public PosixPlatform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    int32_t ScreenWidth() override;
    int32_t ScreenHeight() override;
    void ProcessPendingEvents() override;
    void WaitForEvents(int32_t milliseconds) override;
    void WaitForAndProcessEvents(int32_t milliseconds) override;
    int32_t ShowPointer(bool show) override;
    void ShowMessage(const std::string& text, const std::string& title, bool warning) override;
    int32_t SoundDeviceCount() override;
    void PlayClip(const std::string& file, bool interrupt) override;
    void StopClip() override;
    void PrepareClip(const std::string& file) override { sound_.Prepare(file); }
    bool OpenAddress(const std::string& address) override;
    bool StartProgram(const std::string& path) override;
    bool Online() override;
    void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                             int32_t height) override;
    void EndProcess() override;
    std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) override;
    bool AnotherRunHoldsTheMarker() override;
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value,
                      const std::string& path) override;

    // Plays inside `window`, owned by a screen locker such as XScreenSaver: at that window's
    // size, without a window, cursor or input of its own. A second instance then plays as
    // well, but only the first one writes the settings file.
    void UseForeignWindow(uint64_t window);
    bool UsesForeignWindow() const { return foreign_window_ != 0; }
    bool PlaysInForeignWindow() override { return UsesForeignWindow(); }

    // Runs draw through this Wayland connection instead of Qt's window system; the screen's
    // size is then its primary output's.
    void UseWayland(std::unique_ptr<wayland::Connection> connection);

    // Closes the message box that waits for an answer, as if it had been answered: the code
    // that showed it then goes on. False when no box is up.
    bool AbandonMessageBox();

  private:
    void ShowMessageInItsOwnProcess(const std::string& text, const std::string& title,
                                    bool warning);

    QTimer wake_;  // ends a wait for events at the frame's deadline
    SoundPlayer sound_;
    bool cursor_hidden_ = false;
    uint64_t foreign_window_ = 0;
    int32_t foreign_width_ = 0;
    int32_t foreign_height_ = 0;
    bool settings_read_only_ = false;
    QMessageBox* open_box_ = nullptr;  // the box that waits for an answer, if any
    QProcess* box_process_ = nullptr;  // or the process that shows it
    std::unique_ptr<wayland::Connection> wayland_;
};

}  // namespace platform
