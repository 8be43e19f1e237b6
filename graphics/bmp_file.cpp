// Windows bitmap decoding with every size checked before it is used.
#include "graphics/bmp_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

namespace gfx::bmp {

namespace {

// The file header is the two letters 'B' 'M', the file size, two reserved words and, at byte 10,
// the offset of the pixel data; the information header starts right after it.
constexpr size_t kFileHeaderSize = 14;
// Compression codes as stored at byte 16 of the information header: plain pixels, or pixels cut
// into channels by three masks (code 6 also has an alpha mask, which is not read).
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
// Longer information headers are refused, which bounds how many leading bytes ParseHeaders can
// need.
constexpr uint32_t kMaxInfoSize = 1024;
// Enough of the file's start to hold every header that ParseHeaders reads.
constexpr size_t kHeadersSize = kFileHeaderSize + kMaxInfoSize + 16;

// Little-endian reads at byte offsets. The accessors test no bounds, so callers check Has for the
// range first.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Has(size_t offset, size_t count) const {
        // Written as count <= size - offset, so offset + count is never formed and cannot wrap:
        // Has(10, SIZE_MAX) is false.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    uint32_t U8(size_t offset) const { return static_cast<uint8_t>(bytes_[offset]); }
    // Bytes are joined low first whatever the host's order: bytes 0x34 0x12 give 0x1234.
    uint32_t U16(size_t offset) const { return U8(offset) | U8(offset + 1) << 8; }
    uint32_t U32(size_t offset) const { return U16(offset) | U16(offset + 2) << 16; }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }

  private:
    std::string_view bytes_;
};

// Extracts one channel under `mask` scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Mask 0x03E0 gives shift 5 and bits 5; a zero mask keeps bits 0, and Get then returns 0.
    explicit Channel(uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            bits = std::popcount(mask >> shift);
        }
    }
    uint32_t Get(uint32_t pixel) const {
        if (bits == 0) {
            return 0;
        }
        uint32_t value = (pixel & mask) >> shift;
        // Wider channels keep their top 8 bits: a 10-bit value is shifted right by 2.
        if (bits >= 8) {
            return value >> (bits - 8);
        }
        // Spread the few bits over 0..255 so that all ones gives 255.
        return value * 255 / ((1u << bits) - 1);
    }
};

