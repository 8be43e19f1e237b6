// The game window on a Wayland desktop: a surface on every output, the game on the primary
// one and the tiled wallpaper on the others. The game draws into a canvas of its own; each
// Present copies what the free buffer lacks into it and shows it, damaged only where the scene
// changed, and the next frame is wanted when the compositor asks for it (a surface nobody can
// see is never asked). Input from the seat goes to the game, delivered through `wake` so that
// the game never hears of it in the middle of a Wayland call.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_window.h"
#include "platform/wayland/buffer_repair.h"

struct wl_callback;
struct wl_keyboard;
struct wl_pointer;
struct wl_surface;

namespace platform::wayland {

class Connection;
class OutputSurface;
class ShmBuffer;
struct Output;

class WaylandGameWindow : public GameWindow {
  public:
    // `wallpaper` tiles the other outputs until CoverOtherScreens names one for their size.
    // `wake` is called when input or the end of the run waits for Deliver; it must call
    // Deliver soon, from the event loop. Nothing when no surface can be made and configured.
    static std::unique_ptr<WaylandGameWindow> Make(Connection& connection, WindowEvents& events,
                                                   const std::string& wallpaper,
                                                   std::function<void()> wake);
    ~WaylandGameWindow() override;

    uint32_t* Pixels() override { return canvas_.data(); }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t Stride() const override { return width_; }
    bool FrameWanted() override;
    void Present(const std::vector<PixelRect>& rects) override;
    void CoverOtherScreens(
        const std::function<std::string(int32_t width, int32_t height)>& wallpaper_for) override;
    void Show() override;
    void Hide() override;
    int64_t Handle() const override { return 0; }

    // Tiles the outputs whose surfaces have been configured since, once each.
    void DrawNewCovers();
    // Hands the game the input that has arrived, and ends the run when the compositor or the
    // primary output has gone.
    void Deliver();

    // Seat events (called from the listeners).
    void SeatCapabilities(uint32_t capabilities);
    void KeyPressed();
    void PointerEntered(wl_pointer* pointer, uint32_t serial, wl_surface* surface);
    void PointerMoved(double x, double y);
    void PointerPressed();
    void FrameDone();

  private:
    struct Cover;
    enum class InputKind { kKey, kButton, kMove };
    struct Input {
        InputKind kind;
        float x, y;
    };

    WaylandGameWindow(Connection& connection, WindowEvents& events, const std::string& wallpaper,
                      std::function<void()> wake);
    bool MakeGameSurface();
    void AddCover(const Output& output);
    void DrawCover(Cover& cover);
    void OutputGone(uint32_t name);
    void Queue(const Input& input);
    void EndRun(const char* line);

    Connection& connection_;
    WindowEvents& events_;
    std::function<void()> wake_;
    std::string default_wallpaper_;
    // The wallpaper the game named for each size of output it knew.
    std::vector<std::pair<std::pair<int32_t, int32_t>, std::string>> wallpapers_;

    std::unique_ptr<OutputSurface> game_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> canvas_;
    std::array<std::unique_ptr<ShmBuffer>, BufferRepair::kBuffers> buffers_;
    std::unique_ptr<BufferRepair> repair_;
    std::vector<PixelRect> damage_;  // reused every frame
    int next_buffer_ = 0;
    wl_callback* frame_callback_ = nullptr;
    bool frame_pending_ = false;
    std::vector<std::unique_ptr<Cover>> covers_;

    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    int32_t pointer_scale_ = 1;  // the buffer scale of the surface under the pointer
    std::vector<Input> input_;   // waiting for Deliver
    bool shown_ = false;
    bool hidden_ = false;
    bool ending_ = false;  // the run must end: Deliver ends it
    bool ended_ = false;
    bool wake_pending_ = false;
};

}  // namespace platform::wayland
