// A PNG of the surface, made here from first principles so that every build
// (Linux, Windows) writes the same bytes: 4-bit indexed colour with the
// 16-colour palette, rows unfiltered, one IDAT holding a zlib stream of a
// single fixed-Huffman deflate block with LZ77 matches; a pHYs chunk gives
// it the physical size of 16 x 12 cm at every scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform {

// The PNG file's bytes; `scale` (1 or more) repeats every pixel scale x scale times.
std::string encodePng(const Pixels& pix, int scale);

// The pieces, for tests.
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);
uint32_t adler32(std::string_view bytes, uint32_t adler = 1);
// `raw` as a zlib stream (deflate, fixed Huffman codes).
std::string zlibCompress(std::string_view raw);

}  // namespace platform