// After the trailing zeros are shifted out, a single run of ones is 2^n - 1, and adding one clears
// every bit it had: 0x03E0 gives 0x1F, and 0x1F & 0x20 = 0. Mask 0x0500 gives 0x5, and 0x5 & 0x6 =
// 4, so it is refused.
bool ContiguousMask(uint32_t mask) {
    if (mask == 0) {
        return true;
    }
    uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// What the headers say, checked: a size within the bounds and a format the decoder knows.
struct Header {
    int64_t width = 0;
    int64_t height = 0;
    bool top_down = false;
    uint32_t bpp = 0;
    uint32_t colours_used = 0;
    uint32_t pixel_offset = 0;
    // Bytes per palette colour: 4 after the longer headers, 3 after the 12-byte core header.
    size_t palette_entry = 4;
    // The palette follows the information header and any masks stored after it.
    size_t palette_at = 0;
    uint32_t masks[3] = {0, 0, 0};
};

// Reads the file and information headers (the first kHeadersSize bytes are enough).
std::optional<Header> ParseHeaders(std::string_view file_bytes) {
    Reader in(file_bytes);
    // The file header and a 12-byte core header must be present before any field is read.
    if (!in.Has(0, kFileHeaderSize + 12) || file_bytes[0] != 'B' || file_bytes[1] != 'M') {
        return std::nullopt;
    }
    Header header;
    header.pixel_offset = in.U32(10);
    const size_t info = kFileHeaderSize;
    const uint32_t info_size = in.U32(info);
    header.palette_at = info + info_size;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t compression = kRgb;

    // The core header has 16-bit sides; its height is read as signed, so it too can be negative.
    if (info_size == 12) {  // the old core header
        header.width = in.U16(info + 4);
        height = static_cast<int16_t>(in.U16(info + 6));
        planes = in.U16(info + 8);
        header.bpp = in.U16(info + 10);
        header.palette_entry = 3;
    } else if (info_size >= 40 && info_size <= kMaxInfoSize && in.Has(info, info_size)) {
        header.width = in.I32(info + 4);
        height = in.I32(info + 8);
        planes = in.U16(info + 12);
        header.bpp = in.U16(info + 14);
        compression = in.U32(info + 16);
        header.colours_used = in.U32(info + 32);
        if (compression == kBitFields || compression == kAlphaBitFields) {
            // The masks follow a 40-byte header, or are part of a longer one.
            size_t masks_at = info + 40;
            if (!in.Has(masks_at, 12)) {
                return std::nullopt;
            }
            for (int i = 0; i < 3; ++i) {
                header.masks[i] = in.U32(masks_at + 4 * static_cast<size_t>(i));
            }
            // With a bare 40-byte header the masks lie outside it, so palette_at moves past three
            // masks, or four with the alpha one.
            if (info_size == 40) {
                header.palette_at += compression == kAlphaBitFields ? 16 : 12;
            }
        }
    } else {
        return std::nullopt;
    }

    // A negative height marks rows stored top first: -100 gives height 100 and top_down true.
    header.top_down = height < 0;
    header.height = header.top_down ? -height : height;
    // width * height is an int64_t product, so it is checked against kMaxPixels without
    // overflowing.
    if (planes != 1 || header.width <= 0 || header.height <= 0 || header.width > kMaxSide ||
        header.height > kMaxSide || header.width * header.height > kMaxPixels) {
        return std::nullopt;
    }
    const uint32_t bpp = header.bpp;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    const bool bit_fields = compression == kBitFields || compression == kAlphaBitFields;
    if (!(paletted || bpp == 16 || bpp == 24 || bpp == 32)) {
        return std::nullopt;
    }
    // Masks are accepted only with 16 or 32 bits per pixel; paletted and 24-bit data must be
    // plain.
    if (!(compression == kRgb || (bit_fields && (bpp == 16 || bpp == 32)))) {
        return std::nullopt;  // run-length and embedded formats are not supported
    }
    uint32_t* masks = header.masks;
    // Plain 16-bit pixels are 5-5-5, and plain 32-bit pixels are blue, green and red bytes whose
    // top byte is ignored. Filling in these masks lets Decode read both like mask data.
    if (compression == kRgb && bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (compression == kRgb && bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    // Channel can only scale a mask with no gap in it; the default masks above pass.
    for (int i = 0; i < 3; ++i) {
        if (!ContiguousMask(masks[i])) {
            return std::nullopt;
        }
    }
    return header;
}

// One row of 1, 4 or 8 bits per pixel through the palette; a stray index is black.
void DecodePalettedRow(const uint8_t* src, uint32_t* dst, int64_t width, uint32_t bpp,
                       const uint32_t* palette, size_t palette_size) {
    if (bpp == 8) {
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t index = src[x];
            dst[x] = index < palette_size ? palette[index] : 0;
        }
        return;
    }
    const uint32_t low_bits = (1u << bpp) - 1;
    for (int64_t x = 0; x < width; ++x) {
        const size_t bit = static_cast<size_t>(x) * bpp;
        // Pixels pack from the high bit. At 4 bits, pixel 2 is bit 8 and is shifted by 8 - 4 - 0 =
        // 4 (byte 1's high nibble); pixel 3 is bit 12 and is shifted by 0. At 1 bit, pixel 0 is
        // shifted by 7.
        const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & low_bits;
        dst[x] = index < palette_size ? palette[index] : 0;
    }
}

}  // namespace

// Decode parses the headers itself, so it refuses bad data whether or not Load checked them first.
std::optional<Image> Decode(std::string_view file_bytes) {
    const std::optional<Header> header = ParseHeaders(file_bytes);
    if (!header) {
        return std::nullopt;
    }
    Reader in(file_bytes);
    const int64_t width = header->width;
    const int64_t height = header->height;
    const bool top_down = header->top_down;
    const uint32_t bpp = header->bpp;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    const uint32_t* masks = header->masks;
    const uint32_t colours_used = header->colours_used;
    const size_t palette_at = header->palette_at;
    const size_t palette_entry = header->palette_entry;
    const uint32_t pixel_offset = header->pixel_offset;

    // Entries past palette_size stay 0, and DecodePalettedRow turns an index at or past
    // palette_size into black.
    uint32_t palette[256] = {};
    size_t palette_size = 0;
    if (paletted) {
        const size_t full = size_t{1} << bpp;
        // colours_used 0, or more than the depth can index, means the full 2^bpp table. At 8 bits
        // with colours_used 16, only 16 entries are read and needed.
        palette_size = (colours_used == 0 || colours_used > full) ? full : colours_used;
        if (!in.Has(palette_at, palette_size * palette_entry)) {
            return std::nullopt;
        }
        for (size_t i = 0; i < palette_size; ++i) {
            size_t at = palette_at + i * palette_entry;
            // Entries are stored blue, green, red (a reserved byte follows in 4-byte entries);
            // here they become 0xRRGGBB.
            palette[i] = in.U8(at + 2) << 16 | in.U8(at + 1) << 8 | in.U8(at);
        }
    }

    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 72 bits, which round up
    // to 96, or 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // The whole pixel block is checked once, so the row loops below read without tests of their
    // own.
    if (!in.Has(pixel_offset, stride * static_cast<size_t>(height))) {
        return std::nullopt;  // truncated
    }

    Image image;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.pixels.resize(static_cast<size_t>(width * height));
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const auto* data = reinterpret_cast<const uint8_t*>(file_bytes.data()) + pixel_offset;
    for (int64_t row = 0; row < height; ++row) {
        // Bottom-up files store the lowest row first; the image is always filled top row first.
        const uint8_t* src = data + stride * static_cast<size_t>(top_down ? row : height - 1 - row);
        uint32_t* dst = image.pixels.data() + row * width;
        // One loop per format: the pictures at the larger scales are megapixels, and a test
        // per pixel would cost more than the pixel.
        if (paletted) {
            DecodePalettedRow(src, dst, width, bpp, palette, palette_size);
        } else if (bpp == 24) {
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* p = src + x * 3;
                dst[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
            }
        } else if (bpp == 16) {
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t raw = src[x * 2] | uint32_t{src[x * 2 + 1]} << 8;
                dst[x] = red.Get(raw) << 16 | green.Get(raw) << 8 | blue.Get(raw);
            }
        } else {
            for (int64_t x = 0; x < width; ++x) {
                uint32_t raw = 0;
                std::memcpy(&raw, src + x * 4, 4);  // little-endian machines only
                dst[x] = red.Get(raw) << 16 | green.Get(raw) << 8 | blue.Get(raw);
            }
        }
    }
    return image;
}

