// What a front end implements and what it may call: the whole contract
// between the program and whatever shows its surface and brings its keys (an
// SDL window, a Win32 window, a browser canvas, torvelin-snap's script).
//
// A front end owns `main`. It makes a Display, hands it with the program body
// (torvelin::HOOFDPROGRAMMA) to runProgram, and ends the process with the
// status that comes back. While the program runs, the front end is only
// called through its Display, on the program's own thread:
//   open     once, when the program opens its window (InitGraph);
//   waitKey  whenever the program needs a key and none is queued: show the
//            surface (pixels()), then wait until at least one key code has
//            been queued with pushKey. It may also throw Halt to end the
//            program (a script has run out of keys, say);
//   poll     when the program looks for keys typed ahead: queue what came
//            in, without waiting;
//   beep     the warning sound: start it and return at once;
//   close    once, when the program closes its window or ends.
// Key codes follow the keyboard contract of keys.h: keyCodes() for key
// presses, textCodes() for typed text; a request to close the window is the
// key Key::Close (0, 107) and the window stays open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "halt.h"
#include "keys.h"
#include "surface.h"

namespace platform {

class Display {
public:
    virtual ~Display() = default;
    // Opens the window, caption `caption`, showing the 640 x 480 surface.
    // False, with the reason in `why`, when it cannot be opened.
    virtual bool open(std::string_view caption, std::string& why) = 0;
    virtual void close() = 0;
    virtual void waitKey() = 0;
    virtual void poll() {}
    virtual void beep() = 0;
};

// The key buffer: 256 codes; a code typed while it is full is dropped.
void pushKey(uint8_t code);
void pushKeys(const std::vector<uint8_t>& codes);
bool keyQueued();

// Runs the program body with `display`, from a fresh surface, drawing state
// and key buffer. Gives the exit status: the body's, or that of the Halt
// that ended it; `reason` (when given) tells which, None when the body ended
// by itself. The display is closed afterwards.
int runProgram(Display& display, int (*body)(), HaltReason* reason = nullptr);

// ---- helpers every front end needs ----------------------------------------

// Byte order of one pixel in memory.
enum class PixelFormat {
    RGB24,   // r, g, b
    RGBA32,  // r, g, b, 255 (canvas ImageData)
    BGRA32,  // b, g, r, 255 (Windows DIBs, SDL's ARGB8888 on little-endian machines)
};
int bytesPerPixel(PixelFormat format);

// The surface with every pixel made `scale` x `scale`, as rows of `format`
// from `dst` on, `pitch` bytes apart (at least 640 * scale * bytes a pixel).
void convertSurface(const Pixels& pix, PixelFormat format, int scale, uint8_t* dst, size_t pitch);

// Where the surface stands in a client area of w x h: the largest whole
// scale at which it fits (at least 1), centred; the rest is black.
struct Placement {
    int scale, x, y, w, h;
};
Placement letterbox(int w, int h);

}  // namespace platform
