// Grindle, the screen-saver program: the desktop platform, the forms, and the host's Main.
// The process ends by returning from here once the host has told the platform to end.
#include <QApplication>
#include <QImage>

#include <memory>
#include <string>

#include "game/frm_saver.h"
#include "host/screen_saver.h"
#include "platform/qt_platform.h"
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

}  // namespace

int main(int argc, char** argv) {
    // The command line as the system gave it: the arguments joined by blanks.
    std::string raw;
    for (int i = 1; i < argc; ++i) {
        raw += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the host decides when the process ends
    platform::QtPlatform desktop;
    platform::ScopedPlatform installed(desktop);

    game::frmSaver saver(
        game::Randomizer::FromClock([&desktop] { return desktop.SecondsSinceMidnight(); }));
    SettingsOnDemand settings;
    PreviewPicture preview;
    host::Forms forms;
    forms.frmSaver = &saver;
    forms.frmSettings = &settings;
    forms.frmPreview = &preview;

    host::Main(raw, forms);
    if (!desktop.ProcessEnding()) {
        QApplication::exec();
    }
    return 0;
}
