#include "png_encode.h"

#include <algorithm>

namespace platform {

namespace {

void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void chunk(std::string& png, const char* type, std::string_view data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.append(type, 4);
    png.append(data);
    put32(png, crc32(std::string_view(png).substr(start)));
}

}  // namespace

std::string zlibCompress(std::string_view raw) {
    std::string out;
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // no dictionary, fastest; header check: 0x7801 % 31 == 0
    out += deflate(raw, Deflater::Codes::OneFixedBlock);
    put32(out, adler32(raw));
    return out;
}

std::string encodePng(const Pixels& pix, int scale) {
    if (scale < 1) scale = 1;
    const uint32_t w = static_cast<uint32_t>(WIDTH * scale), h = static_cast<uint32_t>(HEIGHT * scale);
    const size_t rowBytes = (w + 1) / 2;
    // Every row: filter type 0 (none), then two pixels a byte, the left one high.
    std::string raw;
    raw.reserve((rowBytes + 1) * h);
    std::string row(rowBytes + 1, '\0');
    for (int y = 0; y < HEIGHT; ++y) {
        std::fill(row.begin(), row.end(), '\0');
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t c = pix[y][x / scale] & 15;
            row[1 + x / 2] = static_cast<char>(static_cast<uint8_t>(row[1 + x / 2]) | ((x & 1) ? c : c << 4));
        }
        for (int k = 0; k < scale; ++k) raw += row;
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x04\x03\x00\x00\x00", 5);  // depth 4, palette, deflate, no filter, no interlace
    chunk(png, "IHDR", ihdr);
    std::string plte;
    for (const Rgb& c : PALETTE) {
        plte.push_back(static_cast<char>(c.r));
        plte.push_back(static_cast<char>(c.g));
        plte.push_back(static_cast<char>(c.b));
    }
    chunk(png, "PLTE", plte);
    // The physical size: 16 x 12 cm at every scale (4000 pixels a metre at
    // scale 1), the width of a figure in a report.
    std::string phys;
    put32(phys, 4000u * static_cast<uint32_t>(scale));
    put32(phys, 4000u * static_cast<uint32_t>(scale));
    phys.push_back('\x01');  // metres
    chunk(png, "pHYs", phys);
    chunk(png, "IDAT", zlibCompress(raw));
    chunk(png, "IEND", {});
    return png;
}

}  // namespace platform
