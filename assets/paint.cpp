// Canvases, fonts and file writers of the generators.
#include "assets/paint.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assets {

namespace {

// Prints the message after the program's name to stderr and exits with status 1. Being noreturn
// lets callers skip any code after a failed check.
[[noreturn]] void Fail(const QString& message) {
    std::fprintf(stderr, "generate_assets: %s\n", qPrintable(message));
    std::exit(1);
}

// The function-static hash remembers the family of every font file already registered, so each
// file is added to the font database once. A file that cannot be loaded ends the run. value(0)
// returns an empty family if the font reports none.
QString FontFamily(const char* file) {
    static QHash<QString, QString> loaded;
    const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
    auto found = loaded.find(path);
    if (found != loaded.end()) {
        return *found;
    }
    int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        Fail("missing font " + path + " (Debian package fonts-dejavu-core)");
    }
    QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    loaded.insert(path, family);
    return family;
}

// Sizes are set in pixels rather than points, so text keeps the same size in the canvases' logical
// units.
QFont MakeFont(const char* file, int pixel_size, bool bold) {
    QFont font(FontFamily(file));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Bytes are written low first (little-endian): Put16 of 0x1234 appends 0x34 then 0x12, and Put32
// writes its low half before its high half.
void Put16(QByteArray& out, uint32_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8 & 0xFF));
}
void Put32(QByteArray& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Any failure to open the file, or a short write, ends the run through Fail.
void WriteFile(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        Fail("cannot write " + path);
    }
}

}  // namespace

namespace {
// Multiplies every canvas's pixel size. Canvases made before a SetArtScale call keep the scale
// they were made with.
int g_art_scale = 1;
}  // namespace

void SetArtScale(int scale) {
    g_art_scale = scale;
}

int ArtScale() {
    return g_art_scale;
}

// The image holds width times scale by height times scale pixels but carries the scale as its
// device pixel ratio. Painters therefore keep drawing in logical units: at scale 2, a 128 tile is
// 256 x 256 pixels with coordinates running 0 ... 128. The pixels are not initialised, so callers
// must fill them.
QImage ScaledImage(int width, int height, QImage::Format format) {
    QImage image(width * g_art_scale, height * g_art_scale, format);
    image.setDevicePixelRatio(g_art_scale);
    return image;
}

QImage NewCanvas(int width, int height) {
    QImage canvas = ScaledImage(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// Divides each colour channel by alpha, with rounding and a cap at 255. For example, premultiplied
// red 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Fully transparent pixels become 0 in
// every channel.
QImage Unpremultiplied(const QImage& canvas) {
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            auto channel = [a](int premultiplied) {
                return a == 0 ? 0 : std::min(255, (premultiplied * 255 + a / 2) / a);
            };
            to[x] = qRgba(channel(qRed(in[x])), channel(qGreen(in[x])), channel(qBlue(in[x])), a);
        }
    }
    return out;
}

// A box filter: each output pixel takes the rounded mean of its source block, in premultiplied
// form so transparent pixels add no stray colour. Block edges come from integer division;
// shrinking 96 px to 38 gives blocks 0..2 and 2..5, of uneven width. The max() keeps a block at
// least one pixel wide when the output is larger.
QImage Shrink(const QImage& canvas, int width, int height) {
    const QImage source = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = source.width();
    const int sh = source.height();
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const int top = y * sh / height;
        const int bottom = std::max(top + 1, (y + 1) * sh / height);
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int left = x * sw / width;
            const int right = std::max(left + 1, (x + 1) * sw / width);
            int sum[4] = {0, 0, 0, 0};
            for (int j = top; j < bottom; ++j) {
                const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(j));
                for (int i = left; i < right; ++i) {
                    sum[0] += qAlpha(in[i]);
                    sum[1] += qRed(in[i]);
                    sum[2] += qGreen(in[i]);
                    sum[3] += qBlue(in[i]);
                }
            }
            const int count = (bottom - top) * (right - left);
            auto mean = [count](int total) { return (total + count / 2) / count; };
            to[x] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
        }
    }
    return out;
}

// Pixels under alpha 100 become the key colour kTransparent. The rest are blended over the edge
// colour, e.g. red 100 at alpha 200 over an edge red of 36 gives (20000 + 1980) / 255 = 86.
QImage Flatten(const QImage& canvas, QColor edge) {
    const QImage source = Unpremultiplied(canvas);
    QImage out(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 100) {
                to[x] = kTransparent;
                continue;
            }
            // Partly covered edge pixels blend with the edge colour, never with green.
            const int r = (qRed(in[x]) * a + edge.red() * (255 - a)) / 255;
            const int g = (qGreen(in[x]) * a + edge.green() * (255 - a)) / 255;
            const int b = (qBlue(in[x]) * a + edge.blue() * (255 - a)) / 255;
            QRgb colour = qRgb(r, g, b);
            // A blended colour that happens to equal the key is nudged to qRgb(1, 255, 0), so it
            // is not read as see-through.
            to[x] = colour == kTransparent ? qRgb(1, 255, 0) : colour;
        }
    }
    return out;
}

QImage Opaque(const QImage& canvas) {
    QImage out = canvas.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The alpha byte is forced to 0xFF before comparing, so a pixel matches the key by its
            // colour alone and is then nudged away from it.
            if ((row[x] | 0xFF000000) == kTransparent) {
                row[x] = qRgb(1, 255, 0);
            }
        }
    }
    return out;
}

QFont SansBold(int pixel_size) {
    return MakeFont("DejaVuSans-Bold.ttf", pixel_size, true);
}
QFont MonoBold(int pixel_size) {
    return MakeFont("DejaVuSansMono-Bold.ttf", pixel_size, true);
}
QFont Sans(int pixel_size) {
    return MakeFont("DejaVuSans.ttf", pixel_size, false);
}

// Writes an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header, 54 bytes in
// all. 2835 pixels per metre is about 72 dpi. Alpha is dropped. Rows are padded to multiples of 4
// bytes, so a width of 38 gives 114 bytes padded to 116.
void WriteBmp(const QImage& image, const QString& path) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) / 4 * 4);
    const uint32_t data_size = stride * static_cast<uint32_t>(h);
    QByteArray out;
    out.append("BM");
    Put32(out, 54 + data_size);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, data_size);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header means bottom-up storage, so rows are written last to first,
    // each in blue, green, red order.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            line.append(static_cast<char>(qBlue(row[x])));
            line.append(static_cast<char>(qGreen(row[x])));
            line.append(static_cast<char>(qRed(row[x])));
        }
        line.append(QByteArray(static_cast<int>(stride) - line.size(), '\0'));
        out.append(line);
    }
    WriteFile(out, path);
}

void WritePng(const QImage& image, const QString& path) {
    // Images with alpha are converted to straight alpha first, using the rounding of
    // Unpremultiplied.
    const QImage file = image.hasAlphaChannel() ? Unpremultiplied(image) : image;
    if (!file.save(path, "PNG")) {
        Fail("cannot write " + path);
    }
}

// Writes a 44-byte header for mono 16-bit PCM, then the samples little-endian. The byte rate is
// rate * 2 and each frame is 2 bytes. One second at 22050 Hz gives 44100 data bytes and a RIFF
// size of 44136.
void WriteWav(const std::vector<int16_t>& samples, int rate, const QString& path) {
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    Put32(out, 36 + data_size);
    out.append("WAVEfmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.append("data");
    Put32(out, data_size);
    for (int16_t sample : samples) {
        Put16(out, static_cast<uint16_t>(sample));
    }
    WriteFile(out, path);
}

}  // namespace assets
