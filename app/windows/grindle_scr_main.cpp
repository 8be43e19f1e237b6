// Grindle.scr, the screen saver on Windows: the Win32 platform, the forms, and the saver's Main.
// The system starts it with "/s", "/c[:window]", "/p <window>" or "/a <window>"; the saver
// understands that line, here every piece is wired together.
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/windows/windows_platform.h"
#include "saver/screen_saver.h"
#include "settings_dialog/win32/settings_view.h"
// Windows' headers last: their macros clash with our names.
#include "platform/windows/win32.h"

namespace {

// The preview form: never shown, it holds the still picture for the system's preview pane.
class PreviewPicture : public saver::PreviewForm {
  public:
    PreviewPicture() : picture_(platform::PictureResource("PREVIEW").value_or(platform::Image{})) {}
    const platform::Image& Picture() const override { return picture_; }

  private:
    platform::Image picture_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    platform::WindowsPlatform desktop;

    saver::ScreenSaver screen_saver(desktop);
    game::Game game(desktop, screen_saver, game::Randomizer::FromClock([&desktop] {
                        return desktop.SecondsSinceMidnight();
                    }));
    saver::FormOf<game::Game> game_form(game);
    PreviewPicture preview;
    settings_dialog::Win32SettingsView settings_view(desktop);
    saver::FormOf<settings_dialog::Win32SettingsView> settings(settings_view);
    saver::Forms forms;
    forms.game = &game_form;
    forms.settings = &settings;
    forms.preview = &preview;

    screen_saver.Main(command_line != nullptr ? command_line : "", forms);
    if (!desktop.ProcessEnding()) {
        desktop.RunEventLoop();
    }
    return 0;
}
