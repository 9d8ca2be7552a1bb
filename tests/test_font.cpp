// The font against its source: the glyph table of the drawing layer
// (src/platform/font8x16.inc, made by tools/psf2font.py) checked against the
// console font it was made from, read here, and a few glyphs drawn out by
// hand. Every other test that compares text on the screen draws its expected
// letters with the program's own table; these tests are what keep that table
// honest.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "support.h"

namespace {

// Code page 437 in Unicode, byte by byte; bytes 1..31 and 127 are the
// pictures the PC shows for them, byte 0 has no glyph.
const uint16_t CP437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The rows of one glyph, "#" a pixel set, high bit left.
std::vector<std::string> rowsOf(const uint8_t* glyph) {
    std::vector<std::string> rows;
    for (int r = 0; r < 16; ++r) {
        std::string row;
        for (int b = 7; b >= 0; --b) row += (glyph[r] >> b & 1) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(Font, GlyphsDrawnOutByHand) {
    const struct {
        uint8_t byte;
        const char* what;
        std::vector<std::string> rows;
    } cases[] = {
        {'A',
         "A",
         {"........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.", "#######.", "##...##.",
          "##...##.", "##...##.", "##...##.", "........", "........", "........", "........"}},
        {'0',
         "0",
         {"........", "........", "..###...", ".##.##..", "##...##.", "##...##.", "##.#.##.", "##.#.##.", "##...##.",
          "##...##.", ".##.##..", "..###...", "........", "........", "........", "........"}},
        {0x84,
         "a umlaut",
         {"........", "........", ".##.##..", ".##.##..", "........", ".####...", "....##..", ".#####..", "##..##..",
          "##..##..", "##..##..", ".###.##.", "........", "........", "........", "........"}},
        {0xDB, "full block", std::vector<std::string>(16, "########")},
        {' ', "blank", std::vector<std::string>(16, "........")},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsOf(platform::fontGlyph(c.byte)), c.rows) << c.what;
}

// The console font the table was made from, as tools/psf2font.py names it:
// Debian's console-setup-linux (installed by tools/setup-deps.sh).
constexpr const char* SOURCE = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

TEST(Font, EveryGlyphIsTheConsoleFontsGlyphOfItsCharacter) {
    if (!tv::fs::exists(SOURCE)) FAIL() << SOURCE << " is missing: tools/setup-deps.sh installs console-setup-linux";
    const tv::Command unzip = tv::shell(std::string("gzip -dc ") + SOURCE);
    ASSERT_EQ(unzip.status, 0) << unzip.err;
    const std::string& raw = unzip.out;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(raw.at(i)); };
    // PSF version 1: magic 36 04, mode, bytes a glyph; 512 glyphs when mode
    // has bit 0; a Unicode table after the glyphs when it has bit 1.
    ASSERT_GE(raw.size(), 4u);
    ASSERT_TRUE(byte(0) == 0x36 && byte(1) == 0x04) << "not a PSF1 font";
    const int mode = byte(2), height = byte(3);
    ASSERT_EQ(height, 16);
    ASSERT_TRUE(mode & 2) << "the font has no Unicode table";
    const size_t count = (mode & 1) ? 512 : 256;
    const size_t glyphs = 4;
    // Each glyph's code points, ended by FFFF; sequences after FFFE are not
    // single characters. The first glyph that names a character is its glyph.
    std::vector<int> glyphOf(0x10000, -1);
    size_t pos = glyphs + count * 16;
    for (size_t g = 0; g < count; ++g) {
        bool sequences = false;
        for (;;) {
            ASSERT_LT(pos + 1, raw.size()) << "the Unicode table ends early";
            const unsigned u = byte(pos) | byte(pos + 1) << 8;
            pos += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) sequences = true;
            else if (!sequences && glyphOf[u] < 0) glyphOf[u] = static_cast<int>(g);
        }
    }
    int found = 0;
    for (int b = 0; b < 256; ++b) {
        const int g = CP437[b] ? glyphOf[CP437[b]] : -1;
        std::vector<std::string> expected(16, "........");  // a character the font lacks is blank
        if (g >= 0) {
            ++found;
            expected = rowsOf(reinterpret_cast<const uint8_t*>(raw.data() + glyphs + static_cast<size_t>(g) * 16));
        }
        EXPECT_EQ(rowsOf(platform::fontGlyph(static_cast<uint8_t>(b))), expected)
            << "byte " << b << " (U+" << std::hex << CP437[b] << std::dec << ")";
    }
    // The font lacks some of the pictures of bytes 1..31 (they are blank);
    // fewer found than that would mean the Unicode table was misread.
    EXPECT_GE(found, 200) << "characters of code page 437 found in the font";
}

}  // namespace
