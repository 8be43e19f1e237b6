// The game's window when another program owns it: the window XScreenSaver hands a hack (or
// the root window). The game draws into it at its size; input and the cursor belong to the
// owner. When the window goes away, the run ends. While nothing of it can be seen (unmapped,
// covered, the screen blanked) it wants no frame, and its one-second timer stands still.
#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>
#include <memory>

#include "platform/platform.h"
#include "platform/qt/run_clock.h"

namespace platform {

class SharedMemorySurface;
class SightFollower;

class ForeignGameWindow : public GameWindow, public QAbstractNativeEventFilter {
  public:
    // Nothing when the window does not exist or has a visual the surface cannot serve.
    static std::unique_ptr<ForeignGameWindow> Make(uint64_t window, WindowEvents& events,
                                                   std::function<void()> window_gone);
    ~ForeignGameWindow() override;

    uint32_t* Pixels() override;
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t Stride() const override;
    bool FrameWanted() override;
    void BeginDrawing() override;
    void Present(const std::vector<PixelRect>& rects) override;
    void Show() override {}
    void Hide() override;
    int64_t Handle() const override { return static_cast<int64_t>(window_); }

    // The size of an existing window, or false.
    static bool SizeOf(uint64_t window, int32_t& width, int32_t& height);

  protected:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    ForeignGameWindow(uint64_t window, WindowEvents& events, std::function<void()> window_gone);

    uint64_t window_;
    WindowEvents& events_;
    std::function<void()> window_gone_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::unique_ptr<SharedMemorySurface> shared_;
    std::unique_ptr<SightFollower> sight_;
    bool gone_ = false;
    // Stands still while the window cannot be seen; unseen, a window destroyed still ends
    // the run, through its owner's events.
    RunClock clock_;
};

}  // namespace platform
