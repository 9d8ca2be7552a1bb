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
//   close    once for each open: when the program closes its window
//            (CloseGraph), or else when the run ends, however it ends
//            (also after a failed open).
// Key codes follow the keyboard contract of keys.h: keyCodes() for key
// presses, textCodes() for typed text; a request to close the window is the
// key Key::Close (0, 107) and the window stays open.
//
// Where the program stands (standing()): kept up to date by the program each
// time it is about to wait for a key, so that a front end can turn a click, a
// tap or a date into the keys a keyboard user would type. Reading it changes
// no pixel and no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Which screen the program waits on.
enum class Place : uint8_t {
    None,         // not waiting yet (or no more)
    Language,     // the language choice
    Menu,         // the main menu
    Listing,      // entry 1
    Operation,    // entry 2, the lysimeter operation chart
    Balance,      // entry 3, the water-balance chart
    Piezometers,  // entry 4
    Wells,        // entry 5, the dune wells
};

struct Standing {
    Place place = Place::None;
    int language = 1;       // 1 Dutch, 2 English, 3 German (on the language screen: the highlighted one)
    int cell = 0;           // highlighted language cell (1..3), menu entry (1..6) or command-bar cell (1..11)
    int menuEntry = 1;      // the menu's entry, kept while a screen runs (1..6)
    int view = 1;           // listing: 1 lysim, 2 peilb; lysimeter charts: 1 tanks 1 and 4, 2 tanks 2 and 3
    int32_t record = 0;     // the current record (RECNR), within the screens' bounds once a screen shows
    bool dated = false;     // whether `date` could be read
    char date[8] = {};      // the current record's date field as the file holds it ("19500301")
    int32_t records = 0;    // whole records in the file
    int32_t lastStart = 0;  // the last record a screen can start on (0 for fewer than 24 records)
    // The records the screen shows, as the screen itself says: the listing's
    // page (24 from the current record, fewer at the end of a short file), a
    // chart's days (from 40 before the current record, 96 or 93 of them, cut
    // at the start and the end of the file). count 0: no records (the
    // language screen, the menu).
    int32_t first = 0;
    int32_t count = 0;
    uint64_t waits = 0;  // how many times the program has waited for a key in this run
};

// Where the program stands; reset at the start of every run.
const Standing& standing();

// The observation file the program opens: TORVELIN.VSs in the current folder
// unless a front end names another before the run (torvelin FILE; "" names
// TORVELIN.VSs again); and the advice the program adds when that file is
// missing, in the words that apply where the front end runs. Both last until
// they are set again. `shown`, when given, is the file's name in the
// program's messages where its path means nothing to the user: the page
// keeps the bytes of the file the user picked in its own memory, and names
// it by the name it had.
void setObservationFile(std::string_view path, std::string_view shown = {});
void setMissingFileAdvice(std::string_view advice);
// (The name of the file the program opens, the one named or its own, is the
// observation unit's to tell: UNTLYSI0::NAAM().)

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
