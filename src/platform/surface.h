// The drawing surface: 640 x 480 pixels of 16 colours, and font 0.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// One colour index (0..15) a pixel, row after row.
using Pixels = std::array<std::array<uint8_t, WIDTH>, HEIGHT>;

struct Rgb {
    uint8_t r, g, b;
};
// The standard VGA palette of the 16 colours: 00/A8/54/FC per channel.
extern const std::array<Rgb, 16> PALETTE;

// The surface as the program has drawn it so far.
const Pixels& pixels();

// While `unseen` holds, the drawing operations change no pixel (the drawing
// state they set, colours, styles and viewport, still changes). A front end
// that types a route's keys one a wait sets it while a confirming key is
// still to come: that key's screen is drawn afresh on a cleared surface
// before any frame shows, so what is drawn meanwhile is never seen
// (route::Typist does it). Every run starts with it off.
void setUnseen(bool unseen);

// The 16 rows of glyph `ch` of font 0, high bit left.
const uint8_t* fontGlyph(uint8_t ch);

}  // namespace platform
