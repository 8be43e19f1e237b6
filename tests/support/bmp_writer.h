// Writes small Windows bitmap files for tests: any of the common depths, either row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A picture for EncodeBmp: pixels holds width times height entries, starting with the top row,
// whatever top_down says, because EncodeBmp picks the file's row order itself.
struct BmpPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bpp = 24;  // 1, 4, 8, 16, 24 or 32
    bool top_down = false;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB, or palette indexes when paletted
    std::vector<uint32_t> palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
    bool bit_fields_565 = false;    // 16 bits as 5-6-5 with a mask header
};

// Appends the low `bytes` bytes of value, least significant first: PutLE(out, 0x1234, 2) appends
// 0x34, then 0x12.
inline void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

inline std::string EncodeBmp(const BmpPicture& bmp) {
    const bool paletted = bmp.bpp <= 8;
    const uint32_t masks_size = bmp.bit_fields_565 ? 12 : 0;
    const uint32_t palette_size = paletted ? static_cast<uint32_t>(bmp.palette.size()) * 4 : 0;
    // The pixel data starts after the 14-byte file header, the 40-byte info header, the three
    // 4-byte masks (if any) and the palette.
    const uint32_t offset = 14 + 40 + masks_size + palette_size;
    // Each row is rounded up to whole 32-bit words. For example, width 3 at 24 bits is 72 bits,
    // and (72 + 31) / 32 = 3 words, so 12 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(bmp.width) * bmp.bpp + 31) / 32) * 4;
    std::string out = "BM";
    PutLE(out, offset + stride * static_cast<uint32_t>(bmp.height), 4);
    PutLE(out, 0, 4);
    PutLE(out, offset, 4);
    PutLE(out, 40, 4);
    PutLE(out, static_cast<uint32_t>(bmp.width), 4);
    // A negative height marks rows stored from the top down.
    PutLE(out, static_cast<uint32_t>(bmp.top_down ? -bmp.height : bmp.height), 4);
    PutLE(out, 1, 2);
    PutLE(out, static_cast<uint32_t>(bmp.bpp), 2);
    // Compression 3 means bit fields, and the masks that follow the header give them.
    PutLE(out, bmp.bit_fields_565 ? 3 : 0, 4);
    PutLE(out, stride * static_cast<uint32_t>(bmp.height), 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, paletted ? static_cast<uint32_t>(bmp.palette.size()) : 0, 4);
    PutLE(out, 0, 4);
    if (bmp.bit_fields_565) {
        PutLE(out, 0xF800, 4);
        PutLE(out, 0x07E0, 4);
        PutLE(out, 0x001F, 4);
    }
    // Each palette entry is stored as blue, green, red, then a zero byte.
    for (uint32_t colour : bmp.palette) {
        PutLE(out, colour & 0xFF, 1);
        PutLE(out, colour >> 8 & 0xFF, 1);
        PutLE(out, colour >> 16 & 0xFF, 1);
        PutLE(out, 0, 1);
    }
    for (int32_t r = 0; r < bmp.height; ++r) {
        // Bottom-up files store the picture's last row first.
        const int32_t y = bmp.top_down ? r : bmp.height - 1 - r;
        std::string row;
        uint32_t bits = 0;
        int used = 0;
        for (int32_t x = 0; x < bmp.width; ++x) {
            const uint32_t p = bmp.pixels[static_cast<size_t>(y * bmp.width + x)];
            if (paletted) {
                // Indexes pack from the high bits down. At 4 bits, indexes 1 and then 2 make the
                // byte 0x12.
                bits = bits << bmp.bpp | p;
                used += bmp.bpp;
                if (used == 8) {
                    row.push_back(static_cast<char>(bits));
                    bits = 0;
                    used = 0;
                }
            } else if (bmp.bpp == 16) {
                // Red and blue keep their top 5 bits, and green keeps 6 bits for 5-6-5 or 5 bits
                // otherwise. For example, 0xFFFFFF becomes 0xFFFF or 0x7FFF.
                uint32_t r5 = p >> 19 & 0x1F, g = p >> 8 & 0xFF, b5 = p >> 3 & 0x1F;
                PutLE(row,
                      bmp.bit_fields_565 ? (r5 << 11 | (g >> 2) << 5 | b5)
                                         : (r5 << 10 | (g >> 3) << 5 | b5),
                      2);
            } else {
                // Writing 0x00RRGGBB little-endian gives the bytes blue, green, red, plus a zero
                // byte at 32 bits.
                PutLE(row, p, bmp.bpp / 8);
            }
        }
        // A partly filled last byte moves to the high bits. At 1 bit, width 3 with indexes 1, 0, 1
        // leaves 101, which is written as 10100000.
        if (used > 0) {
            row.push_back(static_cast<char>(bits << (8 - used)));
        }
        // Pads the row with zeros up to the stride.
        row.resize(stride, '\0');
        out += row;
    }
    return out;
}

}  // namespace testing_support
