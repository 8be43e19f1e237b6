// The game window on Wayland: surfaces, buffers, frame callbacks and the seat's input.
#include "platform/wayland/wayland_game_window.h"

#include <wayland-client.h>

#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <cstring>
#include <optional>

#include "graphics/bmp_file.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/output_surface.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/x11/rect_merge.h"

namespace platform::wayland {

namespace {

// How long the first configure may take, and how long a frame waits for its buffer.
constexpr int kConfigureWait = 5000;
// Passed to WaitUntil when the buffer about to be drawn is still busy. If the wait runs out,
// Present draws nothing for that frame, and repair_ keeps the changed rectangles for a later
// Present.
constexpr int kReleaseWait = 100;
// The rectangles a buffer can lack before it lacks the whole surface.
constexpr size_t kRepairCapacity = 1024;
// Bounds the queue that Deliver drains. The constructor reserves this much, so Queue never
// reallocates. When the queue is full, Queue drops moves and lets a key or click overwrite the
// last entry.
constexpr size_t kInputCapacity = 256;

// Each listener in this file is added with `this` as its user data, so the opaque pointer can be
// cast back to the window.
WaylandGameWindow* Window(void* data) {
    return static_cast<WaylandGameWindow*>(data);
}

// The keymap arrives as a file descriptor that the client owns. Closing it here stops each keymap
// event from leaking a descriptor.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);  // which key it was does not matter
}
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
// Any state other than pressed is ignored, so a press and its release queue a single kKey.
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        Window(data)->KeyPressed();
    }
}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

// Entries are positional and must follow the field order of wl_keyboard_listener.
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     nullptr};

// PointerEntered runs first so that pointer_scale_ matches the entered surface before the entry
// position is scaled.
void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    Window(data)->PointerEntered(pointer, serial, surface);
    Window(data)->PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
// The coordinates are surface-local. PointerMoved turns them into twips of buffer pixels.
void OnMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Window(data)->PointerMoved(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
// Any button counts. As with keys, only the press is queued.
void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        Window(data)->PointerPressed();
    }
}
void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

// Positional, like the keyboard listener. Only enter, leave, motion, button and axis have
// handlers.
const wl_pointer_listener kPointerListener = {OnPointerEnter, OnPointerLeave, OnMotion, OnButton,
                                              OnAxis,         nullptr,        nullptr,  nullptr,
                                              nullptr,        nullptr};

// The compositor wants the next frame. FrameDone clears frame_pending_, so FrameWanted can return
// true again.
void OnFrameDone(void* data, wl_callback*, uint32_t) {
    Window(data)->FrameDone();
}

const wl_callback_listener kFrameListener = {OnFrameDone};

// The byte XRGB8888 leaves unused, set: a compositor or a screenshot tool that reads the
// buffer as ARGB then sees it opaque, not transparent.
constexpr uint32_t kOpaque = 0xFF000000u;

// Copies the rectangles `rects` of `from` into `to`, both `stride` pixels a row. The frame's
// hot loop: the bounds are locals so that the compiler vectorises it.
void CopyRects(const std::vector<PixelRect>& rects, const uint32_t* from, uint32_t* to,
               int32_t stride) {
    // The rectangles must lie inside a canvas of `stride` columns. The offset is computed in
    // size_t so that y * stride cannot overflow int32. Example: left 10, top 2, stride 1920 gives
    // the first row's start 2*1920+10 = 3850.
    for (const PixelRect& r : rects) {
        const int32_t width = r.right - r.left;
        for (int32_t y = r.top; y < r.bottom; ++y) {
            const size_t start =
                static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(r.left);
            const uint32_t* source = from + start;
            uint32_t* target = to + start;
            for (int32_t x = 0; x < width; ++x) {
                // The copy also sets the top byte, because the game's canvas may leave that byte
                // zero.
                target[x] = source[x] | kOpaque;
            }
        }
    }
}

}  // namespace

// Another output, tiled with the wallpaper once.
struct WaylandGameWindow::Cover {
    // One surface for each non-primary output.
    std::unique_ptr<OutputSurface> surface;
    // Created at the first draw, sized to that output's pixels.
    std::unique_ptr<ShmBuffer> buffer;
    // Set once the tile has been committed. DrawCover then never draws this cover again.
    bool drawn = false;
};

// Returns null when no primary output exists, the connection is lost, no configure arrives, or a
// buffer cannot be made. The half-built window is destroyed in that case.
std::unique_ptr<WaylandGameWindow> WaylandGameWindow::Make(Connection& connection,
                                                           WindowEvents& events,
                                                           const std::string& wallpaper,
                                                           std::function<void()> wake) {
    std::unique_ptr<WaylandGameWindow> window(
        new WaylandGameWindow(connection, events, wallpaper, std::move(wake)));
    if (!window->MakeGameSurface()) {
        return nullptr;
    }
    return window;
}

