// A screenshot of one monitor of a headless mutter as a PNG file. Plain mutter has no
// screenshot service, but it casts a monitor to PipeWire (org.gnome.Mutter.ScreenCast): one
// frame of that stream, taken by GStreamer's pipewiresrc, is the screenshot.
//   mutter_screenshot <monitor connector> <png file>
// Exits 0 when the file is written, 2 otherwise (the reason on standard error).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

namespace {

const char* const kService = "org.gnome.Mutter.ScreenCast";

int Fail(const QString& why) {
    std::fprintf(stderr, "mutter_screenshot: %s\n", qPrintable(why));
    return 2;
}

// Receives the stream's PipeWire node once the cast runs.
class StreamWatch : public QObject {
    Q_OBJECT

  public:
    uint node = 0;
    bool added = false;

  public slots:
    void OnPipeWireStreamAdded(uint node_id) {
        node = node_id;
        added = true;
        QCoreApplication::quit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: mutter_screenshot <monitor connector> <png file>\n");
        return 1;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface cast(kService, "/org/gnome/Mutter/ScreenCast", kService, bus);
    QDBusReply<QDBusObjectPath> session_path = cast.call("CreateSession", QVariantMap());
    if (!session_path.isValid()) {
        return Fail("CreateSession: " + session_path.error().message());
    }
    QDBusInterface session(kService, session_path.value().path(), QString(kService) + ".Session",
                           bus);
    const QVariantMap properties = {{"cursor-mode", uint(0)}};  // no cursor in the picture
    QDBusReply<QDBusObjectPath> stream_path =
        session.call("RecordMonitor", QString::fromLocal8Bit(argv[1]), properties);
    if (!stream_path.isValid()) {
        return Fail("RecordMonitor: " + stream_path.error().message());
    }
    StreamWatch watch;
    bus.connect(kService, stream_path.value().path(), QString(kService) + ".Stream",
                "PipeWireStreamAdded", &watch, SLOT(OnPipeWireStreamAdded(uint)));
    const QDBusMessage started = session.call("Start");
    if (started.type() == QDBusMessage::ErrorMessage) {
        return Fail("Start: " + started.errorMessage());
    }
    QTimer::singleShot(8000, &app, &QCoreApplication::quit);
    app.exec();
    if (!watch.added) {
        session.call("Stop");
        return Fail("no PipeWire stream within 8 s");
    }

    // The cast sends a frame whenever the monitor changes. A window mapped a moment ago may
    // still be growing into place (mutter animates the map), so the frames of the first
    // second are taken and the last whole one kept; a monitor that does not change sends
    // one.
    const QString png = QString::fromLocal8Bit(argv[2]);
    const QString frames = png + ".frames";
    QDir().mkpath(frames);
    QProcess grab;
    grab.setProcessChannelMode(QProcess::ForwardedChannels);
    grab.start("gst-launch-1.0",
               {"-q", "pipewiresrc", "path=" + QString::number(watch.node), "!", "videoconvert",
                "!", "pngenc", "!", "multifilesink", "location=" + frames + "/%05d.png"});
    QStringList taken;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000 && (taken.isEmpty() || clock.elapsed() < 1000)) {
        grab.waitForFinished(100);
        taken = QDir(frames).entryList({"*.png"}, QDir::Files, QDir::Name);
    }
    if (taken.size() == 1) {
        grab.waitForFinished(300);  // the one frame written out
    }
    grab.kill();
    grab.waitForFinished(2000);
    session.call("Stop");
    // The last of several may have been cut off by the kill: the one before it is whole.
    const QString kept = taken.size() >= 2 ? taken[taken.size() - 2] : taken.value(0);
    const bool written = !kept.isEmpty() && QFile::rename(frames + "/" + kept, png);
    QDir(frames).removeRecursively();
    if (!written) {
        return Fail("gst-launch-1.0 took no frame from PipeWire node " +
                    QString::number(watch.node));
    }
    return 0;
}

#include "mutter_screenshot.moc"
