// The platform tests run against: a virtual clock that only moves when told (or when the core
// waits), a program folder and a system of the test's choosing, and a record of every call.
// Settings are real files.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

// A game window in memory. Its surface is the memory the game draws into (the back buffer
// may live there); its screen is a memory of its own that only Present writes, copying the
// presented rectangles from the surface, so a test sees exactly what reached the screen.
class FakeGameWindow : public GameWindow {
  public:
    FakeGameWindow(int32_t width, int32_t height)
        : width_(width),
          height_(height),
          pixels_(static_cast<size_t>(width) * height, 0),
          screen_(pixels_.size(), 0) {}
    uint32_t* Pixels() override { return pixels_.data(); }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t Stride() const override { return width_; }
    bool FrameWanted() override { return frame_wanted; }
    void Present(const std::vector<PixelRect>& rects) override {
        ++presents;
        if (keep_presented) {
            presented.push_back(rects);
        }
        for (const PixelRect& r : rects) {
            whole_screen_rects += r == PixelRect{0, 0, width_, height_} ? 1 : 0;
            largest_rect = std::max<int64_t>(largest_rect,
                                             int64_t{r.right - r.left} * (r.bottom - r.top) *
                                                 (r == PixelRect{0, 0, width_, height_} ? 0 : 1));
            const int32_t left = std::max(r.left, 0), right = std::min(r.right, width_);
            for (int32_t y = std::max(r.top, 0); left < right && y < std::min(r.bottom, height_);
                 ++y) {
                const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
                std::copy(pixels_.begin() + static_cast<ptrdiff_t>(row + left),
                          pixels_.begin() + static_cast<ptrdiff_t>(row + right),
                          screen_.begin() + static_cast<ptrdiff_t>(row + left));
            }
        }
    }
    void CoverOtherScreens(
        const std::function<std::string(int32_t, int32_t)>& wallpaper_for) override {
        for (const PixelRect& screen : other_screens) {
            cover_wallpapers.push_back(
                wallpaper_for(screen.right - screen.left, screen.bottom - screen.top));
        }
    }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    int64_t Handle() const override { return 4242; }

    // What the screen kept of a window nobody could see may be anything: here, `colour`.
    void SpoilScreen(uint32_t colour) { std::fill(screen_.begin(), screen_.end(), colour); }
    // The surface, as the game last wrote it.
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    // What the screen shows: the presented rectangles of the surface.
    const std::vector<uint32_t>& screen() const { return screen_; }
    bool shown = false;
    bool frame_wanted = true;  // false: the test hides the window
    int presents = 0;
    int whole_screen_rects = 0;  // rectangles that covered the whole surface
    int64_t largest_rect = 0;    // the largest of the others, in pixels
    // The other monitors the test pretends, and the wallpaper the game chose for each.
    std::vector<PixelRect> other_screens;
    std::vector<std::string> cover_wallpapers;
    // The rectangles of every Present, in order, while keep_presented is set.
    bool keep_presented = false;
    std::vector<std::vector<PixelRect>> presented;

  private:
    int32_t width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<uint32_t> screen_;
};

class FakePlatform : public Platform {
  public:
    explicit FakePlatform(std::string program_folder = ".");