WaylandGameWindow::WaylandGameWindow(Connection& connection, WindowEvents& events,
                                     const std::string& wallpaper, std::function<void()> wake)
    : connection_(connection),
      events_(events),
      wake_(std::move(wake)),
      default_wallpaper_(wallpaper) {
    // Reserving both vectors keeps input handling and Present from allocating until the capacities
    // are exceeded.
    input_.reserve(kInputCapacity);
    damage_.reserve(kRepairCapacity);
}

WaylandGameWindow::~WaylandGameWindow() {
    // These callbacks capture `this`. Clearing them first means no later connection event reaches
    // a destroyed window.
    connection_.on_output_ready = nullptr;
    connection_.on_output_gone = nullptr;
    connection_.on_lost = nullptr;
    connection_.on_seat_capabilities = nullptr;
    if (connection_.lost()) {
        // No more requests: only this side of the objects is freed.
        for (void* proxy : {static_cast<void*>(frame_callback_), static_cast<void*>(keyboard_),
                            static_cast<void*>(pointer_)}) {
            if (proxy != nullptr) {
                wl_proxy_destroy(static_cast<wl_proxy*>(proxy));
            }
        }
        for (auto& buffer : buffers_) {
            if (buffer) {
                buffer->Abandon();
            }
        }
        for (auto& cover : covers_) {
            if (cover->buffer) {
                cover->buffer->Abandon();
            }
        }
        return;
    }
    // While the connection lives, the destroy requests go out, the surfaces are released, and a
    // final Flush sends them all to the compositor.
    if (frame_callback_ != nullptr) {
        wl_callback_destroy(frame_callback_);
    }
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
    }
    if (pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
    }
    covers_.clear();
    game_.reset();
    connection_.Flush();
}

bool WaylandGameWindow::MakeGameSurface() {
    const Output* primary = connection_.Primary();
    if (primary == nullptr || connection_.lost()) {
        return false;
    }
    game_ = std::make_unique<OutputSurface>(connection_, *primary);
    for (const std::unique_ptr<Output>& output : connection_.outputs()) {
        // Only outputs whose description has arrived get a cover here. Outputs described later
        // come through on_output_ready.
        if (output->name != primary->name && output->described) {
            AddCover(*output);
        }
    }
    // The size is known before the game lays out its scene.
    const bool configured = connection_.WaitUntil(
        [this] {
            if (!game_->configured()) {
                return false;
            }
            return std::all_of(covers_.begin(), covers_.end(),
                               [](const auto& cover) { return cover->surface->configured(); });
        },
        kConfigureWait);
    // A timeout is tolerated once the game surface alone is configured. Covers still unconfigured
    // are skipped by DrawCover until they are configured.
    if (!configured && !game_->configured()) {
        return false;
    }
    width_ = game_->PixelWidth();
    height_ = game_->PixelHeight();
    // One uint32 pixel per buffer pixel, so Stride equals the width.
    canvas_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    // Both buffers are the canvas's size, and one failed allocation fails the whole window.
    for (auto& buffer : buffers_) {
        buffer = ShmBuffer::Make(connection_.shm(), width_, height_);
        if (!buffer) {
            return false;
        }
    }
    // Tracks, for each buffer, the rectangles it still lacks.
    repair_ = std::make_unique<BufferRepair>(width_, height_, kRepairCapacity);

    connection_.on_output_ready = [this](const Output& output) {
        if (output.name != connection_.primary_name()) {
            AddCover(output);
            // A cover that arrives during a run has its surface requests sent at once. Its tile
            // waits for DrawNewCovers.
            if (shown_ && !hidden_) {
                connection_.Flush();
            }
        }
    };
    connection_.on_output_gone = [this](uint32_t name) { OutputGone(name); };
    // A lost compositor ends the run without printing a line.
    connection_.on_lost = [this] { EndRun(nullptr); };
    connection_.on_seat_capabilities = [this](uint32_t capabilities) {
        SeatCapabilities(capabilities);
    };
    // Applies the capabilities already known. Later changes arrive through the callback set above.
    SeatCapabilities(connection_.seat_capabilities());
    return !connection_.lost();
}

void WaylandGameWindow::AddCover(const Output& output) {
    auto cover = std::make_unique<Cover>();
    cover->surface = std::make_unique<OutputSurface>(connection_, output);
    covers_.push_back(std::move(cover));
}

