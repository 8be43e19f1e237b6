// Grindle, the screen-saver program: the desktop platform, the forms, and the saver's Main.
// The command line is understood by the saver (saver/command_line.h); here every piece is wired
// together.
// The process ends by returning from here once the saver has told the platform to end.
#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/watch_main.h"
#include "game/game.h"
#include "platform/qt/foreign_game_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/run_backend.h"
#include "platform/wayland/connection.h"
#include "saver/command_line.h"
#include "saver/screen_saver.h"
// Xlib last: its macros clash with Qt's names.
#include "platform/x11/shm_surface.h"
#include "platform/x11/xscreensaver_config.h"
#include "settings_dialog/qt/settings_dialog.h"

namespace {

// The preview form: never shown, it holds the still picture for the host's preview pane.
class PreviewPicture : public saver::PreviewForm {
  public:
    PreviewPicture() {
        QImage still = QImage(":/ui/preview.png").convertToFormat(QImage::Format_RGB32);
        picture_.width = still.width();
        picture_.height = still.height();
        picture_.pixels.resize(static_cast<size_t>(still.width()) * still.height());
        for (int y = 0; y < still.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(still.constScanLine(y));
            for (int x = 0; x < still.width(); ++x) {
                picture_.pixels[static_cast<size_t>(y) * still.width() + x] = row[x] & 0xFFFFFF;
            }
        }
    }
    const platform::Image& Picture() const override { return picture_; }

  private:
    platform::Image picture_;
};

// The settings dialog, made only when the settings mode loads it: a run starts faster without
// building its controls.
class SettingsOnDemand : public saver::Form {
  public:
    explicit SettingsOnDemand(platform::Platform& system) : system_(system) {}
    void Load() override {
        dialog_ = std::make_unique<settings_dialog::SettingsDialog>(system_);
        dialog_->Load();
    }
    void Show() override {
        if (dialog_) {
            dialog_->Show();
        }
    }
    void Unload() override {
        if (dialog_) {
            dialog_->Unload();
        }
    }

  private:
    platform::Platform& system_;
    std::unique_ptr<settings_dialog::SettingsDialog> dialog_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--add-to-xscreensaver") {
        return platform::xscreensaver::AddRunningProgramToUserFile();  // no display needed
    }
    if (argc == 5 && std::string(argv[1]) == "--message") {
        // A run that keeps Qt off its window system shows its boxes through here (see
        // QtPlatform::ShowMessage): title, text, "warning" or "plain".
        QApplication application(argc, argv);
        QMessageBox box;
        box.setWindowTitle(QString::fromUtf8(argv[2]));
        box.setText(QString::fromUtf8(argv[3]));
        box.setIcon(std::string(argv[4]) == "warning" ? QMessageBox::Warning : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
        return 0;
    }
    if (argc >= 2 && std::string(argv[1]) == "--watch") {
        return app::WatchMain(argc, argv);  // the idle watcher: no window of its own
    }
    const saver::Invocation invocation =
        saver::UnderstandCommandLine(std::vector<std::string>(argv, argv + argc));
    if (!invocation.error.empty()) {
        std::fprintf(stderr, "%s\n", invocation.error.c_str());
        return 2;
    }
    // A run (a hack's too) ends in order on SIGTERM, SIGINT and SIGHUP, from the first moment:
    // a request that comes before the event loop runs waits for it.
    const bool ends_on_signals = invocation.RunsSaver() && platform::QuitSignals::Catch();

    // A full-screen run draws through Wayland or X11; the forms use Qt's own window system.
    std::string backend_error;
    const std::optional<platform::RunBackend> backend = platform::ChooseRunBackend(
        std::getenv("GRINDLE_BACKEND"), std::getenv("WAYLAND_DISPLAY"), backend_error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", backend_error.c_str());
        return 2;
    }
    std::unique_ptr<platform::wayland::Connection> wayland;
    if (invocation.RunsSaver() && !invocation.hack && *backend == platform::RunBackend::kWayland) {
        std::string why_not;
        wayland = platform::wayland::Connection::Open(why_not);
        if (!wayland) {
            const bool forced = std::getenv("GRINDLE_BACKEND") != nullptr;
            const char* x_display = std::getenv("DISPLAY");
            if (forced || x_display == nullptr || *x_display == '\0') {
                std::fprintf(stderr, "Grindle: %s.\n", why_not.c_str());
                return 1;
            }
            std::fprintf(stderr, "Grindle: %s; the run uses X11.\n", why_not.c_str());
        }
    }
    // A run through X11 (a hack's too) needs Qt on X11. A Wayland run keeps Qt off the
    // compositor: Qt's own connection ends the process at once when the compositor goes, before
    // the run could save its statistics. The user's choice of Qt's platform stands.
    const bool chooses_qt_platform =
        invocation.RunsSaver() && std::getenv("QT_QPA_PLATFORM") == nullptr;
    if (chooses_qt_platform) {
        setenv("QT_QPA_PLATFORM", wayland ? "offscreen" : "xcb", 1);
    }

    QApplication application(argc, argv);
    if (chooses_qt_platform) {
        unsetenv("QT_QPA_PLATFORM");  // the programs a run starts choose their own
    }
    QApplication::setQuitOnLastWindowClosed(false);  // the saver decides when the process ends
    platform::QtPlatform desktop;
    if (wayland) {
        desktop.UseWayland(std::move(wayland));
    }
    if (invocation.hack) {
        Display* display = platform::X11Display();
        if (display == nullptr) {
            std::fprintf(stderr, "Grindle: a hack needs an X display.\n");
            return 1;
        }
        const uint64_t window = invocation.window ? *invocation.window : DefaultRootWindow(display);
        int32_t width = 0, height = 0;
        if (!platform::ForeignGameWindow::SizeOf(window, width, height)) {
            // Nothing to play in and no one to answer a box: the locker's log gets the reason.
            std::fprintf(stderr, "Grindle: window 0x%llx does not exist.\n",
                         static_cast<unsigned long long>(window));
            return 1;
        }
        desktop.UseForeignWindow(window);
    }

    saver::ScreenSaver screen_saver(desktop);
    game::Game game(desktop, screen_saver, game::Randomizer::FromClock([&desktop] {
                        return desktop.SecondsSinceMidnight();
                    }));
    saver::FormOf<game::Game> game_form(game);
    SettingsOnDemand settings(desktop);
    PreviewPicture preview;
    saver::Forms forms;
    forms.game = &game_form;
    forms.settings = &settings;
    forms.preview = &preview;

    std::unique_ptr<platform::QuitSignals> quit_signals;
    if (ends_on_signals) {
        quit_signals = std::make_unique<platform::QuitSignals>([&desktop, &game] {
            // A message box that waits is closed as if answered: what follows it ends the run.
            // Otherwise the run ends as a key press would, statistics first.
            if (!desktop.AbandonMessageBox()) {
                game.Terminate();
            }
        });
    }

    screen_saver.Main(invocation.command_line, forms);
    if (!desktop.ProcessEnding()) {
        QApplication::exec();
    }
    return 0;
}
