// Input for a headless mutter, which has no input devices: one remote-desktop session of
// org.gnome.Mutter.RemoteDesktop, held on one D-Bus connection for the whole test (mutter ends
// the session, and its virtual devices, when the connection goes), driven by lines read from
// a command pipe, each answered on a reply pipe with "ok" or "error <why>":
//   key <evdev code>   press and release
//   click              the left button pressed and released
//   move <x> <y>       the pointer to x, y of the layout
//   mutter_remote_desktop <command pipe> <reply pipe>
// writes "ready" on the reply pipe once the session runs.
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSocketNotifier>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const kService = "org.gnome.Mutter.RemoteDesktop";

class RemoteDesktop {
  public:
    // Creates and starts the session; false with the reason in `why` when mutter refuses.
    bool Start(QString& why) {
        QDBusInterface desktop(kService, "/org/gnome/Mutter/RemoteDesktop", kService,
                               QDBusConnection::sessionBus());
        QDBusReply<QDBusObjectPath> path = desktop.call("CreateSession");
        if (!path.isValid()) {
            why = "CreateSession: " + path.error().message();
            return false;
        }
        session_ = std::make_unique<QDBusInterface>(kService, path.value().path(),
                                                    QString(kService) + ".Session",
                                                    QDBusConnection::sessionBus());
        return Call("Start", {}, why);
    }

    // Runs one command line; false with the reason in `why`.
    bool Command(const QString& line, QString& why) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == "key") {
            const uint code = words[1].toUInt();
            return Call("NotifyKeyboardKeycode", {code, true}, why) && Pause() &&
                   Call("NotifyKeyboardKeycode", {code, false}, why);
        }
        if (words.size() == 1 && words[0] == "click") {
            return Call("NotifyPointerButton", {int(BTN_LEFT), true}, why) && Pause() &&
                   Call("NotifyPointerButton", {int(BTN_LEFT), false}, why);
        }
        if (words.size() == 3 && words[0] == "move") {
            return MoveTo(words[1].toDouble(), words[2].toDouble(), why);
        }
        why = "unknown command: " + line;
        return false;
    }

  private:
    // Absolute motion needs a screen-cast stream; relative motion does not: into the top left
    // corner (the pointer stops at the edge), then from there. mutter applies each step in its
    // input thread against the position it last published, after the call has returned: a
    // step sent before the last has landed starts from a stale place. Each waits a moment.
    bool MoveTo(double x, double y, QString& why) {
        const bool moved = Call("NotifyPointerMotionRelative", {-100000.0, -100000.0}, why) &&
                           Settle() && Call("NotifyPointerMotionRelative", {x, y}, why);
        return moved && Settle();
    }
    static bool Settle() {
        QThread::msleep(150);
        return true;
    }

    bool Call(const char* method, const QVariantList& args, QString& why) {
        const QDBusMessage reply = session_->callWithArgumentList(QDBus::Block, method, args);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            why = QString(method) + ": " + reply.errorMessage();
            return false;
        }
        return true;
    }
    // Press and release apart, as a hand does.
    static bool Pause() {
        QThread::msleep(50);
        return true;
    }

    std::unique_ptr<QDBusInterface> session_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mutter_remote_desktop <command pipe> <reply pipe>\n");
        return 1;
    }
    const int commands = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FILE* replies = std::fopen(argv[2], "w");
    if (commands < 0 || replies == nullptr) {
        std::perror("mutter_remote_desktop: cannot open the pipes");
        return 2;
    }
    const auto answer = [&](const QString& text) {
        std::fprintf(replies, "%s\n", qPrintable(text));
        std::fflush(replies);
    };
    RemoteDesktop desktop;
    QString why;
    if (!desktop.Start(why)) {
        answer("error " + why);
        return 2;
    }
    answer("ready");

    QByteArray pending;
    QSocketNotifier notifier(commands, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t got = ::read(commands, buffer, sizeof buffer);
        if (got == 0) {
            app.quit();  // the test that wrote the commands has gone
            return;
        }
        if (got > 0) {
            pending.append(buffer, static_cast<qsizetype>(got));
        }
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            QString error;
            answer(desktop.Command(line, error) ? QString("ok") : "error " + error);
        }
    });
    return app.exec();
}