// Does nothing before the surface is configured. The cover is then tried again on the next Show or
// DrawNewCovers.
void WaylandGameWindow::DrawCover(Cover& cover) {
    if (cover.drawn || !cover.surface->configured() || connection_.lost()) {
        return;
    }
    const int32_t width = cover.surface->PixelWidth();
    const int32_t height = cover.surface->PixelHeight();
    cover.buffer = ShmBuffer::Make(connection_.shm(), width, height);
    if (!cover.buffer) {
        return;
    }
    std::string file = default_wallpaper_;
    // There is no break, so when several entries share a size, the last one wins.
    for (const auto& [size, named] : wallpapers_) {
        if (size.first == width && size.second == height) {
            file = named;
        }
    }
    std::optional<gfx::bmp::Image> tile = gfx::bmp::Load(file);
    // An image that is missing or empty falls back to the default wallpaper. If that fails too,
    // every pixel is opaque black.
    if (!tile || tile->width <= 0 || tile->height <= 0) {
        tile = gfx::bmp::Load(default_wallpaper_);
    }
    uint32_t* pixels = cover.buffer->Pixels();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Tiling by modulo. With a 64x64 tile, pixel (130, 70) reads tile row 70%64 = 6,
            // column 130%64 = 2, index 6*64+2 = 386.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                tile && tile->width > 0 && tile->height > 0
                    ? tile->pixels[static_cast<size_t>(y % tile->height) *
                                       static_cast<size_t>(tile->width) +
                                   static_cast<size_t>(x % tile->width)] |
                          kOpaque
                    : kOpaque;
        }
    }
    wl_surface* surface = cover.surface->surface();
    wl_surface_attach(surface, cover.buffer->buffer(), 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, width, height);
    wl_surface_commit(surface);
    cover.buffer->Attached();
    cover.drawn = true;
}

// Stores one entry for each configured cover, so outputs of the same size add duplicates. Nothing
// is drawn here, and covers already drawn keep their tile.
void WaylandGameWindow::CoverOtherScreens(
    const std::function<std::string(int32_t width, int32_t height)>& wallpaper_for) {
    // The game's answer is kept per size: an output that comes later asks no one.
    for (const std::unique_ptr<Output>& output : connection_.outputs()) {
        if (output->name == connection_.primary_name()) {
            continue;
        }
        for (const auto& cover : covers_) {
            if (cover->surface->output_name() == output->name && cover->surface->configured()) {
                const std::pair<int32_t, int32_t> size{cover->surface->PixelWidth(),
                                                       cover->surface->PixelHeight()};
                wallpapers_.emplace_back(size, wallpaper_for(size.first, size.second));
            }
        }
    }
}

void WaylandGameWindow::DrawNewCovers() {
    if (!shown_ || hidden_ || connection_.lost()) {
        return;
    }
    for (auto& cover : covers_) {
        DrawCover(*cover);
    }
}

// Losing the primary output ends the run with a message. Losing any other output drops its covers,
// and their surfaces with them.
void WaylandGameWindow::OutputGone(uint32_t name) {
    if (name == connection_.primary_name()) {
        EndRun("the screen the game played on has gone away.");
        return;
    }
    covers_.erase(
        std::remove_if(covers_.begin(), covers_.end(),
                       [name](const auto& cover) { return cover->surface->output_name() == name; }),
        covers_.end());
}

// Only the covers are drawn here. The game surface gets its first buffer at the next Present.
void WaylandGameWindow::Show() {
    shown_ = true;
    hidden_ = false;
    for (auto& cover : covers_) {
        DrawCover(*cover);
    }
    connection_.Flush();
}

void WaylandGameWindow::Hide() {
    hidden_ = true;
    if (connection_.lost()) {
        return;
    }
    // Hiding destroys the covers. Committing a null buffer unmaps the game surface.
    covers_.clear();
    if (game_) {
        wl_surface_attach(game_->surface(), nullptr, 0, 0);
        wl_surface_commit(game_->surface());
    }
    connection_.Flush();
}

// At most one frame is in flight. The flag stays set from the commit in Present until FrameDone.
bool WaylandGameWindow::FrameWanted() {
    return !connection_.lost() && !ending_ && !frame_pending_;
}

void WaylandGameWindow::FrameDone() {
    if (frame_callback_ != nullptr) {
        wl_callback_destroy(frame_callback_);
        frame_callback_ = nullptr;
    }
    frame_pending_ = false;
}