    std::string ProgramFolder() override { return program_folder_; }
    int32_t Milliseconds() override { return tick_; }
    double SecondsSinceMidnight() override { return clock_; }
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view fallback, size_t size,
                            const std::string& path) override;
    bool WriteSetting(std::string_view section, std::string_view key, std::string_view value,
                      const std::string& path) override;
    std::string FindFile(const std::string& folder, const std::string& name) override;
    std::unique_ptr<GameWindow> CreateGameWindow(WindowEvents& events) override;
    int32_t ScreenWidth() override { return screen_width_; }
    int32_t ScreenHeight() override { return screen_height_; }

    void ProcessPendingEvents() override;
    void WaitForEvents(int32_t milliseconds) override;
    void WaitForAndProcessEvents(int32_t milliseconds) override;
    int32_t ShowPointer(bool show) override;
    void ShowMessage(const std::string& text, const std::string& title, bool warning) override;
    void EnterRunState(int64_t window) override;
    bool EndOfRunAllowed(int64_t window) override;
    void LeaveRunState(int64_t window) override;
    void ChangePassword(int64_t window) override;
    int32_t SoundDeviceCount() override { return wave_devices; }
    void PlayClip(const std::string& file, bool interrupt) override;
    void StopClip() override;
    void PrepareClip(const std::string& file) override { prepared_sounds.push_back(file); }
    bool OpenAddress(const std::string& address) override;
    bool StartProgram(const std::string& path) override;
    bool Online() override;
    bool AnotherRunHoldsTheMarker() override;
    bool PlaysInForeignWindow() override { return foreign_window; }
    bool CanReplace(const std::string&) override { return settings_replaceable; }
    std::string UserSettingsFile(const std::string&) override { return user_settings_file; }
    bool FileExists(const std::string& path) override;
    UserFolderWords UserFolder() override { return {"configuration folder", "$HOME is not set"}; }
    void CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                             int32_t height) override;
    void EndProcess() override;
    bool ProcessEnding() override { return ending_; }

    void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }
    void SetTick(int32_t tick) { tick_ = tick; }
    void AdvanceTick(int32_t milliseconds) { tick_ += milliseconds; }
    void SetClock(double seconds_since_midnight) { clock_ = seconds_since_midnight; }
    void SetScreenSize(int32_t width_pixels, int32_t height_pixels) {
        screen_width_ = width_pixels;
        screen_height_ = height_pixels;
    }
    void ResetEnding() { ending_ = false; }
    // The game window made last (its surface is the screen), nullptr before.
    FakeGameWindow* game_window() const { return window_; }
    // Whether calls are recorded (a long game run would collect millions).
    bool record = true;
    // Whether the game windows made from now on keep the rectangles of every Present.
    bool keep_presented = false;
    // The other monitors of the game windows made from now on.
    std::vector<PixelRect> other_screens;

    // Every call in order, as "Name(arg, arg, ...)"; settings reads are left out unless
    // record_reads is set, so that tests see the calls that change something.
    const std::vector<std::string>& calls() const { return calls_; }
    // The recorded calls that start with `prefix` ("ShowMessage", "PlayClip(/"), in order.
    std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
    // The recorded calls that do not start with `prefix`, in order.
    std::vector<std::string> CallsNotStartingWith(std::string_view prefix) const;
    void ClearCalls() { calls_.clear(); }
    // Adds a line of the test's own to the record (forms note their events here).
    void Note(const std::string& line) { calls_.push_back(line); }
    bool record_reads = true;

    // The system as the test wants it.
    int32_t cursor_counter = 0;
    bool end_of_run_allowed = true;  // EndOfRunAllowed's answer (a password refused: false)
    int32_t wave_devices = 1;
    bool online = true;
    bool start_program_works = true;
    bool previous_instance = false;
    bool foreign_window = false;        // plays as a screen locker's hack
    bool settings_writes_fail = false;  // every settings write fails (the file stays as it is)
    bool settings_replaceable = true;   // CanReplace's answer for every file
    std::string user_settings_file;     // UserSettingsFile's answer
    // Runs inside ProcessPendingEvents, once per call (the window events that arrive).
    std::function<void()> on_events;
    // Runs when a message shows (the user reading it).
    std::function<void(const std::string& text)> on_message;
    // The sound files read ahead of their first play, in order.
    std::vector<std::string> prepared_sounds;

  private:
    void Record(std::string call);

    std::string program_folder_;
    int32_t tick_ = 0;
    double clock_ = 0.0;
    int32_t screen_width_ = 1024;
    int32_t screen_height_ = 768;
    std::vector<std::string> calls_;
    bool ending_ = false;
    FakeGameWindow* window_ = nullptr;
    WindowEvents* window_events_ = nullptr;
    int32_t next_timer_tick_ = 0;
};

}  // namespace platform
