// torvelin in a web page: the program compiled to WebAssembly, its window a
// canvas. Waiting for a key yields to the browser (Asyncify): the page runs
// on, and a keydown wakes the program again. The page (index.html) starts a
// run with web_run, hands keys to web_key and asks a run to stop with
// web_stop; the program reaches the page through the Module.torvelin* hooks.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/frontend.h"
#include "torvelin.h"
#include "web_keys.h"

// ---- the page's side ------------------------------------------------------

// Shows the frame (640 x 480 RGBA at `rgba`) on the canvas; `waiting` counts
// it as a wait for a key.
EM_JS(void, web_show, (const uint8_t* rgba, int waiting), {
    Module.torvelinShow(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), waiting);
});
// Returns to the browser until the page calls Module.torvelinWake.
EM_JS(void, web_sleep, (), {
    Asyncify.handleSleep(function(wakeUp) { Module.torvelinWake = wakeUp; });
});
EM_JS(void, web_beep, (), { Module.torvelinBeep(); });
EM_JS(void, web_opened, (const char* caption), { Module.torvelinOpened(UTF8ToString(caption)); });
EM_JS(void, web_closed, (), { Module.torvelinClosed(); });
// The run is over: `how` is "ended" (the program ended by itself), "file"
// (the observation file failed; its message came on stderr) or "stopped".
EM_JS(void, web_ended, (int status, const char* how), { Module.torvelinEnded(status, UTF8ToString(how)); });

namespace {

bool stopRequested = false;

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
        show(true);
        while (!platform::keyQueued()) {
            if (stopRequested) throw platform::Halt{0, platform::HaltReason::Stopped};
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
// current folder, and tells the page how it ended.
EMSCRIPTEN_KEEPALIVE int web_run() {
    stopRequested = false;
    static WebDisplay display;
    platform::HaltReason reason = platform::HaltReason::None;
    const int status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
    const char* how = reason == platform::HaltReason::None       ? "ended"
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
    if (!ahead) platform::pushKeys(codes);
    return static_cast<int>(codes.size());
}

// Ends the run at its next wait for a key (the page then wakes it).
EMSCRIPTEN_KEEPALIVE void web_stop() { stopRequested = true; }

}  // extern "C"
