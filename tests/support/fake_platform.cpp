// Records each call; settings and pictures go to the real file functions.
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "platform/find_file.h"
#include "settings/profile_file.h"

namespace platform {

namespace {

// Puts ", " between the parts and nothing before the first, so {"a", "b"} gives "a, b" and an
// empty list gives "".
std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    bool first = true;
    for (const std::string& part : parts) {
        out += (first ? "" : ", ") + part;
        first = false;
    }
    return out;
}

}  // namespace

// While record is false, calls are dropped. Note adds its line to the record whatever record says.
void FakePlatform::Record(std::string call) {
    if (record) {
        calls_.push_back(std::move(call));
    }
}

// Keeps the matches in their recorded order.
std::vector<std::string> FakePlatform::CallsStartingWith(std::string_view prefix) const {
    std::vector<std::string> found;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
                 [prefix](const std::string& call) { return call.starts_with(prefix); });
    return found;
}

std::vector<std::string> FakePlatform::CallsNotStartingWith(std::string_view prefix) const {
    std::vector<std::string> found;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
                 [prefix](const std::string& call) { return !call.starts_with(prefix); });
    return found;
}

FakePlatform::FakePlatform(std::string program_folder)
    : program_folder_(std::move(program_folder)) {}

std::string FakePlatform::ReadSetting(std::string_view section, std::string_view key,
                                      std::string_view fallback, size_t size,
                                      const std::string& path) {
    // A read is recorded only when both record_reads and record are set. The value always comes
    // from the profile file at path.
    if (record_reads) {
        Record("ReadSetting(" + Join({std::string(section), std::string(key)}) + ")");
    }
    return config::profile::Read(section, key, fallback, size, path);
}

bool FakePlatform::WriteSetting(std::string_view section, std::string_view key,
                                std::string_view value, const std::string& path) {
    Record("WriteSetting(" + Join({std::string(section), std::string(key), std::string(value)}) +
           ")");
    // With settings_writes_fail set, the write is still recorded, but the short-circuit skips
    // Write, so the file is left untouched and false comes back.
    return !settings_writes_fail && config::profile::Write(section, key, value, path);
}

void FakePlatform::ProcessPendingEvents() {
    Record("ProcessPendingEvents()");
    // The game window's one-second timer, on the virtual clock.
    while (window_events_ != nullptr && tick_ >= next_timer_tick_ && !ending_) {
        // Fires one OnClockTick for each whole second the clock has passed. With the next tick due
        // at 1000 and the clock at 3500, it fires for 1000, 2000 and 3000, and the next tick
        // becomes 4000. Nothing fires before a window exists or once EndProcess has run.
        next_timer_tick_ += 1000;
        window_events_->OnClockTick();
    }
    // Runs once per call, after the timer ticks.
    if (on_events) {
        on_events();
    }
}

bool FakePlatform::FileExists(const std::string& path) {
    std::error_code error;
    // With the error_code overload, a path that cannot be checked reads as absent instead of
    // throwing.
    return std::filesystem::exists(path, error);
}

std::string FakePlatform::FindFile(const std::string& folder, const std::string& name) {
    return FindFileIn(folder, name);
}

std::unique_ptr<GameWindow> FakePlatform::CreateGameWindow(WindowEvents& events) {
    Record("CreateGameWindow()");
    auto window = std::make_unique<FakeGameWindow>(screen_width_, screen_height_);
    // keep_presented and other_screens are copied when the window is made, so later changes reach
    // only windows made afterwards.
    window->keep_presented = keep_presented;
    window->other_screens = other_screens;
    window_ = window.get();
    window_events_ = &events;
    // The first timer tick falls one second after the window is made.
    next_timer_tick_ = tick_ + 1000;
    return window;
}

void FakePlatform::WaitForEvents(int32_t milliseconds) {
    Record("WaitForEvents(" + std::to_string(milliseconds) + ")");
    // A zero or negative wait is recorded but leaves the clock as it is.
    if (milliseconds > 0) {
        tick_ += milliseconds;  // the virtual clock runs while the core sleeps
    }
}

void FakePlatform::WaitForAndProcessEvents(int32_t milliseconds) {
    // As one pass of a real loop: what is pending runs at once, the wait sleeps out the rest of
    // its time, and what arrived meanwhile runs as it ends.
    const int32_t deadline = tick_ + milliseconds;
    // The deadline is fixed before the first pass. If that pass moves the clock to the deadline or
    // past it, or ends the process, neither the wait nor the second pass happens. Otherwise, with
    // the clock at 0, 50 ms asked and a handler that advances the clock to 20, the call waits 30
    // and then processes again at 50.
    ProcessPendingEvents();
    if (!ending_ && tick_ < deadline) {
        WaitForEvents(deadline - tick_);
        ProcessPendingEvents();
    }
}

int32_t FakePlatform::ShowPointer(bool show) {
    // The counter starts at whatever the test sets and is returned after the change.
    cursor_counter += show ? 1 : -1;
    Record(std::string("ShowPointer(") + (show ? "True" : "False") + ")");
    return cursor_counter;
}

void FakePlatform::ShowMessage(const std::string& text, const std::string& title, bool warning) {
    Record("ShowMessage(" + Join({text, title, warning ? "warning" : "plain"}) + ")");
    if (on_message) {
        // The message is recorded before on_message runs, and the handler gets only the text.
        on_message(text);
    }
}

void FakePlatform::EnterRunState(int64_t window) {
    Record("EnterRunState(" + std::to_string(window) + ")");
}

bool FakePlatform::EndOfRunAllowed(int64_t window) {
    Record("EndOfRunAllowed(" + std::to_string(window) + ")");
    return end_of_run_allowed;
}

void FakePlatform::LeaveRunState(int64_t window) {
    Record("LeaveRunState(" + std::to_string(window) + ")");
}

void FakePlatform::ChangePassword(int64_t window) {
    Record("ChangePassword(" + std::to_string(window) + ")");
}

void FakePlatform::PlayClip(const std::string& file, bool interrupt) {
    Record("PlayClip(" + Join({file, interrupt ? "interrupt" : "no interrupt"}) + ")");
}

void FakePlatform::StopClip() {
    Record("StopClip()");
}

bool FakePlatform::OpenAddress(const std::string& address) {
    Record("OpenAddress(" + address + ")");
    // Always reports success.
    return true;
}

bool FakePlatform::StartProgram(const std::string& path) {
    Record("StartProgram(" + path + ")");
    return start_program_works;
}

bool FakePlatform::Online() {
    Record("Online()");
    return online;
}

bool FakePlatform::AnotherRunHoldsTheMarker() {
    Record("AnotherRunHoldsTheMarker()");
    return previous_instance;
}

void FakePlatform::CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                       int32_t height) {
    // Records the picture's own size and the size asked for. Nothing is drawn.
    Record("CopyPictureToWindow(" +
           Join({std::to_string(window),
                 std::to_string(picture.width) + "x" + std::to_string(picture.height),
                 std::to_string(width), std::to_string(height)}) +
           ")");
}

void FakePlatform::EndProcess() {
    Record("EndProcess()");
    // Once set, this stops the timer ticks and the waits and makes ProcessEnding report true until
    // ResetEnding.
    ending_ = true;
}

}  // namespace platform
