// Deflate (RFC 1951) made here from first principles, and the checksums that
// go with it, so that every build (Linux, Windows, any zlib or none) writes
// the same bytes: the PNG frames of torvelin-snap and the Windows window, and
// the parts of torvelin-data's workbook. Every step is integer arithmetic in
// a fixed order; nothing depends on the system, the library or the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// CRC-32 of zip and PNG (ISO 3309), and Adler-32 of zlib, continued from
// `crc` / `adler` (their start values by default).
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);
uint32_t adler32(std::string_view bytes, uint32_t adler = 1);

// A deflate stream made as its bytes come, in pieces of any size: LZ77
// matches found greedily along hash chains (48 links, 32 KiB back), the
// same matches whatever the pieces. Compressed bytes go to `sink` as they
// are made.
//   OneFixedBlock: a single block with the fixed Huffman codes, each symbol
//     written as it is found (the PNG frames, whose bytes are pinned).
//   Blocks: a block every 32,768 symbols, each with the Huffman codes of its
//     own symbols (length-limited by package-merge) or the fixed ones when
//     those take fewer bits; for text such as XML about a fifth less.
class Deflater {
public:
    enum class Codes { OneFixedBlock, Blocks };
    Deflater(Codes codes, std::function<void(std::string_view)> sink);
    void add(std::string_view bytes);
    // Ends the stream; nothing may be added after it.
    void finish();
    // Bytes taken and bytes made so far.
    uint64_t in() const { return in_; }
    uint64_t out() const { return out_; }

private:
    struct Token {
        uint16_t litlen;  // a byte (0..255), or a match's length (3..258)
        uint16_t dist;    // 0 for a byte, else the match's distance (1..32768)
    };
    void compress(bool last);
    void emit(Token t);
    void block(bool last);
    void bits(uint32_t value, int count);
    void code(uint32_t code, int length);
    void flush(bool all);

    Codes codes_;
    std::function<void(std::string_view)> sink_;
    std::vector<uint8_t> buf_;    // the bytes from absolute position base_ on
    int64_t base_ = 0, pos_ = 0;  // pos_: the next position to match, absolute
    std::vector<int64_t> head_, prev_;
    std::vector<Token> tokens_;
    std::string pending_;  // whole bytes not yet given to the sink
    uint64_t acc_ = 0;
    int n_ = 0;
    uint64_t in_ = 0, out_ = 0;
    bool started_ = false, finished_ = false;
};

// Huffman code lengths of at most `limit` bits for the symbols of nonzero
// frequency, the fewest bits in all under that limit (package-merge); at
// least two symbols must have a frequency. For tests too.
std::vector<uint8_t> huffmanLengths(const std::vector<uint32_t>& freq, int limit);

// `raw` as a raw deflate stream.
std::string deflate(std::string_view raw, Deflater::Codes codes);

}  // namespace platform
