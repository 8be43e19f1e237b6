// Qt's event loop, screen, cursor, message boxes, sound, default handler and network state.
#include "platform/qt/qt_platform.h"

#include "platform/qt/foreign_game_window.h"
#include "platform/qt/game_window.h"
#include "platform/qt/sound_player.h"
#include "platform/qt/wayland_window.h"
#include "platform/wayland/connection.h"
#include "platform/x11/preview.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <cstdio>

namespace platform {

QtPlatform::QtPlatform() {
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

QtPlatform::~QtPlatform() = default;

void QtPlatform::UseWayland(std::unique_ptr<wayland::Connection> connection) {
    wayland_ = std::move(connection);
}

void QtPlatform::UseForeignWindow(uint64_t window) {
    foreign_window_ = window;
    ForeignGameWindow::SizeOf(window, foreign_width_, foreign_height_);
}

// The primary screen in device pixels; nothing without a screen.
QSize PrimaryScreenPixels() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return QSize(0, 0);
    }
    return screen->geometry().size() * screen->devicePixelRatio();
}

// The primary output of a Wayland run in pixels, as its mode and turn give it.
QSize PrimaryOutputPixels(const wayland::Connection& connection) {
    const wayland::Output* primary = connection.Primary();
    if (primary == nullptr) {
        return QSize(0, 0);
    }
    const bool turned = (primary->transform & 1) != 0;
    return turned ? QSize(primary->height, primary->width) : QSize(primary->width, primary->height);
}

int32_t QtPlatform::ScreenWidth() {
    if (wayland_) {
        return PrimaryOutputPixels(*wayland_).width();
    }
    return UsesForeignWindow() ? foreign_width_ : PrimaryScreenPixels().width();
}

int32_t QtPlatform::ScreenHeight() {
    if (wayland_) {
        return PrimaryOutputPixels(*wayland_).height();
    }
    return UsesForeignWindow() ? foreign_height_ : PrimaryScreenPixels().height();
}

void QtPlatform::ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtPlatform::WaitForEvents(int32_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    // The loop sleeps until an event arrives; the timer is the event that arrives at the
    // deadline when nothing else does.
    wake_.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void QtPlatform::WaitForAndProcessEvents(int32_t milliseconds) {
    if (milliseconds <= 0) {
        ProcessPendingEvents();
        return;
    }
    // One pass of the loop sleeps, and runs whatever woke it and whatever else is pending.
    wake_.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

int32_t QtPlatform::ShowPointer(bool show) {
    const int32_t counter = PosixPlatform::ShowPointer(show);
    if (UsesForeignWindow()) {
        return counter;  // the cursor belongs to the window's owner
    }
    const bool hide = counter < 0;
    if (hide != cursor_hidden_ && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (hide) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
        cursor_hidden_ = hide;
    }
    return counter;
}

void QtPlatform::ShowMessage(const std::string& text, const std::string& title, bool warning) {
    // The text goes to standard error as well: a session's log keeps what the user was told.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (wayland_) {
            ShowMessageInItsOwnProcess(text, title, warning);
        }
        return;  // otherwise a box nobody can see would wait for ever
    }
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setIcon(warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    open_box_ = &box;
    box.exec();
    open_box_ = nullptr;
}

void QtPlatform::ShowMessageInItsOwnProcess(const std::string& text, const std::string& title,
                                            bool warning) {
    // A Wayland run keeps Qt off the compositor (see the program's main): the box is shown by
    // this program started once more, on Qt's own window system, and waited for here, in an
    // event loop, so that a signal can still end the run.
    QProcess box;
    box.setProgram(QCoreApplication::applicationFilePath());
    box.setArguments({"--message", QString::fromStdString(title), QString::fromStdString(text),
                      warning ? "warning" : "plain"});
    box.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop waiting;
    QObject::connect(&box, &QProcess::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&box, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    box.start();
    if (!box.waitForStarted()) {
        return;
    }
    box_process_ = &box;
    if (box.state() != QProcess::NotRunning) {
        waiting.exec();
    }
    box_process_ = nullptr;
}

bool QtPlatform::AbandonMessageBox() {
    if (box_process_ != nullptr) {
        box_process_->terminate();
        return true;
    }
    if (open_box_ == nullptr) {
        return false;
    }
    open_box_->done(QMessageBox::Ok);
    return true;
}

int32_t QtPlatform::SoundDeviceCount() {
    return static_cast<int32_t>(QMediaDevices::audioOutputs().size());
}

void QtPlatform::PlayClip(const std::string& file, bool interrupt) {
    if (!interrupt && sound_.Playing()) {
        return;  // a sound that interrupts nothing waits for nobody: it is skipped
    }
    sound_.Play(file);
}

void QtPlatform::StopClip() {
    sound_.Stop();
}

bool QtPlatform::OpenAddress(const std::string& address) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

bool QtPlatform::StartProgram(const std::string& path) {
    return QProcess::startDetached(QString::fromStdString(path), {});
}

bool QtPlatform::Online() {
    static const bool kBackendLoaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (kBackendLoaded && QNetworkInformation::instance() != nullptr) {
        auto reachability = QNetworkInformation::instance()->reachability();
        if (reachability != QNetworkInformation::Reachability::Unknown) {
            return reachability == QNetworkInformation::Reachability::Online;
        }
    }
    return HasNetworkRoute();
}

void QtPlatform::CopyPictureToWindow(int64_t window, const Image& picture, int32_t width,
                                     int32_t height) {
    if (window > 0) {
        DrawIntoForeignWindow(static_cast<uint64_t>(window), picture, width, height);
    }
}

bool QtPlatform::AnotherRunHoldsTheMarker() {
    const bool another = PosixPlatform::AnotherRunHoldsTheMarker();
    if (another && UsesForeignWindow()) {
        // One process per monitor: this one plays too, but leaves the file to the first.
        settings_read_only_ = true;
        return false;
    }
    return another;
}

bool QtPlatform::WriteSetting(std::string_view section, std::string_view key,
                              std::string_view value, const std::string& path) {
    if (settings_read_only_) {
        return false;
    }
    return PosixPlatform::WriteSetting(section, key, value, path);
}

std::unique_ptr<GameWindow> QtPlatform::CreateGameWindow(WindowEvents& events) {
    if (UsesForeignWindow()) {
        // A window that goes away ends the run as the locker's signal would.
        return ForeignGameWindow::Make(foreign_window_, events, [&events] { events.OnKeyDown(); });
    }
    const std::string wallpaper = ProgramFolder() + "/vexosoftware/lottery/fwbackground.bmp";
    if (wayland_) {
        return QtWaylandWindow::Make(*wayland_, events, wallpaper);
    }
    if (QGuiApplication::primaryScreen() == nullptr) {
        return nullptr;
    }
    return std::make_unique<QtGameWindow>(events, QString::fromStdString(wallpaper));
}

void QtPlatform::EndProcess() {
    PosixPlatform::EndProcess();
    QCoreApplication::quit();
}

}  // namespace platform
