// Start-up, mode dispatch, the preview and the pointer.
#include "saver/screen_saver.h"

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"

namespace saver {

namespace {

// The leading number of `text` as a 32-bit window handle; 0 when there is none or when it
// does not fit.
int32_t HandleFrom(const std::string& text) {
    try {
        return conv::CLng(conv::Val(text));
    } catch (const conv::RuntimeError&) {
        return 0;
    }
}

}  // namespace

ScreenSaver::ScreenSaver(platform::Platform& system, const Forms& forms)
    : system_(system), forms_(forms), settings_file_(system) {}

void ScreenSaver::YieldToEvents(int times) {
    for (int i = 1; i <= times && !system_.ProcessEnding(); ++i) {
        system_.ProcessPendingEvents();
    }
}

void ScreenSaver::Main(const std::string& raw_command_line, const Forms& forms) {
    forms_ = forms;
    raw_command_line_ = raw_command_line;
    DispatchCommandLine(conv::UCase(conv::Trim(raw_command_line)));
}

void ScreenSaver::DispatchCommandLine(const std::string& normalised) {
    const std::string mode = normalised.substr(0, 2);
    if (mode == "/C") {
        if (forms_.settings != nullptr) {
            forms_.settings->Load();
            forms_.settings->Show();
        } else {
            system_.EndProcess();
        }
    } else if (mode == "/A") {
        const std::string rest = raw_command_line_.size() > 2 ? raw_command_line_.substr(2) : "";
        system_.ChangePassword(HandleFrom(rest));
        system_.EndProcess();
    } else if (mode == "/P") {
        DrawPreview();
    } else {
        // No argument, "/S" and anything else run the saver.
        if (system_.AnotherRunHoldsTheMarker()) {
            system_.EndProcess();
            return;
        }
        RunSaver();
    }
}

void ScreenSaver::RunSaver() {
    ShowMouse(false);
    if (forms_.game == nullptr) {
        system_.EndProcess();
        return;
    }
    // A run whose pot and statistics cannot be kept says so, and what cannot be written where,
    // instead of failing later with a message that blames missing files.
    const std::string problem = settings_file_.SettingsFileProblem();
    if (!problem.empty()) {
        EndRunWithError(problem);
        return;
    }
    forms_.game->Load();
    if (!system_.ProcessEnding()) {
        forms_.game->Show();
    }
}

void ScreenSaver::DrawPreview() {
    YieldToEvents(200);
    const std::string rest = raw_command_line_.size() > 3 ? raw_command_line_.substr(3) : "";
    const int32_t window = HandleFrom(rest);
    // Handle 0 names no window: there is nothing to draw into.
    if (window != 0 && forms_.preview != nullptr) {
        system_.CopyPictureToWindow(window, forms_.preview->Picture(), 160, 120);
    }
    YieldToEvents(200);
    system_.EndProcess();
}

void ScreenSaver::ShowMouse(bool show) {
    int32_t counter = 0;
    do {
        counter = system_.ShowPointer(show);
    } while (show ? counter < 6 : counter > -6);
}

}  // namespace saver
