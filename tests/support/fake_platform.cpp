// Records each call; settings and pictures go to the real file functions.
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "graphics/bmp_file.h"
#include "platform/posix/posix_platform.h"
#include "settings/profile_file.h"

namespace platform {

namespace {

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

void FakePlatform::Record(std::string call) {
    if (record) {
        calls_.push_back(std::move(call));
    }
}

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

std::string FakePlatform::Flags(uint32_t value,
                                std::initializer_list<std::pair<uint32_t, const char*>> names,
                                const char* zero) const {
    if (value == 0) {
        return zero;
    }
    std::string text;
    uint32_t rest = value;
    for (const auto& [flag, name] : names) {
        if ((rest & flag) == flag) {
            text += (text.empty() ? "" : "|") + std::string(name);
            rest &= ~flag;
        }
    }
    if (rest != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", rest);
        text += (text.empty() ? "" : "|") + std::string(hex);
    }
    return text;
}

std::string FakePlatform::Constant(
    int64_t value, std::initializer_list<std::pair<int64_t, const char*>> names) const {
    for (const auto& [constant, name] : names) {
        if (value == constant) {
            return name;
        }
    }
    return std::to_string(value);
}

FakePlatform::FakePlatform(std::string program_folder)
    : program_folder_(std::move(program_folder)) {}

std::string FakePlatform::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view fallback, size_t size,
                                                  const std::string& path) {
    if (record_reads) {
        Record("GetPrivateProfileString(" + Join({std::string(section), std::string(key)}) + ")");
    }
    return config::profile::Read(section, key, fallback, size, path);
}

bool FakePlatform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, const std::string& path) {
    Record("WritePrivateProfileString(" +
           Join({std::string(section), std::string(key), std::string(value)}) + ")");
    return !settings_writes_fail && config::profile::Write(section, key, value, path);
}

std::optional<Image> FakePlatform::LoadPicture(const std::string& path) {
    Record("LoadPicture(" + path + ")");
    return gfx::bmp::Load(path);
}

void FakePlatform::ProcessPendingEvents() {
    Record("ProcessPendingEvents()");
    // The game window's one-second timer, on the virtual clock.
    while (window_events_ != nullptr && tick_ >= next_timer_tick_ && !ending_) {
        next_timer_tick_ += 1000;
        window_events_->OnClockTick();
    }
    if (on_events) {
        on_events();
    }
}

std::string FakePlatform::FindFile(const std::string& folder, const std::string& name) {
    return FindFileIn(folder, name);
}

std::unique_ptr<GameWindow> FakePlatform::CreateGameWindow(WindowEvents& events) {
    Record("CreateGameWindow()");
    auto window = std::make_unique<FakeGameWindow>(screen_width_, screen_height_);
    window->keep_presented = keep_presented;
    window->other_screens = other_screens;
    window_ = window.get();
    window_events_ = &events;
    next_timer_tick_ = tick_ + 1000;
    return window;
}

void FakePlatform::WaitForEvents(int32_t milliseconds) {
    Record("WaitForEvents(" + std::to_string(milliseconds) + ")");
    if (milliseconds > 0) {
        tick_ += milliseconds;  // the virtual clock runs while the core sleeps
    }
}

int32_t FakePlatform::ShowCursor(bool show) {
    cursor_counter += show ? 1 : -1;
    Record(std::string("ShowCursor(") + (show ? "True" : "False") + ")");
    return cursor_counter;
}

int FakePlatform::MessageBox(const std::string& text, const std::string& title, uint32_t style) {
    Record(
        "MessageBox(" +
        Join({text, title, Flags(style, {{MB_ICONEXCLAMATION, "MB_ICONEXCLAMATION"}}, "MB_OK")}) +
        ")");
    return on_message_box ? on_message_box(text) : IDOK;
}

std::optional<int64_t> FakePlatform::RegOpenKeyEx(int32_t root, const std::string& sub_key) {
    Record("RegOpenKeyEx(" + Join({std::to_string(root), sub_key}) + ")");
    const std::string prefix = std::to_string(root) + "|" + sub_key + "|";
    for (const auto& [name, value] : registry) {
        if (name.rfind(prefix, 0) == 0) {
            open_keys_[next_key_] = prefix;
            return next_key_++;
        }
    }
    return std::nullopt;
}

