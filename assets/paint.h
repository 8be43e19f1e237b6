// Helpers shared by the picture and sound generators: canvases, the one palette of the
// installation, fonts from Debian's DejaVu package, and writers for bitmap and wave files.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace assets {

// The transparent colour of every game picture; no opaque pixel may have it.
constexpr QRgb kTransparent = 0xFF00FF00;

// The installation's palette.
namespace colour {
const QColor kNight(0x1B, 0x12, 0x3A);       // wallpaper ground
const QColor kNightLight(0x2C, 0x1F, 0x5C);  // wallpaper pattern
const QColor kChrome(0xC9, 0xD2, 0xE3);      // machine metal, light
const QColor kChromeDark(0x5B, 0x66, 0x80);  // machine metal, shadow
const QColor kCabinet(0xB3, 0x1B, 0x3D);     // machine body
const QColor kCabinetDark(0x6E, 0x0C, 0x24);
const QColor kGold(0xF7, 0xC5, 0x3B);
const QColor kGoldDark(0xA8, 0x73, 0x10);
const QColor kPotWindow(0x14, 0x10, 0x0C);      // behind the pot's digits
const QColor kPotDigit(0xFF, 0xB8, 0x2E);       // amber
const QColor kCounterWindow(0x08, 0x16, 0x10);  // behind the games counter
const QColor kCounterDigit(0x5C, 0xF2, 0x9B);
const QColor kPanel(0xF4, 0xEE, 0xDC);     // behind the small numbers
const QColor kPanelInk(0x2A, 0x1E, 0x3F);  // the small numbers
const QColor kPanelLabel(0x8A, 0x7A, 0x9C);
}  // namespace colour

// The scale at which game pictures are drawn: each unit of their shapes covers scale x scale
// pixels. 1 for the pictures of ordinary screens, 2 and 3 for screens two and three times as
// large; the dialogs' pictures are always drawn at 1.
void SetArtScale(int scale);
int ArtScale();

// An empty image of width x height units at the art scale: its pixels are the art scale times
// as many on each axis, and a painter on it draws in units.
QImage ScaledImage(int width, int height, QImage::Format format);

// A transparent canvas to paint on with anti-aliasing, of width x height units at the art scale.
QImage NewCanvas(int width, int height);

// The canvas with its colours divided by their coverage, in integer arithmetic of our own:
// Qt's conversion picks processor-specific code whose rounding differs between processors.
QImage Unpremultiplied(const QImage& canvas);

// The canvas made smaller by averaging the pixels each new pixel covers, in integer arithmetic
// of our own (Qt's smooth scaling picks processor-specific code). Premultiplied result.
QImage Shrink(const QImage& canvas, int width, int height);

// The canvas as an opaque game picture: covered pixels keep their colour (blended over
// `edge` where partly covered, so edges carry no green fringe), the rest turn pure green.
QImage Flatten(const QImage& canvas, QColor edge);

// An opaque picture with no transparent place (digit fonts, signs): every pure-green pixel
// is nudged off the transparent colour.
QImage Opaque(const QImage& canvas);

// DejaVu Sans (Bold) or DejaVu Sans Mono (Bold) at a pixel size; aborts when the font file of
// Debian's fonts-dejavu-core package is missing.
QFont SansBold(int pixel_size);
QFont MonoBold(int pixel_size);
QFont Sans(int pixel_size);

// Writes a 24-bit bottom-up Windows bitmap. Aborts with a message on failure.
void WriteBmp(const QImage& image, const QString& path);
// Writes a PNG. Aborts with a message on failure.
void WritePng(const QImage& image, const QString& path);
// Writes 16-bit mono PCM samples as a wave file.
void WriteWav(const std::vector<int16_t>& samples, int rate, const QString& path);

}  // namespace assets
