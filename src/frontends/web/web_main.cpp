// torvelin in a web page: the program compiled to WebAssembly, its window a
// canvas. Waiting for a key yields to the browser (Asyncify): the page runs
// on, and a keydown wakes the program again. The page (runner.js) starts a
// run with web_run, hands keys to web_key and asks a run to stop with
// web_stop; the program reaches the page through the Module.torvelin* hooks.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "UNTLYSI0.h"
#include "frontends/route/pointer.h"
#include "frontends/viewer_cli.h"
#include "platform/frontend.h"
#include "platform/printable.h"
#include "torvelin.h"
#include "web_keys.h"

// ---- the page's side ------------------------------------------------------

// Shows the frame (640 x 480 RGBA at `rgba`) on the canvas; `waiting` counts
// it as a wait for a key.
EM_JS(void, web_show, (const uint8_t* rgba, int waiting),
      { Module.torvelinShow(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), waiting); });
// Returns to the browser until the page calls Module.torvelinWake.
EM_JS(void, web_sleep, (), { Asyncify.handleSleep(function(wakeUp) { Module.torvelinWake = wakeUp; }); });
EM_JS(void, web_beep, (), { Module.torvelinBeep(); });
EM_JS(void, web_opened, (const char* caption), { Module.torvelinOpened(UTF8ToString(caption)); });
EM_JS(void, web_closed, (), { Module.torvelinClosed(); });
// The run is over: `how` is "ended" (the program ended by itself), "file"
// (the observation file failed; its message came on stderr) or "stopped".
EM_JS(void, web_ended, (int status, const char* how), { Module.torvelinEnded(status, UTF8ToString(how)); });

namespace {

bool stopRequested = false;
// Keys planned by clicks, taps, the wheel and days, and the keys typed
// meanwhile: typed one a wait, only the last frame shown.
route::Typist typist;

class WebDisplay : public platform::Display {
public:
    bool open(std::string_view caption, std::string&) override {
        const std::string title(caption);
        web_opened(title.c_str());
        return true;
    }

    void close() override {
        show(false);
        web_closed();
    }

    void waitKey() override {
        if (!stopRequested && typist.deliver()) return;
        show(true);
        while (!platform::keyQueued()) {
            if (stopRequested) throw platform::Halt{0, platform::HaltReason::Stopped};
            if (typist.deliver()) break;
            web_sleep();
        }
    }

    void beep() override { web_beep(); }

private:
    void show(bool waiting) {
        platform::convertSurface(platform::pixels(), platform::PixelFormat::RGBA32, 1, frame_.data(),
                                 platform::WIDTH * 4);
        web_show(frame_.data(), waiting ? 1 : 0);
    }

    std::array<uint8_t, platform::WIDTH * platform::HEIGHT * 4> frame_{};
};

}  // namespace