namespace {

// The increment is Load's first step, so every call counts, including those whose file fails to
// open or decode.
thread_local int64_t files_opened = 0;

}  // namespace

int64_t FilesOpened() {
    return files_opened;
}

// Refuses anything but a regular file within the size bound. It reads only the first kHeadersSize
// bytes (or the whole file, if shorter), checks them with ParseHeaders, and only then reads the
// rest.
std::optional<Image> Load(const std::string& path) {
    ++files_opened;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // No valid file is larger than the biggest picture at 32 bits plus its headers.
    if (info.st_size < 0 || info.st_size > kMaxPixels * 4 + (1 << 20)) {
        return std::nullopt;
    }
    // The headers decide before the rest of the file is read: a picture beyond the bounds
    // costs no more than this much.
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::min(static_cast<size_t>(info.st_size), kHeadersSize), '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        !ParseHeaders(bytes)) {
        return std::nullopt;
    }
    // The rest goes into the same buffer after the bytes already read, so Decode sees the file
    // whole.
    const size_t start = bytes.size();
    bytes.resize(static_cast<size_t>(info.st_size));
    // A file that yields fewer bytes than stat reported fails the read here.
    if (!file.read(bytes.data() + start, static_cast<std::streamsize>(bytes.size() - start))) {
        return std::nullopt;
    }
    return Decode(bytes);
}

}  // namespace gfx::bmp
