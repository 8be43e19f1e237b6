// The Wayland game window inside Qt's event loop: the connection's socket watched so that
// Wayland events wake the frame loop's wait, input handed to the game from the event loop, the
// one-second timer, and the benchmark's frame timing.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

#include "platform/qt/frame_timing.h"
#include "platform/wayland/wayland_game_window.h"

namespace platform {

class QtWaylandWindow : public GameWindow {
  public:
    // Nothing when the Wayland window cannot be made.
    static std::unique_ptr<QtWaylandWindow> Make(wayland::Connection& connection,
                                                 WindowEvents& events,
                                                 const std::string& wallpaper);
    ~QtWaylandWindow() override;

    uint32_t* Pixels() override { return window_->Pixels(); }
    int32_t Width() const override { return window_->Width(); }
    int32_t Height() const override { return window_->Height(); }
    int32_t Stride() const override { return window_->Stride(); }
    bool FrameWanted() override { return window_->FrameWanted(); }
    void BeginDrawing() override;
    void Present(const std::vector<PixelRect>& rects) override;
    void CoverOtherScreens(
        const std::function<std::string(int32_t width, int32_t height)>& wallpaper_for) override {
        window_->CoverOtherScreens(wallpaper_for);
    }
    void Show() override;
    void Hide() override;
    int64_t Handle() const override { return window_->Handle(); }

  private:
    QtWaylandWindow(wayland::Connection& connection, WindowEvents& events);

    wayland::Connection& connection_;
    WindowEvents& events_;
    QObject context_;  // queued deliveries die with the window
    std::unique_ptr<wayland::WaylandGameWindow> window_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer clock_;
    FrameTiming timing_;
};

}  // namespace platform
