// The game window on Windows: a top-most popup over the primary monitor whose pixels live in a
// DIB section (the form's DC), with each staged rectangle copied to the screen by BitBlt, and
// a cover window with the wallpaper on every other monitor. While nothing of it can be seen, it
// wants no frame and its one-second timer stands still.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

class GdiGameWindow : public GameWindow {
  public:
    // Nothing when the window or its surface cannot be made.
    static std::unique_ptr<GdiGameWindow> Make(WindowEvents& events, const std::string& wallpaper);
    ~GdiGameWindow() override;
    GdiGameWindow(const GdiGameWindow&) = delete;
    GdiGameWindow& operator=(const GdiGameWindow&) = delete;

    uint32_t* Pixels() override { return pixels_; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t Stride() const override { return width_; }
    // False while the display is off, or the window is hidden, minimised or, where the system
    // clips windows by what covers them (no desktop composition), covered entirely.
    bool FrameWanted() override;
    void BeginDrawing() override;
    void Present(const std::vector<PixelRect>& rects) override;
    void Show() override;
    void Hide() override;
    int64_t Handle() const override;

    // What the window procedure hands on (one procedure serves the game and its covers).
    WindowEvents& events() { return events_; }
    void Repaint(void* window);
    // The console display's state from the power notification: 0 off, 1 on, 2 dimmed.
    void NoteDisplayState(uint32_t state);
    // After `window` has been moved, resized, shown, hidden, minimised or restored, and at each
    // tick of the clock (the one moment a covering window shows, without a message of its own).
    void NotePlacement(void* window);

  private:
    explicit GdiGameWindow(WindowEvents& events) : events_(events) {}
    // Whether the window is hidden, minimised or has nothing visible on the screen.
    bool WindowUnseen() const;
    // Stops the clock when the window can no longer be seen; starts it again, repaints the
    // window and wakes the event loop when it can.
    void UpdateSeen();

    WindowEvents& events_;
    void* window_ = nullptr;           // HWND of the game's popup
    std::vector<void*> covers_;        // HWNDs over the other monitors
    void* wallpaper_brush_ = nullptr;  // HBRUSH the covers are painted with
    void* memory_dc_ = nullptr;        // HDC holding the DIB section
    void* bitmap_ = nullptr;           // HBITMAP of the DIB section
    void* old_bitmap_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    void* display_notification_ = nullptr;  // HPOWERNOTIFY; none where the system offers none
    bool display_off_ = false;
    bool window_unseen_ = false;
    bool seen_ = true;  // the clock runs from the window's making
};

}  // namespace platform
