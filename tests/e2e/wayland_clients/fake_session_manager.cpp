// The session manager's inhibitors for a mutter session that runs without one: a stand-in for
// org.gnome.SessionManager on the session bus that answers IsInhibited as a session whose
// idle is held off (flag 8) does, for as long as it runs. Ended with SIGTERM, it first lets
// go as the real one does when the last inhibitor goes: InhibitedActions becomes 0 (with
// PropertiesChanged and InhibitorRemoved), IsInhibited answers false, then the name goes.
//   fake_session_manager <ready file>
// writes the ready file once it owns the name.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

const char* const kPath = "/org/gnome/SessionManager";
const char* const kInterface = "org.gnome.SessionManager";
const char* const kInhibitor = "/org/gnome/SessionManager/Inhibitor1";

int signal_pipe[2] = {-1, -1};

void OnTerminate(int) {
    (void)!::write(signal_pipe[1], "t", 1);
}

}  // namespace

class SessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
    Q_PROPERTY(uint InhibitedActions READ InhibitedActions)

  public:
    static constexpr uint kIdle = 8;
    uint InhibitedActions() const { return held_ ? kIdle : 0; }

    // Lets go of the idle inhibitor and says so on the bus.
    void LetGo() {
        held_ = false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage changed = QDBusMessage::createSignal(kPath, "org.freedesktop.DBus.Properties",
                                                          "PropertiesChanged");
        changed << QString(kInterface) << QVariantMap{{"InhibitedActions", uint(0)}}
                << QStringList();
        bus.send(changed);
        QDBusMessage removed = QDBusMessage::createSignal(kPath, kInterface, "InhibitorRemoved");
        removed << QVariant::fromValue(QDBusObjectPath(kInhibitor));
        bus.send(removed);
    }

  public slots:
    bool IsInhibited(uint flags) const { return (flags & InhibitedActions()) != 0; }
    uint Inhibit(const QString&, uint, const QString&, uint) { return ++cookie_; }
    void Uninhibit(uint) {}

  private:
    bool held_ = true;
    uint cookie_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_session_manager <ready file>\n");
        return 1;
    }
    SessionManager manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(
            kPath, &manager,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(kInterface)) {
        std::fprintf(stderr, "fake_session_manager: %s\n", qPrintable(bus.lastError().message()));
        return 2;
    }
    if (::pipe(signal_pipe) != 0) {
        return 2;
    }
    ::signal(SIGTERM, OnTerminate);
    QSocketNotifier terminate(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(&terminate, &QSocketNotifier::activated, [&] {
        manager.LetGo();
        // A moment for those who ask again on the signals, then the name goes.
        QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    });
    QFile ready(QString::fromLocal8Bit(argv[1]));
    if (!ready.open(QIODevice::WriteOnly)) {
        return 2;
    }
    ready.write("inhibiting\n");
    ready.close();
    return app.exec();
}

#include "fake_session_manager.moc"
