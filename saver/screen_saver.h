// The screen saver at the top of the program: start-up and the four modes, the preview, and
// the end of a run. It owns nothing of the game but calls down into the forms it is given.
#pragma once

#include <cstdint>
#include <string>

#include "game/run_owner.h"
#include "platform/platform.h"
#include "saver/forms.h"
#include "settings/settings_file.h"

namespace saver {

class ScreenSaver : public game::RunOwner {
  public:
    // The forms may follow with Main: the game needs its owner first.
    explicit ScreenSaver(platform::Platform& system, const Forms& forms = {});

    // Entry of the process: takes the forms and dispatches the normalised command line.
    // `raw_command_line` is the arguments as given.
    void Main(const std::string& raw_command_line, const Forms& forms);
    void UseForms(const Forms& forms) { forms_ = forms; }
    // Chooses the mode from the first two characters of the trimmed, upper-cased command line.
    void DispatchCommandLine(const std::string& normalised);
    void RunSaver();
    void DrawPreview();
    // Moves the pointer's display counter until the pointer shows (or hides) for certain.
    void ShowMouse(bool show);

    // game::RunOwner: the one way out of run mode, and the same after a message.
    void EndRun() override;
    void EndRunWithError(const std::string& message) override;

    // Whether the mailer is due at this end of a run (counts the run when it is not).
    bool RecommendationDue();
    std::string MailerPath() const;

  private:
    void YieldToEvents(int times);

    platform::Platform& system_;
    Forms forms_;
    config::SettingsFile settings_file_;
    // The command line as given, kept for the modes that read a window number from it.
    std::string raw_command_line_;
};

}  // namespace saver
