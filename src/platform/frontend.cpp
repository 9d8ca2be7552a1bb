/*
 * Holds the state shared by a run and its front end: the current display and whether it has been
 * closed, where the program stands, and the observation file settings. runProgram resets the
 * standing, surface and keys, installs the display, and runs the body. A Halt thrown by the body
 * becomes the returned status and reason. On any exit, the display is closed once and the keys are
 * cleared. The rest turns the 16-colour surface into a front end's pixel rows and centres it at a
 * whole scale.
 */
#include "frontend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "program.h"
#include "session.h"

namespace platform {

namespace {
Display* current = nullptr;
// setDisplay and displayOpened clear this flag, so Display::close runs at most once for each open.
bool closed = false;  // the current display closed since it was last opened
Standing now;
std::string fileName;    // "": the program's own
std::string fileShown;   // "": messages name the file by fileName
std::string fileAdvice;  // when adviceGiven
bool adviceGiven = false;
}  // namespace

const Standing& standing() { return now; }
void setObservationFile(std::string_view path, std::string_view shown) {
    fileName = path;
    fileShown = shown;
}
void setMissingFileAdvice(std::string_view advice) {
    fileAdvice = advice;
    adviceGiven = true;
}

namespace program {
void stand(const Standing& s) {
    // The caller's waits field is ignored: the count carries on from the previous standing, one
    // more for each call.
    const uint64_t waits = now.waits + 1;
    now = s;
    now.waits = waits;
}
const std::string& observationFileNamed() { return fileName; }
const std::string& observationFileShown() { return fileShown; }
const std::string* missingFileAdvice() { return adviceGiven ? &fileAdvice : nullptr; }
}  // namespace program

namespace session {
Display* display() { return current; }
void setDisplay(Display* display) {
    current = display;
    closed = false;
}
void displayOpened() { closed = false; }
void closeDisplay() {
    // With no display, or one already closed (CloseGraph followed by the end of the run), nothing
    // is called.
    if (!current || closed) return;
    closed = true;
    current->close();
}
}  // namespace session

const char* describe(HaltReason reason) {
    switch (reason) {
    case HaltReason::None: return "";
    case HaltReason::KeysRanOut: return "keys ran out";
    case HaltReason::FileError: return "observation file error";
    case HaltReason::WindowNotOpened: return "the window could not be opened";
    case HaltReason::FrameNotWritten: return "frame not written";
    case HaltReason::Stopped: return "stopped";
    }
    return "";
}

namespace {
// A run begins on a fresh surface, drawing state and key buffer, and ends
// with no display and an empty key buffer.
void begin(Display* display) {
    now = Standing{};
    session::resetSurface();
    session::clearKeys();
    session::setDisplay(display);
}
void end() {
    now.place = Place::None;
    session::setDisplay(nullptr);
    session::clearKeys();
}
}  // namespace

int runProgram(Display& display, int (*body)(), HaltReason* reason) {
    begin(&display);
    // The display is closed however the body ends, an exception included,
    // unless the program closed it itself (CloseGraph): once either way.
    struct Finish {
        ~Finish() {
            session::closeDisplay();
            end();
        }
    } finish;
    // Set on both paths below; any exception other than Halt leaves through Finish and is not
    // caught here.
    int status;
    HaltReason why = HaltReason::None;
    try {
        status = body();
    } catch (const Halt& h) {
        status = h.status;
        why = h.reason;
    }
    if (reason) *reason = why;
    return status;
}

int bytesPerPixel(PixelFormat format) { return format == PixelFormat::RGB24 ? 3 : 4; }

void convertSurface(const Pixels& pix, PixelFormat format, int scale, uint8_t* dst, size_t pitch) {
    if (scale < 1) scale = 1;
    const int bpp = bytesPerPixel(format);
    // Each palette colour as the bytes of one pixel.
    std::array<std::array<uint8_t, 4>, 16> colour{};
    for (int i = 0; i < 16; ++i) {
        const Rgb& c = PALETTE[i];
        if (format == PixelFormat::BGRA32) colour[i] = {c.b, c.g, c.r, 255};
        else colour[i] = {c.r, c.g, c.b, 255};
    }
    // One scaled row, e.g. 640 * 2 * 4 = 5120 bytes for BGRA32 at scale 2.
    const size_t rowBytes = static_cast<size_t>(WIDTH) * scale * bpp;
    for (int y = 0; y < HEIGHT; ++y) {
        // Each source row becomes `scale` output rows: the first is drawn here, and the loop at
        // the end copies it to the others.
        uint8_t* row = dst + static_cast<size_t>(y) * scale * pitch;
        const uint8_t* src = pix[y].data();
        if (bpp == 4) {
            uint32_t word[16];
            for (int i = 0; i < 16; ++i) std::memcpy(&word[i], colour[i].data(), 4);
            if (scale == 1) {
                // The & 15 keeps every index within the 16-entry colour table.
                for (int x = 0; x < WIDTH; ++x) std::memcpy(row + 4 * x, &word[src[x] & 15], 4);
            } else if (scale == 2) {
                for (int x = 0; x < WIDTH; ++x) {
                    // Multiplying by 0x100000001 puts the 32-bit pixel in both halves, so one
                    // 8-byte store writes both copies of the pixel.
                    const uint64_t two = word[src[x] & 15] * 0x100000001ull;
                    std::memcpy(row + 8 * x, &two, 8);
                }
            } else {
                uint8_t* out = row;
                for (int x = 0; x < WIDTH; ++x)
                    for (int k = 0; k < scale; ++k, out += 4) std::memcpy(out, &word[src[x] & 15], 4);
            }
        } else {
            uint8_t* out = row;
            for (int x = 0; x < WIDTH; ++x) {
                const uint8_t* c = colour[src[x] & 15].data();
                for (int k = 0; k < scale; ++k, out += bpp) std::memcpy(out, c, static_cast<size_t>(bpp));
            }
        }
        for (int k = 1; k < scale; ++k) std::memcpy(row + k * pitch, row, rowBytes);
    }
}

Placement letterbox(int w, int h) {
    // Example: 1920 x 1080 gives min(3, 2) = 2, a 1280 x 960 image at x 320, y 60. A client area
    // smaller than 640 x 480 still gets scale 1, with negative offsets.
    const int scale = std::max(1, std::min(w / WIDTH, h / HEIGHT));
    Placement p{scale, 0, 0, WIDTH * scale, HEIGHT * scale};
    p.x = (w - p.w) / 2;
    p.y = (h - p.h) / 2;
    return p;
}

}  // namespace platform

namespace platform::testing {

// Runs begin and end without a body, so tests can drive the session directly between the two
// calls.
void attach(Display* display) { begin(display); }

void detach() { end(); }

}  // namespace platform::testing
