// GNOME's idle watches.
#include "watcher/dbus/mutter_idle_source.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace watcher {

namespace {

const char* const kService = "org.gnome.Mutter.IdleMonitor";
const char* const kPath = "/org/gnome/Mutter/IdleMonitor/Core";
const char* const kInterface = "org.gnome.Mutter.IdleMonitor";

// Calls `method` on the monitor; the watch id it answers, 0 when it does not.
uint CallForWatch(const QString& method, const QList<QVariant>& arguments) {
    // The call blocks until the session bus answers. An error reply or a timeout yields 0, which
    // the callers take as the monitor being lost.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call);
    return reply.isValid() ? reply.value() : 0;
}

}  // namespace

// Answers nothing when there is no bus, no bus interface, no registered monitor, or when the
// WatchFired subscription fails. The subscription receives every watch's firing, and OnWatchFired
// sorts the firings by id.
std::unique_ptr<MutterIdleSource> MutterIdleSource::Connect(SourceLoop& loop) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(kService).value()) {
        return nullptr;
    }
    std::unique_ptr<MutterIdleSource> source(new MutterIdleSource(loop));
    if (!bus.connect(kService, kPath, kInterface, "WatchFired", source.get(),
                     SLOT(OnWatchFired(uint)))) {
        return nullptr;
    }
    // The monitor leaving the bus later is reported once, as kSourceGone.
    source->monitor_watcher_ = std::make_unique<QDBusServiceWatcher>(
        kService, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(source->monitor_watcher_.get(), &QDBusServiceWatcher::serviceUnregistered,
                     source.get(), &MutterIdleSource::OnMonitorGone);
    return source;
}

// Adds at most one idle watch, since `idle_watch_` is never cleared, so later calls do nothing. A
// failed add counts as the monitor being gone.
void MutterIdleSource::WatchIdle(std::chrono::milliseconds wait) {
    if (idle_watch_ == 0 && !gone_) {
        idle_watch_ = CallForWatch("AddIdleWatch",
                                   {QVariant::fromValue(static_cast<qulonglong>(wait.count()))});
        if (idle_watch_ == 0) {
            OnMonitorGone();
        }
    }
}

// A user-active watch fires once; OnWatchFired clears it, so this call is needed again after each
// resume.
void MutterIdleSource::WatchResume() {
    if (active_watch_ == 0 && !gone_) {
        active_watch_ = CallForWatch("AddUserActiveWatch", {});
        if (active_watch_ == 0) {
            OnMonitorGone();
        }
    }
}

void MutterIdleSource::OnWatchFired(uint id) {
    if (id == 0) {
        return;
    }
    // The idle watch stays in place and may report kIdle each time the idle period is reached
    // again.
    if (id == idle_watch_) {
        loop_.Report(Happening::kIdle);
    } else if (id == active_watch_) {
        active_watch_ = 0;  // a user-active watch fires once
        loop_.Report(Happening::kResumed);
    }
}

// `gone_` latches, so kSourceGone is reported at most once, and from then on WatchIdle and
// WatchResume do nothing.
void MutterIdleSource::OnMonitorGone() {
    if (!gone_) {
        gone_ = true;
        loop_.Report(Happening::kSourceGone);
    }
}

}  // namespace watcher
