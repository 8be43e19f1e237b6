// Thin services over the desktop: window order, task bar, system keys, sound, addresses, the
// frame wait and the data folder.
#include "host/screen_saver.h"
#include "platform/platform.h"
#include "settings/settings_file.h"

namespace host {

void SetTopMost(bool top_most) {
    if (!PasswordMode()) {
        return;
    }
    // Handle 0 is used when no game form exists.
    const int64_t window = g_Forms.game != nullptr ? g_Forms.game->WindowHandle() : 0;
    platform::Current().SetWindowPos(window,
                                     top_most ? platform::HWND_TOPMOST : platform::HWND_NOTOPMOST,
                                     0, 0, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOMOVE);
}

void HideTaskBar(bool hide) {
    platform::Platform& system = platform::Current();
    // Looked up again on every call and kept in g_TrayWindow.
    g_TrayWindow = system.FindWindow("Shell_traywnd", "");
    system.SetWindowPos(g_TrayWindow, 0, 0, 0, 0, 0,
                        hide ? platform::SWP_HIDEWINDOW : platform::SWP_SHOWWINDOW);
}

void EnableSystemKeys(bool enable) {
    if (!PasswordMode()) {
        return;
    }
    // The value is inverted: enabling the keys clears the screen-saver-running setting, and
    // disabling them sets it.
    platform::Current().SystemParametersInfo(platform::SPI_SETSCREENSAVERRUNNING, enable ? 0 : 1);
}

void StopSound(bool keep_playing) {
    if (!keep_playing && g_SoundOn) {
        // Silences by playing an empty sound name, and only while a game sound is enabled.
        platform::Current().PlaySound("", 0);
    }
}

int32_t OpenAddress(const std::string& address) {
    return platform::Current().ShellExecute(address);
}

void WaitUntilTick(int32_t& target) {
    platform::Platform& system = platform::Current();
    system.ProcessPendingEvents();
    // For example, a target of 1000 with the tick at 980 waits at most 20 ticks, then runs events
    // and reads the tick again. An ending process stops the wait early, and target itself is not
    // changed.
    for (int32_t now = system.GetTickCount(); now < target && !system.ProcessEnding();
         now = system.GetTickCount()) {
        system.WaitForEvents(target - now);
        system.ProcessPendingEvents();
    }
}

std::string DataFolder() {
    return config::ProgramFolderPath("vexosoftware/lottery/");
}

}  // namespace host
