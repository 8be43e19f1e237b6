// The session manager's inhibitors for a mutter session that runs without one: a stand-in for
// org.gnome.SessionManager on the session bus that answers IsInhibited as a session whose
// idle is held off (flag 8) does, for as long as it runs.
//   fake_session_manager <ready file>
// writes the ready file once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QObject>

#include <cstdio>

class SessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
    Q_PROPERTY(uint InhibitedActions READ InhibitedActions)

  public:
    static constexpr uint kIdle = 8;
    uint InhibitedActions() const { return kIdle; }

  public slots:
    bool IsInhibited(uint flags) const { return (flags & kIdle) != 0; }
    uint Inhibit(const QString&, uint, const QString&, uint) { return ++cookie_; }
    void Uninhibit(uint) {}

  private:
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
            "/org/gnome/SessionManager", &manager,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus.registerService("org.gnome.SessionManager")) {
        std::fprintf(stderr, "fake_session_manager: %s\n", qPrintable(bus.lastError().message()));
        return 2;
    }
    QFile ready(QString::fromLocal8Bit(argv[1]));
    if (!ready.open(QIODevice::WriteOnly)) {
        return 2;
    }
    ready.write("inhibiting\n");
    ready.close();
    return app.exec();
}

#include "fake_session_manager.moc"
