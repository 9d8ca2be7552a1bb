// A PNG of the surface, made here from first principles so that every build
// (Linux, Windows) writes the same bytes: 4-bit indexed colour with the
// 16-colour palette, rows unfiltered, one IDAT holding a zlib stream of a
// single fixed-Huffman deflate block with LZ77 matches (output/deflate.h);
// a pHYs chunk gives it the physical size of 16 x 12 cm at every scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/deflate.h"
#include "platform/surface.h"

namespace platform {

// The PNG file's bytes; `scale` (1 or more) repeats every pixel scale x scale times.
std::string encodePng(const Pixels& pix, int scale);

// `raw` as a zlib stream (one deflate block with the fixed Huffman codes,
// output/deflate.h), for tests too.
std::string zlibCompress(std::string_view raw);

}  // namespace platform
