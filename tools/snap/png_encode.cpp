/*
 * Builds a PNG file in memory. encodePng packs the pixels into unfiltered 4-bit rows, repeating
 * each pixel and each row scale times. It then appends the signature and the IHDR, PLTE, pHYs,
 * IDAT and IEND chunks through chunk, which adds each chunk's length, type, data and crc32. The
 * IDAT data comes from zlibCompress: hash chains over 3-byte prefixes find earlier matches within
 * 32 KiB, match and literal turn them into fixed Huffman codes, and BitWriter packs the bits.
 * adler32 of the raw bytes closes the stream.
 */
#include "png_encode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

// The table of the CRC of PNG chunks (polynomial 0xEDB88320, reflected).
const std::array<uint32_t, 256>& crcTable() {
    // Built once, on the first call; a function-local static is initialised only once, even under
    // threads.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Each entry shifts n right eight times, xoring in the polynomial whenever the bit
            // shifted out is 1.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Bits out least significant first, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // value must fit in count bits. acc_ holds at most 7 leftover bits plus count new ones, and
    // whole bytes leave at once.
    void bits(uint32_t value, int count) {
        acc_ |= static_cast<uint64_t>(value) << n_;
        n_ += count;
        while (n_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    // A Huffman code: its bits go most significant first.
    void code(uint32_t code, int length) {
        // Reverses the bit order, so that bits, which writes least significant first, emits the
        // code most significant first. Code 0b110 of length 3 becomes 0b011.
        uint32_t r = 0;
        for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
        bits(r, length);
    }
    // Pads the last partial byte with zero bits. It must be called once, after the end-of-block
    // symbol.
    void flush() {
        if (n_ > 0) out_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        n_ = 0;
    }

private:
    std::string& out_;
    uint64_t acc_ = 0;
    int n_ = 0;
};

// The fixed Huffman code of a literal/length symbol (0..287).
void literal(BitWriter& w, int sym) {
    // The four ranges of the fixed code: 0-143 in 8 bits from 0x30, 144-255 in 9 bits from 0x190,
    // 256-279 in 7 bits from 0, and 280-287 in 8 bits from 0xC0. For example, 'A' (65) is 0x71 in
    // 8 bits.
    if (sym < 144)
        w.code(0x30 + sym, 8);
    else if (sym < 256)
        w.code(0x190 + (sym - 144), 9);
    else if (sym < 280)
        w.code(sym - 256, 7);
    else
        w.code(0xC0 + (sym - 280), 8);
}

constexpr int LENGTH_BASE[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DIST_BASE[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DIST_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, int length, int distance) {
    int l = 28;
    while (LENGTH_BASE[l] > length) --l;
    literal(w, 257 + l);
    if (LENGTH_EXTRA[l]) w.bits(static_cast<uint32_t>(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 29;
    while (DIST_BASE[d] > distance) --d;
    w.code(static_cast<uint32_t>(d), 5);
    if (DIST_EXTRA[d]) w.bits(static_cast<uint32_t>(distance - DIST_BASE[d]), DIST_EXTRA[d]);
}

constexpr int WINDOW = 32768;
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int HASH_BITS = 15;
// Bounds how many earlier positions are tried for each byte, trading compression for speed.
constexpr int MAX_CHAIN = 48;

// A multiplicative hash of three bytes, keeping the top 15 bits. All three bytes must be readable.
uint32_t hash3(const uint8_t* p) {
    const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - HASH_BITS);
}

// Big-endian, as PNG lengths and CRCs are.
void put32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The CRC covers the type and the data but not the length, so start is taken after the length is
// written.
void chunk(std::string& png, const char* type, std::string_view data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.append(type, 4);
    png.append(data);
    put32(png, crc32(std::string_view(png).substr(start)));
}

}  // namespace

// Inverts before and after the loop, so passing an earlier result as crc continues that checksum
// over more bytes.
uint32_t crc32(std::string_view bytes, uint32_t crc) {
    const auto& t = crcTable();
    crc = ~crc;
    for (unsigned char b : bytes) crc = t[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The sum a is kept in the low 16 bits and b in the high 16 bits; the default of 1 is the defined
// start.
uint32_t adler32(std::string_view bytes, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes keep the sums below 2^32 before reducing them.
        const size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

std::string zlibCompress(std::string_view raw) {
    std::string out;
    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x01);  // no dictionary, fastest; header check: 0x7801 % 31 == 0
    BitWriter w(out);
    // The final-block bit, then block type 01 as a 2-bit value, written least significant first.
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed Huffman codes
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
    const int n = static_cast<int>(raw.size());
    // Hash chains: head[h] the latest position with hash h, prev[i % WINDOW] the one before i.
    std::vector<int> head(size_t(1) << HASH_BITS, -1);
    std::vector<int> prev(WINDOW, -1);
    // Positions with fewer than three bytes left are not hashed, since hash3 reads three.
    auto insert = [&](int i) {
        if (i + MIN_MATCH > n) return;
        const uint32_t h = hash3(p + i);
        prev[i % WINDOW] = head[h];
        head[h] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + MIN_MATCH <= n) {
            const int limit = std::min(MAX_MATCH, n - i);
            int cand = head[hash3(p + i)];
            // The walk stops at an empty slot, at a candidate more than 32 KiB back, or after
            // MAX_CHAIN tries.
            for (int chain = 0; cand >= 0 && i - cand <= WINDOW && chain < MAX_CHAIN; ++chain) {
                // A candidate can only beat bestLen if it also matches at that byte, so this check
                // skips most losers cheaply.
                if (p[cand + bestLen] == p[i + bestLen]) {
                    int len = 0;
                    while (len < limit && p[cand + len] == p[i + len]) ++len;
                    if (len > bestLen) {
                        bestLen = len;
                        bestDist = i - cand;
                        if (len == limit) break;
                    }
                }
                const int next = prev[cand % WINDOW];
                // prev is indexed modulo WINDOW. A stored position not before cand means the slot
                // was reused, and the chain ends there.
                if (next >= cand) break;  // overwritten by a newer position
                cand = next;
            }
        }
        if (bestLen >= MIN_MATCH) {
            match(w, bestLen, bestDist);
            // Every position inside the match is hashed, so later searches can find it.
            for (int k = 0; k < bestLen; ++k) insert(i + k);
            i += bestLen;
        } else {
            literal(w, p[i]);
            insert(i);
            ++i;
        }
    }
    literal(w, 256);  // end of block
    w.flush();
    // The Adler-32 of the uncompressed bytes, big-endian, after the deflate data.
    put32(out, adler32(raw));
    return out;
}

std::string encodePng(const Pixels& pix, int scale) {
    if (scale < 1) scale = 1;
    const uint32_t w = static_cast<uint32_t>(WIDTH * scale), h = static_cast<uint32_t>(HEIGHT * scale);
    // Two pixels a byte, rounded up, so a width of 5 needs 3 bytes; the filter byte comes on top.
    const size_t rowBytes = (w + 1) / 2;
    // Every row: filter type 0 (none), then two pixels a byte, the left one high.
    std::string raw;
    raw.reserve((rowBytes + 1) * h);
    std::string row(rowBytes + 1, '\0');
    for (int y = 0; y < HEIGHT; ++y) {
        std::fill(row.begin(), row.end(), '\0');
        for (uint32_t x = 0; x < w; ++x) {
            // x / scale maps an output column back to its source pixel; & 15 keeps a palette
            // index.
            const uint8_t c = pix[y][x / scale] & 15;
            row[1 + x / 2] = static_cast<char>(static_cast<uint8_t>(row[1 + x / 2]) | ((x & 1) ? c : c << 4));
        }
        // Appending each packed row scale times gives the vertical scaling.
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
    // The density grows with scale, 8000 pixels a metre at scale 2, so the printed size stays the
    // same.
    put32(phys, 4000u * static_cast<uint32_t>(scale));
    put32(phys, 4000u * static_cast<uint32_t>(scale));
    phys.push_back('\x01');  // metres
    chunk(png, "pHYs", phys);
    chunk(png, "IDAT", zlibCompress(raw));
    // IEND carries no data, only its length, type and CRC.
    chunk(png, "IEND", {});
    return png;
}

}  // namespace platform
