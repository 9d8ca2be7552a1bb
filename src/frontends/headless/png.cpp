#include "png.h"

#include <png.h>

#include <csetjmp>

#include "platform/file.h"

namespace platform {

namespace {

void toFile(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<OutFile*>(png_get_io_ptr(png));
    if (!out->write(data, n)) png_error(png, "write failed");
}

void noFlush(png_structp) {}

// libpng's own handlers would print to stderr; the caller says what failed.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// The libpng calls, in a frame of their own that holds nothing with a
// destructor: an error of libpng (or of the file) ends them by longjmp.
bool encode(OutFile* out, const Pixels* pix, int scale) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_byte row[WIDTH * 8 / 2];  // a row at the largest scale, two pixels a byte
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const png_uint_32 w = WIDTH * scale, h = HEIGHT * scale;
    png_set_write_fn(png, out, toFile, noFlush);
    png_set_IHDR(png, info, w, h, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {PALETTE[i].r, PALETTE[i].g, PALETTE[i].b};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < HEIGHT; ++y) {
        for (png_uint_32 i = 0; i < (w + 1) / 2; ++i) row[i] = 0;
        for (png_uint_32 x = 0; x < w; ++x) {
            const uint8_t c = (*pix)[y][x / scale];
            row[x / 2] |= (x & 1) ? c : static_cast<png_byte>(c << 4);
        }
        for (int k = 0; k < scale; ++k) png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const Pixels& pix, int scale, std::string& why) {
    if (scale < 1 || scale > 8) {
        why = path + ": scale " + std::to_string(scale) + " outside 1..8";
        return false;
    }
    OutFile out;
    std::string reason;
    if (!out.open(path, OutFile::Mode::Fresh, reason)) {
        why = path + ": " + reason;
        return false;
    }
    if (!encode(&out, &pix, scale)) {
        why = path + ": " + (out.ok() ? std::string("cannot encode the PNG") : out.error());
        out.abort();
        return false;
    }
    if (!out.commit(reason)) {
        why = path + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace platform