extern "C" {

// Runs the program once, from the observation file TORVELIN.VSs in the
// current folder, and tells the page how it ended. `name` is the file's name
// as the user knows it (the file picked, the ?data= name): the program's
// messages name it so.
EMSCRIPTEN_KEEPALIVE int web_run(const char* name) {
    stopRequested = false;
    typist.clear();
    platform::setObservationFile(UNTLYSI0::FILENAAM, name);
    // The page says itself which file it tried and what to do about it.
    platform::setMissingFileAdvice("");
    static WebDisplay display;
    platform::HaltReason reason = platform::HaltReason::None;
    const int status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
    const char* how = reason == platform::HaltReason::None        ? "ended"
                      : reason == platform::HaltReason::FileError ? "file"
                      : reason == platform::HaltReason::Stopped   ? "stopped"
                                                                  : platform::describe(reason);
    web_ended(status, how);
    return status;
}

// A keydown: queues its codes and gives how many there were (the page then
// keeps the key from the browser and wakes the program). A key typed while
// the program was busy (`ahead`) reaches the page only once it waits again,
// after it has thrown away the keys typed ahead: its codes are dropped, as
// every other front end's are.
EMSCRIPTEN_KEEPALIVE int web_key(const char* key, const char* code, int mods, int ahead) {
    const auto codes = webfe::keyCodes(webfe::keyEvent(key, code, mods));
    // While planned keys are typed, a key waits its turn behind them.
    if (!ahead || typist.busy()) typist.key(codes);
    return static_cast<int>(codes.size());
}

// A press and release of the pointer (mouse, pen or finger) at points of the
// surface: a tap on a cell chooses it, a sideways swipe steps 23 days. Gives
// 1 when it typed something (the page then wakes the program).
EMSCRIPTEN_KEEPALIVE int web_pointer(int downX, int downY, int upX, int upY) {
    return typist.pointer(route::Pointer::stroke(platform::WIDTH, platform::HEIGHT, downX, downY, upX, upY)) ? 1 : 0;
}

// A notch of the wheel: 23 days on (forward) or back.
EMSCRIPTEN_KEEPALIVE int web_wheel(int forward) {
    return typist.pointer(route::Pointer::wheel(forward ? 1 : -1)) ? 1 : 0;
}

// A day of the page's date field to go to from where the program stands:
// "" when its keys are queued (the page then wakes the program), else why it
// cannot be, with the nearest day that works; nothing moves then. `screen`
// "" keeps the screen shown (the listing from the menu); the view and the
// language stay as they are.
EMSCRIPTEN_KEEPALIVE const char* web_jump(const char* date, const char* screen) {
    static std::string why;
    why.clear();
    route::Jump j{date, screen, 0, 0};
    std::vector<route::Press> keys;
    if (!route::planJump(platform::standing(), UNTLYSI0::NAAM(), j, keys, why)) return why.c_str();
    typist.plan([keys](const platform::Standing&) { return keys; });
    return "";
}

// The day the page's address asks for (?date=, ?screen=, ?view=,
// ?language=), at the program's first wait: each word as the address gives
// it, its bytes and their count (which may hold a 0), or -1 when it is not
// there; `twice` tells which were there more than once (bit 0 the date ..
// bit 3 the language). Read as the command line reads --date and its words:
// "" when the keys are queued, else what is wrong, or why the day cannot be
// (with the nearest that works).
EMSCRIPTEN_KEEPALIVE const char* web_open(const char* date, int dateBytes, const char* screen, int screenBytes,
                                          const char* view, int viewBytes, const char* language, int languageBytes,
                                          int twice) {
    static std::string why;
    why.clear();
    static const char* const WORDS[4] = {"date", "screen", "view", "language"};
    const char* const VALUES[4] = {date, screen, view, language};
    const int BYTES[4] = {dateBytes, screenBytes, viewBytes, languageBytes};
    viewercli::JumpWords w;
    std::optional<std::string>* const into[4] = {&w.date, &w.screen, &w.view, &w.language};
    for (int k = 0; k < 4; ++k) {
        if (BYTES[k] >= 0) *into[k] = std::string(VALUES[k], static_cast<size_t>(BYTES[k]));
        if ((twice & (1 << k)) && w.twice.empty()) w.twice = WORDS[k];
    }
    bool jumping = false;
    route::Jump j;
    std::vector<route::Press> keys;
    if (!viewercli::readJump(w, viewercli::Naming::Address, jumping, j, why) || !jumping ||
        !route::planJump(platform::standing(), UNTLYSI0::NAAM(), j, keys, why)) {
        // The words are said back as they came, a 0 or a line end in them too.
        why = platform::printable(why);
        return why.c_str();
    }
    typist.plan([keys](const platform::Standing&) { return keys; });
    return "";
}

// Ends the run at its next wait for a key (the page then wakes it).
EMSCRIPTEN_KEEPALIVE void web_stop() { stopRequested = true; }

}  // extern "C"
