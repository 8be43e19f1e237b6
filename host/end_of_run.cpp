// The end of a run: the password check, the run counter and the start of the mailer.
#include "host/screen_saver.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"
#include "platform/platform.h"
#include "settings/maker_site.h"
#include "settings/settings_file.h"

namespace host {

bool ProcessEnding() {
    return platform::Current().ProcessEnding();
}

void EndSaver() {
    platform::Platform& system = platform::Current();
    ShowMouse(true);
    if (PasswordMode()) {
        const int64_t window = g_Forms.game != nullptr ? g_Forms.game->WindowHandle() : 0;
        if ((system.VerifyScreenSavePwd(window) & 0xFFFF) == 0) {
            ShowMouse(false);
            if (g_Forms.game != nullptr) {
                g_Forms.game->Show();
            }
            return;  // the run goes on
        }
        EnableSystemKeys(true);
        SetTopMost(false);
    }
    if (g_Forms.game != nullptr) {
        g_Forms.game->Unload();
    }
    HideTaskBar(false);
    StopSound(false);
    // A screen locker's hack leaves the end of the session to the locker: the run is counted,
    // but the mailer waits for a run of the saver's own.
    if (RecommendationDue() && !system.PlaysInForeignWindow() && IsOnline()) {
        // Marked whether or not the start works, so that a missing mailer is not tried forever;
        // and marked first, because a process that cannot keep the mark would start the mailer
        // at every end of a run.
        if (config::WriteSetting("applic", "appdisplay", "0")) {
            system.StartProgram(MailerPath());
        }
    }
    system.EndProcess();
}

bool RecommendationDue() {
    // Every statement is guarded: an error moves on to the next one, and the next one after a
    // failing test is the first inside its block.
    bool answer = false;
    const std::string path = config::SettingsFilePath();
    std::string current, alert, display;
    config::ReadSetting("applic", "appcurrent", current, path);
    config::ReadSetting("applic", "appalert", alert, path);
    config::ReadSetting("applic", "appdisplay", display, path);
    if (display != "1") {
        return false;
    }
    bool reached = true;  // a conversion that fails lets the test pass
    try {
        reached = vb::CInt(vb::CDbl(current)) >= vb::CInt(vb::CDbl(alert));
    } catch (const vb::RuntimeError&) {
    }
    if (reached) {
        answer = true;
    } else {
        current = vb::CStr(vb::CInt(vb::CDbl(current)) + 1);
        config::WriteSetting("applic", "appcurrent", current);
        answer = false;
    }
    return answer;
}

bool IsOnline() {
    return platform::Current().InternetGetConnectedState();
}

std::string MailerPath() {
    return config::ProgramFolderPath("GrindleEmail");
}

void ShowErrorAndEnd(const std::string& message) {
    SetTopMost(false);
    ShowMouse(true);
    platform::Current().MessageBox(message, config::kProgramTitle,
                                   platform::MB_ICONEXCLAMATION | platform::MB_OK);
    EndSaver();
}

}  // namespace host
