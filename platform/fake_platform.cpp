// Records each call; settings and pictures go to the real file functions.
#include "platform/fake_platform.h"

#include "platform/bmp_file.h"
#include "platform/private_profile.h"

namespace platform {

namespace {

// Joins the parts with ", " between them and none in front, so {"a", "b"} gives "a, b", one part
// gives itself and an empty list gives empty text.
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

FakePlatform::FakePlatform(std::string program_folder)
    : program_folder_(std::move(program_folder)) {}

std::string FakePlatform::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view fallback, size_t size,
                                                  const std::string& path) {
    // Reads are recorded only while record_reads is set, but the value always comes from the real
    // settings reader, so a test sees the same text whether or not it records reads.
    if (record_reads) {
        calls_.push_back("GetPrivateProfileString(" +
                         Join({std::string(section), std::string(key)}) + ")");
    }
    return profile::Read(section, key, fallback, size, path);
}

bool FakePlatform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, const std::string& path) {
    // Every write is recorded with its value, before the file is touched, and the result is
    // whatever the real settings writer reports.
    calls_.push_back("WritePrivateProfileString(" +
                     Join({std::string(section), std::string(key), std::string(value)}) + ")");
    return profile::Write(section, key, value, path);
}

std::optional<Image> FakePlatform::LoadPicture(const std::string& path) {
    calls_.push_back("LoadPicture(" + path + ")");
    // The call is recorded, then the picture is decoded from the real file.
    return bmp::Load(path);
}

void FakePlatform::ProcessPendingEvents() {
    calls_.push_back("ProcessPendingEvents()");
    // After the call is recorded, the test's on_events hook, when set, stands in for the window
    // events that would run here.
    if (on_events) {
        on_events();
    }
}

void FakePlatform::WaitForEvents(int32_t milliseconds) {
    calls_.push_back("WaitForEvents(" + std::to_string(milliseconds) + ")");
    // Nothing sleeps: a positive wait only moves the virtual tick, so tick 100 with
    // WaitForEvents(16) becomes 116, while a wait of zero or less is recorded and leaves the tick
    // at 100.
    if (milliseconds > 0) {
        tick_ += milliseconds;  // the virtual clock runs while the core sleeps
    }
}

int32_t FakePlatform::ShowCursor(bool show) {
    // The counter goes up or down by one per call and its new value is returned, so from 0 a
    // ShowCursor(false) returns -1 and a following ShowCursor(true) returns 0.
    cursor_counter += show ? 1 : -1;
    calls_.push_back(std::string("ShowCursor(") + (show ? "True" : "False") + ")");
    return cursor_counter;
}

int FakePlatform::MessageBox(const std::string& text, const std::string& title, uint32_t style) {
    calls_.push_back("MessageBox(" + Join({text, title, std::to_string(style)}) + ")");
    // The test's on_message_box hook, given the text, picks the answer; without one the box
    // answers IDOK.
    return on_message_box ? on_message_box(text) : IDOK;
}

std::optional<int64_t> FakePlatform::RegOpenKeyEx(int32_t root, const std::string& sub_key) {
    calls_.push_back("RegOpenKeyEx(" + Join({std::to_string(root), sub_key}) + ")");
    // Registry entries are named "root|sub_key|value name", so root 1 with sub_key "A" opens only
    // if some entry starts with "1|A|"; each opened key gets the next handle number and remembers
    // its prefix for the queries.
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
    calls_.push_back("RegQueryValueEx(" + Join({name, std::to_string(buffer_size)}) + ")");
    auto open = open_keys_.find(key);
    // A handle never opened, or closed already, finds no value.
    if (open == open_keys_.end()) {
        return std::nullopt;
    }
    auto found = registry.find(open->second + name);
    // The value is given only when it fits: an entry whose size is larger than buffer_size answers
    // the same as a missing one.
    if (found == registry.end() || found->second.size > buffer_size) {
        return std::nullopt;
    }
    return found->second;
}

void FakePlatform::RegCloseKey(int64_t key) {
    calls_.push_back("RegCloseKey()");
    // The handle is not recorded; closing one that is not open changes nothing.
    open_keys_.erase(key);
}

void FakePlatform::PwdChangePassword(const std::string& provider, int32_t window) {
    calls_.push_back("PwdChangePassword(" + Join({provider, std::to_string(window)}) + ")");
}

int32_t FakePlatform::VerifyScreenSavePwd(int64_t window) {
    calls_.push_back("VerifyScreenSavePwd(" + std::to_string(window) + ")");
    return password_answer;
}

int64_t FakePlatform::FindWindow(const std::string& class_name, const std::string& title) {
    calls_.push_back("FindWindow(" + Join({class_name, title}) + ")");
    // No window is ever found.
    return 0;
}

void FakePlatform::SetWindowPos(int64_t window, int64_t insert_after, int32_t x, int32_t y,
                                int32_t cx, int32_t cy, uint32_t flags) {
    calls_.push_back(
        "SetWindowPos(" +
        Join({std::to_string(window), std::to_string(insert_after), std::to_string(x),
              std::to_string(y), std::to_string(cx), std::to_string(cy), std::to_string(flags)}) +
        ")");
}

void FakePlatform::SystemParametersInfo(uint32_t action, uint32_t parameter) {
    calls_.push_back("SystemParametersInfo(" +
                     Join({std::to_string(action), std::to_string(parameter)}) + ")");
}

void FakePlatform::PlaySound(const std::string& file, uint32_t flags) {
    calls_.push_back("PlaySound(" + Join({file, std::to_string(flags)}) + ")");
}

int32_t FakePlatform::ShellExecute(const std::string& address) {
    calls_.push_back("ShellExecute(" + address + ")");
    // A fixed result, whatever the address.
    return 42;
}

bool FakePlatform::StartProgram(const std::string& path) {
    calls_.push_back("StartProgram(" + path + ")");
    return start_program_works;
}

bool FakePlatform::InternetGetConnectedState() {
    calls_.push_back("InternetGetConnectedState()");
    return online;
}

bool FakePlatform::PreviousInstanceRunning() {
    calls_.push_back("PreviousInstanceRunning()");
    return previous_instance;
}

void FakePlatform::CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                       int32_t height) {
    // The picture is recorded only by its size, as "widthxheight", not by its pixels.
    calls_.push_back("CopyPictureToWindow(" +
                     Join({std::to_string(window),
                           std::to_string(picture.width) + "x" + std::to_string(picture.height),
                           std::to_string(width), std::to_string(height)}) +
                     ")");
}

void FakePlatform::EndProcess() {
    calls_.push_back("EndProcess()");
    // Only marks the fake as ending; nothing is stopped here.
    ending_ = true;
}

}  // namespace platform