void WaylandGameWindow::Present(const std::vector<PixelRect>& rects) {
    // Whatever happens to this frame, both buffers must receive what changed.
    repair_->Changed(rects);
    if (!shown_ || hidden_ || connection_.lost() || ending_) {
        return;
    }
    // Covers configured since the last frame get their tiles before the game buffer is committed.
    DrawNewCovers();
    const int buffer = next_buffer_;
    // The other buffer is the one on the screen now. Example: frame 1 changes A, so buffer 0 gets
    // A and buffer 1 still lacks A. Frame 2 changes B, so buffer 1 gets A and B, and only B is
    // damaged.
    const int shown = 1 - buffer;
    if (repair_->Missing(buffer).empty() && repair_->Missing(shown).empty()) {
        // Even with nothing to show, the flush still sends any cover requests queued above.
        connection_.Flush();
        return;  // nothing changed since the screen last showed the canvas
    }
    ShmBuffer& target = *buffers_[static_cast<size_t>(buffer)];
    if (target.busy() &&
        !connection_.WaitUntil([&target] { return !target.busy(); }, kReleaseWait)) {
        return;  // still held: the rectangles wait for the next frame
    }
    // WaitUntil can dispatch events, and the connection may have been lost during it.
    if (connection_.lost()) {
        return;
    }
    // Must run before Repaired clears this buffer's list.
    CopyRects(repair_->Missing(buffer), canvas_.data(), target.Pixels(), width_);
    // What differs from the buffer on the screen: what it lacks.
    damage_.assign(repair_->Missing(shown).begin(), repair_->Missing(shown).end());
    repair_->Repaired(buffer);
    MergeRects(damage_);

    wl_surface* surface = game_->surface();
    wl_surface_attach(surface, target.buffer(), 0, 0);
    for (const PixelRect& r : damage_) {
        wl_surface_damage_buffer(surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Replaces a callback that is still outstanding, so only one listener holds `this`.
    if (frame_callback_ != nullptr) {
        wl_callback_destroy(frame_callback_);
    }
    // Requested before the commit so that it belongs to this commit.
    frame_callback_ = wl_surface_frame(surface);
    wl_callback_add_listener(frame_callback_, &kFrameListener, this);
    wl_surface_commit(surface);
    target.Attached();
    frame_pending_ = true;
    // The two buffers alternate: the one committed now is the shown one for the next frame.
    next_buffer_ = shown;
    connection_.Flush();
}

// Only adds devices. A keyboard or pointer, once made, is kept even if the seat later loses that
// capability.
void WaylandGameWindow::SeatCapabilities(uint32_t capabilities) {
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(connection_.seat());
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(connection_.seat());
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    }
}

void WaylandGameWindow::PointerEntered(wl_pointer* pointer, uint32_t serial, wl_surface* surface) {
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);  // no pointer over a run
    // The default applies when the pointer enters a surface this window does not own.
    pointer_scale_ = 1;
    if (game_ && game_->surface() == surface) {
        pointer_scale_ = game_->scale();
    }
    for (const auto& cover : covers_) {
        if (cover->surface->surface() == surface) {
            pointer_scale_ = cover->surface->scale();
        }
    }
}

void WaylandGameWindow::KeyPressed() {
    Queue({InputKind::kKey, 0, 0});
}

void WaylandGameWindow::PointerPressed() {
    Queue({InputKind::kButton, 0, 0});
}

// 15 twips per pixel. Example: x 100.5 at scale 2 becomes 100.5*2*15 = 3015.
void WaylandGameWindow::PointerMoved(double x, double y) {
    // Twips of the surface's pixels, as the other systems report them.
    Queue({InputKind::kMove, static_cast<float>(x * pointer_scale_ * 15),
           static_cast<float>(y * pointer_scale_ * 15)});
}

void WaylandGameWindow::Queue(const Input& input) {
    if (input_.size() < kInputCapacity) {
        input_.push_back(input);
    } else if (input.kind != InputKind::kMove) {
        input_.back() = input;  // a flood of moves gives way to a key or a click
    }
    // wake_ is called once per batch. Deliver clears wake_pending_, so the next input wakes again.
    if (!wake_pending_ && wake_) {
        wake_pending_ = true;
        wake_();
    }
}

void WaylandGameWindow::EndRun(const char* line) {
    // Only the first end with a reason prints one.
    if (line != nullptr && !ending_) {
        std::fprintf(stderr, "Grindle: %s\n", line);
    }
    ending_ = true;
    if (!wake_pending_ && wake_) {
        wake_pending_ = true;
        wake_();
    }
}

void WaylandGameWindow::Deliver() {
    // Cleared first, so input queued by the game's handlers schedules another wake.
    wake_pending_ = false;
    // After the run has ended, anything that arrives is discarded.
    if (ended_) {
        input_.clear();
        return;
    }
    if (ending_) {
        // As a key would end it: the statistics are saved.
        ended_ = true;
        input_.clear();
        events_.OnKeyDown();
        return;
    }
    // The game may end the run on any of these; what follows it changes nothing.
    for (size_t i = 0; i < input_.size(); ++i) {
        // Read by index and copied, so entries appended by a handler are reached in the same pass,
        // and the copy does not depend on the vector keeping its storage.
        const Input input = input_[i];
        switch (input.kind) {
            case InputKind::kKey:
                events_.OnKeyDown();
                break;
            case InputKind::kButton:
                events_.OnMouseDown();
                break;
            case InputKind::kMove:
                events_.OnMouseMove(input.x, input.y);
                break;
        }
    }
    input_.clear();
}

}  // namespace platform::wayland
