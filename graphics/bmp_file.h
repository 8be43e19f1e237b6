// Reader of Windows bitmap (.bmp) files: 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up and
// top-down rows, palettes and bit-field masks. A missing, truncated, corrupt or absurdly large
// file gives nothing, and the reader allocates no more than the file's own size suggests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"

namespace gfx::bmp {

using platform::Image;

// The largest picture side accepted, and the largest number of pixels: 16 Mi pixels (64 MB
// decoded) hold a 5K wallpaper (5120 x 2880) and keep the game's start quick; larger pictures
// are refused from their headers alone.
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{16} << 20;

std::optional<Image> Decode(std::string_view file_bytes);

// Reads and decodes the file at `path`.
std::optional<Image> Load(const std::string& path);

// How many files Load has opened on this thread: a picture read twice is a start-up cost
// (the tests check that rows sharing a picture read it once).
int64_t FilesOpened();

}  // namespace gfx::bmp
