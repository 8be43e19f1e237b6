// A screenshot of one output of KWin as a PNG file, through KWin's D-Bus screenshot service
// (org.kde.KWin.ScreenShot2): KWin writes the raw pixels into a pipe and describes them in its
// answer.
//   kwin_screenshot <output name> <png file>
// Exits 0 when the file is written, 2 otherwise (the reason on standard error).
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QVariantMap>

#include <cstdio>
#include <string>

namespace {

QByteArray ReadAll(int fd) {
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            data.append(buffer, static_cast<qsizetype>(got));
        } else if (got == 0 || errno != EINTR) {
            return data;
        }
    }
}

int Fail(const QString& why) {
    std::fprintf(stderr, "kwin_screenshot: %s\n", qPrintable(why));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwin_screenshot <output name> <png file>\n");
        return 1;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        return Fail("no pipe");
    }
    QDBusInterface screenshot("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                              "org.kde.KWin.ScreenShot2", QDBusConnection::sessionBus());
    const QVariantMap options = {{"include-cursor", false}, {"native-resolution", true}};
    QDBusReply<QVariantMap> reply =
        screenshot.call("CaptureScreen", QString::fromLocal8Bit(argv[1]), options,
                        QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])));
    ::close(pipe[1]);  // KWin holds its own copy: the pipe ends when KWin has written all
    if (!reply.isValid()) {
        return Fail(reply.error().message());
    }
    const QByteArray pixels = ReadAll(pipe[0]);
    ::close(pipe[0]);
    const QVariantMap results = reply.value();
    const int width = results.value("width").toInt();
    const int height = results.value("height").toInt();
    const int stride = results.value("stride").toInt();
    const auto format = static_cast<QImage::Format>(results.value("format").toUInt());
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height) {
        return Fail(QString("a short image: %1x%2, stride %3, %4 bytes")
                        .arg(width)
                        .arg(height)
                        .arg(stride)
                        .arg(pixels.size()));
    }
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride,
                       format);
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        return Fail("cannot write the PNG file");
    }
    return 0;
}
