// The PNG encoder of torvelin-snap, checked against decoders that are not
// ours: Python's zlib for the deflate stream, ImageMagick for whole files.
#include <fstream>
#include <random>
#include <sstream>

#include "output/png_encode.h"
#include "support.h"

namespace {

TEST(PngChecksums, KnownValues) {
    // The check values of the CRC-32 of PNG/zlib and of Adler-32.
    EXPECT_EQ(platform::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(platform::crc32(""), 0u);
    EXPECT_EQ(platform::crc32("IEND"), 0xAE426082u);  // the CRC every PNG ends with
    EXPECT_EQ(platform::adler32("Wikipedia"), 0x11E60398u);
    EXPECT_EQ(platform::adler32(""), 1u);
    // Past the 5552 bytes after which the sums are reduced: 0xFF bytes give
    // a = 1 + 255 n and b = n + 255 n (n + 1) / 2, both mod 65521.
    const uint64_t n = 100000;
    const uint32_t a = static_cast<uint32_t>((1 + 255 * n) % 65521);
    const uint32_t b = static_cast<uint32_t>((n + 255 * n * (n + 1) / 2) % 65521);
    EXPECT_EQ(platform::adler32(std::string(n, '\xFF')), b << 16 | a);
    // In pieces, carried on.
    EXPECT_EQ(platform::crc32("6789", platform::crc32("12345")), 0xCBF43926u);
    EXPECT_EQ(platform::adler32("pedia", platform::adler32("Wiki")), 0x11E60398u);
}

TEST(PngDeflate, PythonsZlibGivesBackEveryInput) {
    if (tv::shell("python3 -c 'import zlib'").status != 0) GTEST_SKIP() << "python3 with zlib is not installed";
    std::mt19937 rng(7);
    std::string noise(70000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    std::string rows;  // the same 321-byte row again and again, with a change now and then
    for (int y = 0; y < 300; ++y) {
        std::string row(321, static_cast<char>(0x11));
        row[0] = 0;
        row[1 + (y * 7) % 320] = static_cast<char>(y);
        rows += row;
    }
    std::string farApart = noise.substr(0, 32768) + noise.substr(0, 40);  // a match exactly 32 KiB back
    struct Case {
        const char* name;
        std::string raw;
        size_t atMost;  // bytes the stream may take
    } cases[] = {
        {"empty", "", 16},
        {"one byte", "x", 16},
        {"three bytes", "abc", 16},
        {"a run of 258", std::string(258, 'a'), 16},
        {"a run of 259", std::string(259, 'a'), 16},
        {"a long run", std::string(200000, '\0'), 1300},  // 13 bits for every 258 bytes
        {"every byte value",
         [] {
             std::string s;
             for (int i = 0; i < 256; ++i) s += char(i);
             return s;
         }(),
         400},
        {"noise", noise, noise.size() * 9 / 8 + 16},
        {"rows", rows, 4000},
        {"32 KiB back", farApart, 32768 * 9 / 8 + 30},
    };
    tv::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string z = platform::zlibCompress(c.raw);
        EXPECT_LE(z.size(), c.atMost);
        tv::spit(dir / "in.z", z);
        const tv::Command d = tv::shell(
            "python3 -c 'import sys, zlib; sys.stdout.buffer.write(zlib.decompress("
            "open(sys.argv[1], \"rb\").read()))' " +
            (dir / "in.z").string());
        ASSERT_EQ(d.status, 0) << d.err;
        EXPECT_TRUE(d.out == c.raw) << "decoded " << d.out.size() << " bytes, wanted " << c.raw.size();
    }
}

// The standard VGA colours, written out here rather than taken from the program.
constexpr uint8_t VGA[16][3] = {{0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
                                {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
                                {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
                                {252, 84, 84}, {252, 84, 252}, {252, 252, 84}, {252, 252, 252}};

TEST(PngFile, ImageMagickReadsEveryPixelBackAtEveryScale) {
    if (tv::shell("convert -version").status != 0) GTEST_SKIP() << "ImageMagick is not installed";
    // All 16 colours in stripes, single pixels of odd and even columns, noise.
    auto pix = std::make_unique<platform::Pixels>();
    std::mt19937 rng(3);
    for (int y = 0; y < platform::HEIGHT; ++y)
        for (int x = 0; x < platform::WIDTH; ++x)
            (*pix)[y][x] = static_cast<uint8_t>(y < 160 ? x / 40 : y < 320 ? ((x + y) & 1) * 15 : rng() & 15);
    tv::TempDir dir;
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const std::string png = platform::encodePng(*pix, scale);
        // Signature, then IHDR: the size, 4 bits a pixel, palette colour.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(static_cast<uint8_t>(png[24]), 4);
        EXPECT_EQ(static_cast<uint8_t>(png[25]), 3);
        EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
        tv::spit(dir / "f.png", png);
        // The physical size a report places it at: 16 x 12 cm whatever the scale.
        const tv::Command size =
            tv::shell("identify -units PixelsPerCentimeter -format '%x %y %[fx:w/resolution.x] %[fx:h/resolution.y]' " +
                      (dir / "f.png").string());
        ASSERT_EQ(size.status, 0) << size.err;
        EXPECT_EQ(size.out, std::to_string(40 * scale) + " " + std::to_string(40 * scale) + " 16 12");
        const tv::Command c =
            tv::shell("convert " + (dir / "f.png").string() + " -depth 8 rgb:" + (dir / "f.rgb").string());
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string rgb = tv::slurp(dir / "f.rgb");
        const int w = platform::WIDTH * scale, h = platform::HEIGHT * scale;
        ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * h * 3);
        int wrong = 0;
        for (int y = 0; y < h && wrong < 5; ++y)
            for (int x = 0; x < w && wrong < 5; ++x) {
                const uint8_t c = (*pix)[y / scale][x / scale];
                const auto* got = reinterpret_cast<const uint8_t*>(rgb.data()) + (static_cast<size_t>(y) * w + x) * 3;
                if (got[0] != VGA[c][0] || got[1] != VGA[c][1] || got[2] != VGA[c][2]) {
                    ++wrong;
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(got[0]) << "," << int(got[1]) << ","
                                  << int(got[2]) << ", wanted colour " << int(c) << " (" << tv::colourName(c) << ")";
                }
            }
        if (wrong) {
            tv::Frame f;
            f.pix = *pix;
            ADD_FAILURE() << "the frame was saved as " << tv::saveFrame(f, "png-encode-scale" + std::to_string(scale));
        }
    }
}

}  // namespace
