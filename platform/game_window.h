// The full-screen window of a run and the events it reports to the game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"

namespace platform {

// What a game window reports to its game, in the order the events arrive.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    virtual void OnKeyDown() = 0;
    virtual void OnMouseDown() = 0;
    // The pointer's position in twips (15 per pixel).
    virtual void OnMouseMove(float x, float y) = 0;
    // The window's one-second timer.
    virtual void OnClockTick() = 0;
};

// The full-screen window of a run: a colour surface the size of the screen that the game
// draws into, of which the window shows exactly the rectangles presented.
class GameWindow {
  public:
    virtual ~GameWindow() = default;
    // The surface's pixels (0x00RRGGBB), its size and its row stride in pixels.
    virtual uint32_t* Pixels() = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t Stride() const = 0;
    // Whether a frame drawn now would be seen: false while nothing of the window can be seen,
    // or while the screen has not yet asked for the next frame. The frame loop then draws
    // nothing and the game waits where it is; a window that turns true again wakes the loop.
    virtual bool FrameWanted() { return true; }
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

// The screen a run plays on.
class Screen {
  public:
    virtual ~Screen() = default;
    // A borderless window covering the primary screen, not yet shown, whose input and
    // one-second timer go to `events`. Nothing when no window can be made.
    virtual std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) = 0;
    // The primary screen's size in pixels.
    virtual int32_t ScreenWidth() = 0;
    virtual int32_t ScreenHeight() = 0;
    // Whether the run plays inside a window that another program owns (a screen locker's
    // hack). That program owns the end of the session: the run starts nothing when it ends.
    virtual bool PlaysInForeignWindow() { return false; }
    // Copies the top-left width x height of `picture` into the foreign window `window` (a
    // host's preview pane), so that it stays there after this process has ended. Does nothing
    // for a window that does not exist.
    virtual void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                     int32_t height) = 0;
};

}  // namespace platform
