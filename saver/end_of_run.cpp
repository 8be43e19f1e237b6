// The end of a run: the system's consent, the run counter and the start of the mailer.
#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "saver/screen_saver.h"
#include "settings/maker_site.h"

namespace saver {

void ScreenSaver::EndRun() {
    ShowMouse(true);
    const int64_t window = forms_.game != nullptr ? forms_.game->WindowHandle() : 0;
    if (!system_.EndOfRunAllowed(window)) {
        ShowMouse(false);
        if (forms_.game != nullptr) {
            forms_.game->Show();
        }
        return;  // the run goes on
    }
    if (forms_.game != nullptr) {
        forms_.game->Unload();
    }
    system_.LeaveRunState(window);
    // A screen locker's hack leaves the end of the session to the locker: the run is counted,
    // but the mailer waits for a run of the saver's own.
    if (RecommendationDue() && !system_.PlaysInForeignWindow() && system_.Online()) {
        // Marked whether or not the start works, so that a missing mailer is not tried forever;
        // and marked first, because a process that cannot keep the mark would start the mailer
        // at every end of a run.
        if (settings_file_.WriteSetting("applic", "appdisplay", "0")) {
            system_.StartProgram(MailerPath());
        }
    }
    system_.EndProcess();
}

bool ScreenSaver::RecommendationDue() {
    // Every statement is guarded: an error moves on to the next one, and the next one after a
    // failing test is the first inside its block.
    bool answer = false;
    const std::string path = settings_file_.SettingsFilePath();
    std::string current, alert, display;
    settings_file_.ReadSetting("applic", "appcurrent", current, path);
    settings_file_.ReadSetting("applic", "appalert", alert, path);
    settings_file_.ReadSetting("applic", "appdisplay", display, path);
    if (display != "1") {
        return false;
    }
    bool reached = true;  // a conversion that fails lets the test pass
    try {
        reached = conv::CInt(conv::CDbl(current)) >= conv::CInt(conv::CDbl(alert));
    } catch (const conv::RuntimeError&) {
    }
    if (reached) {
        answer = true;
    } else {
        current = conv::CStr(conv::CInt(conv::CDbl(current)) + 1);
        settings_file_.WriteSetting("applic", "appcurrent", current);
        answer = false;
    }
    return answer;
}

std::string ScreenSaver::MailerPath() const {
    return settings_file_.ProgramFolderPath("GrindleEmail");
}

void ScreenSaver::EndRunWithError(const std::string& message) {
    ShowMouse(true);
    system_.ShowMessage(message, config::kProgramTitle, true);
    EndRun();
}

}  // namespace saver
