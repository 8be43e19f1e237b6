// The game's full-screen window: borderless and on top, covering the primary screen. Its
// surface lives in memory shared with the X server (MIT-SHM), so that presenting a frame is
// one small request per dirty rectangle; without MIT-SHM (another Qt platform) it paints from
// an image instead. Keys, clicks, moves and a one-second timer go to the form. On X11 it wants
// no frame while nothing of it can be seen, and its one-second timer stands still meanwhile.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/frame_timing.h"
#include "platform/qt/run_clock.h"

namespace platform {

class SharedMemorySurface;
class SightFollower;

// A window of a run: its keys, clicks and moves (in twips) go to the game.
class RunWindow : public QWidget {
  public:
    explicit RunWindow(WindowEvents& events);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    WindowEvents& events_;
};

// A monitor other than the primary one during a run: covered with the tiled wallpaper.
class CoverWindow : public RunWindow {
  public:
    CoverWindow(WindowEvents& events, QScreen* screen, const QPixmap& wallpaper);
    void SetWallpaper(const QPixmap& wallpaper);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap wallpaper_;
};

class QtGameWindow : public RunWindow, public GameWindow {
  public:
    // `wallpaper` is the picture that covers the other monitors.
    QtGameWindow(WindowEvents& events, const QString& wallpaper);
    ~QtGameWindow() override;

    uint32_t* Pixels() override;
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t Stride() const override;
    bool FrameWanted() override;
    void BeginDrawing() override;
    void Present(const std::vector<PixelRect>& rects) override;
    void CoverOtherScreens(
        const std::function<std::string(int32_t width, int32_t height)>& wallpaper_for) override;
    void Show() override;
    void Hide() override;
    int64_t Handle() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintEngine* paintEngine() const override;

  private:
    RunClock clock_{[this] { events_.OnClockTick(); }};  // stands still while unseen
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<SharedMemorySurface> shared_;
    std::unique_ptr<SightFollower> sight_;  // on X11
    QImage image_;                          // the surface when there is no shared memory
    std::vector<std::unique_ptr<CoverWindow>> covers_;
    FrameTiming timing_;
};

}  // namespace platform
