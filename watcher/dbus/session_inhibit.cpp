// Inhibitors held in the session, asked on the session bus.
#include "watcher/dbus/session_inhibit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

namespace watcher {

namespace {

// Passed as the flags argument of IsInhibited; kept a uint so that QVariant::fromValue carries it
// on the bus as an unsigned 32-bit value.
constexpr uint kInhibitIdle = 8;
constexpr int kAnswerLimitMs = 2000;  // a hung service must not hang the watcher

// Makes one blocking method call on the session bus and folds every failure into false, so callers
// see only inhibited or not inhibited.
bool AskBool(const char* service, const char* path, const char* interface, const char* method,
             const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // A timeout after kAnswerLimitMs, a missing service, an error reply or an answer that is not a
    // boolean all leave the reply invalid, which counts as not inhibited.
    const QDBusReply<bool> reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kAnswerLimitMs);
    return reply.isValid() && reply.value();
}

}  // namespace

bool GnomeSessionInhibit::Inhibited() {
    return AskBool("org.gnome.SessionManager", "/org/gnome/SessionManager",
                   "org.gnome.SessionManager", "IsInhibited", {QVariant::fromValue(kInhibitIdle)});
}

bool ScreenSaverServiceInhibit::Inhibited() {
    return AskBool("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                   "org.freedesktop.ScreenSaver", "HasInhibit", {});
}

// Only checks that a bus could be reached, without connecting: a non-empty
// DBUS_SESSION_BUS_ADDRESS is enough; otherwise "$XDG_RUNTIME_DIR/bus" must exist and be a socket,
// e.g. "/run/user/1000" leads to checking "/run/user/1000/bus".
bool SessionBusAddressKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return false;
    }
    struct stat status {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

}  // namespace watcher