std::optional<RegistryValue> FakePlatform::RegQueryValueEx(int64_t key, const std::string& name,
                                                           uint32_t buffer_size) {
    Record("RegQueryValueEx(" + Join({name, std::to_string(buffer_size)}) + ")");
    auto open = open_keys_.find(key);
    if (open == open_keys_.end()) {
        return std::nullopt;
    }
    auto found = registry.find(open->second + name);
    if (found == registry.end() || found->second.size > buffer_size) {
        return std::nullopt;
    }
    return found->second;
}

void FakePlatform::RegCloseKey(int64_t key) {
    Record("RegCloseKey()");
    open_keys_.erase(key);
}

void FakePlatform::PwdChangePassword(const std::string& provider, int32_t window) {
    Record("PwdChangePassword(" + Join({provider, std::to_string(window)}) + ")");
}

int32_t FakePlatform::VerifyScreenSavePwd(int64_t window) {
    Record("VerifyScreenSavePwd(" + std::to_string(window) + ")");
    return password_answer;
}

int64_t FakePlatform::FindWindow(const std::string& class_name, const std::string& title) {
    Record("FindWindow(" + Join({class_name, title}) + ")");
    return 0;
}

void FakePlatform::SetWindowPos(int64_t window, int64_t insert_after, int32_t x, int32_t y,
                                int32_t cx, int32_t cy, uint32_t flags) {
    const std::string order = Constant(
        insert_after, {{HWND_TOPMOST, "HWND_TOPMOST"}, {HWND_NOTOPMOST, "HWND_NOTOPMOST"}});
    const std::string what = Flags(flags, {{SWP_NOSIZE, "SWP_NOSIZE"},
                                           {SWP_NOMOVE, "SWP_NOMOVE"},
                                           {SWP_SHOWWINDOW, "SWP_SHOWWINDOW"},
                                           {SWP_HIDEWINDOW, "SWP_HIDEWINDOW"}});
    Record("SetWindowPos(" +
           Join({std::to_string(window), order, std::to_string(x), std::to_string(y),
                 std::to_string(cx), std::to_string(cy), what}) +
           ")");
}

void FakePlatform::SystemParametersInfo(uint32_t action, uint32_t parameter) {
    Record("SystemParametersInfo(" +
           Join({Constant(action, {{SPI_SETSCREENSAVERRUNNING, "SPI_SETSCREENSAVERRUNNING"}}),
                 std::to_string(parameter)}) +
           ")");
}

void FakePlatform::PlaySound(const std::string& file, uint32_t flags) {
    Record("PlaySound(" +
           Join({file, Flags(flags, {{SND_ASYNC, "SND_ASYNC"},
                                     {SND_NODEFAULT, "SND_NODEFAULT"},
                                     {SND_NOSTOP, "SND_NOSTOP"},
                                     {SND_FILENAME, "SND_FILENAME"}})}) +
           ")");
}

int32_t FakePlatform::ShellExecute(const std::string& address) {
    Record("ShellExecute(" + address + ")");
    return 42;
}

bool FakePlatform::StartProgram(const std::string& path) {
    Record("StartProgram(" + path + ")");
    return start_program_works;
}

bool FakePlatform::InternetGetConnectedState() {
    Record("InternetGetConnectedState()");
    return online;
}

bool FakePlatform::PreviousInstanceRunning() {
    Record("PreviousInstanceRunning()");
    return previous_instance;
}

void FakePlatform::CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                       int32_t height) {
    Record("CopyPictureToWindow(" +
           Join({std::to_string(window),
                 std::to_string(picture.width) + "x" + std::to_string(picture.height),
                 std::to_string(width), std::to_string(height)}) +
           ")");
}

void FakePlatform::EndProcess() {
    Record("EndProcess()");
    ending_ = true;
}

}  // namespace platform
