// The project's own deflate (src/output/deflate.h), checked against a
// decoder that is not ours: Python's zlib, for streams of blocks with codes
// of their own (the workbook's parts) in every shape a block can take.
#include <algorithm>
#include <random>

#include "output/deflate.h"
#include "support.h"

namespace {

using platform::Deflater;

std::string inPieces(const std::string& raw, size_t piece, Deflater::Codes codes) {
    std::string out;
    Deflater d(codes, [&](std::string_view s) { out.append(s); });
    for (size_t i = 0; i < raw.size(); i += piece) d.add(std::string_view(raw).substr(i, piece));
    d.finish();
    EXPECT_EQ(d.in(), raw.size());
    EXPECT_EQ(d.out(), out.size());
    return out;
}

// Rows of a worksheet as the workbook writes them: much alike, never the same.
std::string sheetRows(int n) {
    std::string s;
    std::mt19937 rng(11);
    for (int r = 2; r < n + 2; ++r) {
        s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r - 2) +
             "</v></c><c r=\"B" + std::to_string(r) + "\" s=\"2\"><v>" + std::to_string(15128 + r) + "</v></c>";
        for (char col = 'C'; col <= 'Z'; ++col)
            s += std::string("<c r=\"") + col + std::to_string(r) + "\"><v>" +
                 std::to_string(rng() % 4000 / 100.0).substr(0, 5) + "</v></c>";
        s += "</row>";
    }
    return s;
}

}  // namespace

// Each input deflated in blocks: Python's zlib gives it back, and the
// stream stays within what its kind of bytes should take.
TEST(DeflateBlocks, PythonsZlibGivesBackEveryInput) {
    if (tv::shell("python3 -c 'import zlib'").status != 0) GTEST_SKIP() << "python3 with zlib is not installed";
    std::mt19937 rng(5);
    std::string noise(200000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::string twoSymbols(100000, 'a');  // a block of literals of two kinds only
    for (size_t i = 0; i < twoSymbols.size(); i += 2) twoSymbols[i] = static_cast<char>('a' + (rng() & 1));
    std::string skewed;  // frequencies from 1 to 2^20: a Huffman code deeper than 15 bits without its limit
    for (int k = 0; k < 21; ++k) skewed += std::string(size_t{1} << k, static_cast<char>('A' + k));
    std::shuffle(skewed.begin(), skewed.end(), rng);
    const std::string rows = sheetRows(3000);  // about 20 blocks of 32,768 symbols
    struct Case {
        const char* name;
        std::string raw;
        size_t atMost;
    } cases[] = {
        {"empty", "", 8},
        {"one byte", "x", 8},
        {"a run of 258", std::string(258, 'a'), 16},
        {"a long run", std::string(300000, '\0'), 1000},
        {"every byte value",
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i) s += char(i);
             return s;
         }(),
         330},
        {"noise, over several blocks", noise, noise.size() * 9 / 8 + 64},
        {"two symbols", twoSymbols, twoSymbols.size() / 8 * 7},
        {"frequencies far apart", skewed, skewed.size() / 2},
        {"worksheet rows", rows, rows.size() * 2 / 9},  // zlib -6 takes 0.18, ours 0.20
        {"32 KiB back", noise.substr(0, 32768) + noise.substr(0, 300), 32768 * 9 / 8 + 64},
    };
    tv::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string z = platform::deflate(c.raw, Deflater::Codes::Blocks);
        EXPECT_LE(z.size(), c.atMost);
        tv::spit(dir / "in.z", z);
        const tv::Command d = tv::shell(
            "python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.decompress("
            "open(sys.argv[1], \"rb\").read(), -15))' " +
            (dir / "in.z").string());
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_TRUE(d.out == c.raw) << "decoded " << d.out.size() << " bytes, wanted " << c.raw.size();
    }
    // Blocks take fewer bytes than the one fixed block on text.
    EXPECT_LT(platform::deflate(rows, Deflater::Codes::Blocks).size() * 10,
              platform::deflate(rows, Deflater::Codes::OneFixedBlock).size() * 9);
}

// The bytes of a stream do not depend on the pieces its input came in (the
// workbook's days sheet comes a row at a time): the same matches across a
// piece's end, the window carried over, for both kinds of codes.
TEST(DeflateBlocks, SameBytesWhateverThePieces) {
    std::mt19937 rng(9);
    std::string raw = sheetRows(400);
    for (int i = 0; i < 20000; ++i) raw += static_cast<char>(rng() % 7 ? 'x' : rng());
    raw += raw.substr(1000, 70000);  // matches from far back, over the window's edge
    for (Deflater::Codes codes : {Deflater::Codes::Blocks, Deflater::Codes::OneFixedBlock}) {
        const std::string whole = platform::deflate(raw, codes);
        for (size_t piece : {size_t{1}, size_t{3}, size_t{257}, size_t{4096}, size_t{65536}}) {
            SCOPED_TRACE(piece);
            EXPECT_TRUE(inPieces(raw, piece, codes) == whole);
        }
    }
}

// Code lengths under the 15-bit limit of deflate: the fewest bits where the
// plain Huffman code fits, a complete code (Kraft sum 1) always, and no
// code longer than the limit where frequencies far apart would need one.
TEST(DeflateBlocks, HuffmanLengthsWithinTheirLimit) {
    std::vector<uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 25)
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    struct Case {
        const char* what;
        std::vector<uint32_t> freq;
        int limit;
        std::vector<uint8_t> lengths;  // empty: only the limit and completeness are checked
    } cases[] = {
        {"two symbols", {5, 9}, 15, {1, 1}},
        {"unused symbols get no code", {0, 3, 0, 3, 0}, 15, {0, 1, 0, 1, 0}},
        {"eight alike", std::vector<uint32_t>(8, 4), 15, std::vector<uint8_t>(8, 3)},
        {"halving frequencies", {8, 4, 2, 1, 1}, 15, {1, 2, 3, 4, 4}},
        {"halving, cut at 3 bits: 32 bits, not 34 as 2 2 2 3 3", {8, 4, 2, 1, 1}, 3, {1, 3, 3, 3, 3}},
        {"Fibonacci, 24 bits deep without the limit", fibonacci, 15, {}},
        {"Fibonacci under the code-length code's 7 bits",
         std::vector<uint32_t>(fibonacci.begin(), fibonacci.begin() + 19),
         7,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> got = platform::huffmanLengths(c.freq, c.limit);
        ASSERT_EQ(got.size(), c.freq.size());
        if (!c.lengths.empty()) {
            EXPECT_EQ(got, c.lengths);
        }
        double kraft = 0;
        int longest = 0;
        for (size_t s = 0; s < got.size(); ++s) {
            EXPECT_EQ(got[s] == 0, c.freq[s] == 0) << "symbol " << s;
            if (got[s]) kraft += 1.0 / static_cast<double>(1u << got[s]);
            longest = std::max(longest, static_cast<int>(got[s]));
        }
        EXPECT_EQ(kraft, 1.0);
        EXPECT_LE(longest, c.limit);
        if (c.lengths.empty()) {
            EXPECT_EQ(longest, c.limit) << "the limit was not needed";
        }
    }
}
