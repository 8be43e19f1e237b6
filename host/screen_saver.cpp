// Start-up, mode dispatch, the preview, the cursor and the password flag.
#include "host/screen_saver.h"

#include <algorithm>

#include "lang/conversions.h"
#include "lang/runtime_error.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace host {

int32_t g_PlatformId = 0;
int16_t g_UsePassword = 0;
bool g_HasSound = false;
bool g_SoundOn = false;
int64_t g_TrayWindow = 0;
Forms g_Forms;

namespace {

// The command line as given, kept for the modes that read a window number from it.
std::string g_RawCommandLine;

// The leading number of `text` as a 32-bit window handle; 0 when there is none or when it
// does not fit.
int32_t HandleFrom(const std::string& text) {
    try {
        return vb::CLng(vb::Val(text));
    } catch (const vb::RuntimeError&) {
        return 0;
    }
}

void YieldToEvents(int times) {
    for (int i = 1; i <= times && !platform::Current().ProcessEnding(); ++i) {
        platform::Current().ProcessPendingEvents();
    }
}

}  // namespace

bool PasswordMode() {
    return g_PlatformId != 2 && g_UsePassword != 0;
}

void Main(const std::string& raw_command_line, const Forms& forms) {
    g_Forms = forms;
    g_RawCommandLine = raw_command_line;
    ReadWindowsVersion();
    ReadPasswordFlag();
    DispatchCommandLine(vb::UCase(vb::Trim(raw_command_line)));
}

void DispatchCommandLine(const std::string& normalised) {
    const std::string mode = normalised.substr(0, 2);
    platform::Platform& system = platform::Current();
    if (mode == "/C") {
        if (g_Forms.settings != nullptr) {
            g_Forms.settings->Load();
            g_Forms.settings->Show();
        } else {
            system.EndProcess();
        }
    } else if (mode == "/A") {
        const std::string rest = g_RawCommandLine.size() > 2 ? g_RawCommandLine.substr(2) : "";
        system.PwdChangePassword("SCRSAVE", HandleFrom(rest));
        system.EndProcess();
    } else if (mode == "/P") {
        DrawPreview();
    } else {
        // No argument, "/S" and anything else run the saver.
        if (system.PreviousInstanceRunning()) {
            system.EndProcess();
            return;
        }
        RunSaver();
    }
}

void RunSaver() {
    g_HasSound = HasSoundDevice();
    ShowMouse(false);
    if (g_Forms.game == nullptr) {
        platform::Current().EndProcess();
        return;
    }
    // A run whose pot and statistics cannot be kept says so, and what cannot be written where,
    // instead of failing later with a message that blames missing files.
    const std::string problem =
        platform::Current().SettingsFileProblem(config::ProgramFolderPath("vexolottery.ini"));
    if (!problem.empty()) {
        ShowErrorAndEnd(problem);
        return;
    }
    g_Forms.game->Load();
    if (!ProcessEnding()) {
        g_Forms.game->Show();
    }
}

void DrawPreview() {
    platform::Platform& system = platform::Current();
    if (g_Forms.preview != nullptr) {
        g_Forms.preview->Load();
    }
    YieldToEvents(200);
    const std::string rest = g_RawCommandLine.size() > 3 ? g_RawCommandLine.substr(3) : "";
    const int32_t window = HandleFrom(rest);
    // Handle 0 names no window: there is nothing to draw into.
    if (window != 0 && g_Forms.preview != nullptr) {
        system.CopyPictureToWindow(window, g_Forms.preview->Picture(), 160, 120);
    }
    YieldToEvents(200);
    system.EndProcess();
}

void ReadWindowsVersion() {
    g_PlatformId = platform::Current().GetVersionPlatformId();
}

void ReadPasswordFlag() {
    const std::string text =
        ReadRegistryString(HKEY_CURRENT_USER, "Control Panel\\Desktop", "ScreenSaveUsePassword");
    try {
        g_UsePassword = vb::CInt(vb::Val(text));
    } catch (const vb::RuntimeError&) {
        g_UsePassword = 0;  // a value too large for the flag reads as no password
    }
}

void ShowMouse(bool show) {
    platform::Platform& system = platform::Current();
    int32_t counter = 0;
    do {
        counter = system.ShowCursor(show);
    } while (show ? counter < 6 : counter > -6);
}

bool HasSoundDevice() {
    g_SoundOn = false;
    const int32_t devices = platform::Current().WaveOutDeviceCount();
    return std::clamp(devices, -32768, 32767) >= 1;
}

std::string ReadRegistryString(int32_t root, const std::string& sub_key, const std::string& name) {
    if (root > HKEY_DYN_DATA) {
        return "";
    }
    platform::Platform& system = platform::Current();
    std::optional<int64_t> key = system.RegOpenKeyEx(root, sub_key);
    if (!key) {
        return "";
    }
    std::string result;
    std::optional<platform::RegistryValue> value = system.RegQueryValueEx(*key, name, 255);
    if (value) {
        const size_t keep = value->size > 0 ? value->size - 1 : 0;
        if (value->type == platform::REG_DWORD) {
            uint32_t number = 0;
            for (size_t i = 0; i < 4 && i < value->data.size(); ++i) {
                number |= uint32_t{static_cast<uint8_t>(value->data[i])} << (8 * i);
            }
            // The number is held in single precision before it is formatted.
            result = vb::FormatThreeDigits(static_cast<float>(number)).substr(0, keep);
        } else {
            result = value->data.substr(0, std::min(keep, value->data.size()));
        }
    }
    system.RegCloseKey(*key);
    return result;
}

}  // namespace host
