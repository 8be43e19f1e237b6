// Grindle, the screen-saver program: the desktop platform, the forms, and the host's Main.
// Besides the screen-saver command line it understands how XScreenSaver starts a hack
// ("-root", "-window-id ID"), and started as "grindle-settings" it opens the settings.
// The process ends by returning from here once the host has told the platform to end.
#include <QApplication>
#include <QImage>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/frm_saver.h"
#include "host/screen_saver.h"
#include "lang/conversions.h"
#include "platform/qt_platform.h"
#include "platform/x11_shm_surface.h"
#include "platform/xscreensaver_config.h"
#include "settings_dialog/frm_settings.h"

namespace {

// The preview form: never shown, it holds the still picture for the host's preview pane.
class PreviewPicture : public host::PreviewForm {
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
    const platform::Image& Picture1() const override { return picture_; }

  private:
    platform::Image picture_;
};

// The settings dialog, made only when the settings mode loads it: a run starts faster without
// building its controls.
class SettingsOnDemand : public host::Form {
  public:
    void Load() override {
        dialog_ = std::make_unique<settings_dialog::frmSettings>();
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
    std::unique_ptr<settings_dialog::frmSettings> dialog_;
};

// How the program was started.
struct Invocation {
    std::string command_line;        // for the host: the arguments joined by blanks
    bool hack = false;               // started as a hack by a screen locker
    std::optional<uint64_t> window;  // the hack's window; none: the root window
};

std::optional<uint64_t> WindowNumber(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long number = std::strtoull(text, &end, 0);  // "0x1c00003" or decimal
    if (end == text || *end != '\0' || number == 0) {
        return std::nullopt;
    }
    return number;
}

Invocation Understand(int argc, char** argv) {
    Invocation invocation;
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = argv[0];
    const std::string name = program.substr(program.find_last_of('/') + 1);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-root" || arg == "--root") {
            invocation.hack = true;
            if (!invocation.window) {
                invocation.window = WindowNumber(std::getenv("XSCREENSAVER_WINDOW"));
            }
        } else if ((arg == "-window-id" || arg == "--window-id") && i + 1 < args.size()) {
            invocation.hack = true;
            invocation.window = WindowNumber(args[++i].c_str());
        } else if (arg.rfind("--window-id=", 0) == 0) {
            invocation.hack = true;
            invocation.window = WindowNumber(arg.c_str() + 12);
        }
    }
    if (invocation.hack) {
        invocation.command_line = "/s";
        return invocation;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        invocation.command_line += (i > 0 ? " " : "") + args[i];
    }
    if (name == "grindle-settings" && args.empty()) {
        invocation.command_line = "/c";
    }
    return invocation;
}

// SIGTERM (a logout, or the screen locker ending its hack) ends the run in order: a byte on a
// pipe wakes the event loop, which then ends the run as a key press would.
int g_termination_pipe[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    (void)!::write(g_termination_pipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--add-to-xscreensaver") {
        return platform::xscreensaver::AddRunningProgramToUserFile();  // no display needed
    }
    const Invocation invocation = Understand(argc, argv);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the host decides when the process ends
    platform::QtPlatform desktop;
    platform::ScopedPlatform installed(desktop);
    if (invocation.hack) {
        Display* display = platform::X11Display();
        if (display == nullptr) {
            return 1;
        }
        desktop.UseForeignWindow(invocation.window ? *invocation.window
                                                   : DefaultRootWindow(display));
    }

    game::frmSaver saver(
        game::Randomizer::FromClock([&desktop] { return desktop.SecondsSinceMidnight(); }));
    SettingsOnDemand settings;
    PreviewPicture preview;
    host::Forms forms;
    forms.frmSaver = &saver;
    forms.frmSettings = &settings;
    forms.frmPreview = &preview;

    const std::string mode = vb::UCase(vb::Trim(invocation.command_line)).substr(0, 2);
    std::unique_ptr<QSocketNotifier> termination;
    if (mode != "/C" && mode != "/P" && mode != "/A" &&
        ::pipe2(g_termination_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        termination =
            std::make_unique<QSocketNotifier>(g_termination_pipe[0], QSocketNotifier::Read);
        QObject::connect(termination.get(), &QSocketNotifier::activated, [&saver] {
            char byte = 0;
            while (::read(g_termination_pipe[0], &byte, 1) > 0) {
            }
            saver.Terminate();
        });
        struct sigaction action {};
        action.sa_handler = OnTerminate;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }

    host::Main(invocation.command_line, forms);
    if (!desktop.ProcessEnding()) {
        QApplication::exec();
    }
    return 0;
}
