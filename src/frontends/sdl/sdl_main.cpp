// torvelin: the viewer in an SDL window. The 640 x 480 surface is shown at the
// largest whole-number scale that fits the window, nearest-neighbour, so that
// it stays sharp; the window is presented whenever the program waits for a key
// and whenever it is exposed, and waiting uses no CPU.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "UNTLYSI0.h"
#include "frontends/route/pointer.h"
#include "platform/frontend.h"
#include "sdl_present.h"
#include "sdl_x11.h"
#include "torvelin.h"
#include "frontends/viewer_cli.h"
#include "frontends/viewer_window.h"

namespace {

using platform::Key;

// The key of an SDL key event, or nothing when the key types a character
// (that comes as text input) or has no code.
bool specialKey(const SDL_Keysym& sym, platform::KeyPress& p) {
    const bool numLock = sym.mod & KMOD_NUM;
    p.shift = sym.mod & KMOD_SHIFT;
    p.ctrl = sym.mod & KMOD_CTRL;
    p.alt = sym.mod & KMOD_LALT;  // right Alt is AltGr on most layouts
    if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F12) {
        p.key = static_cast<Key>(static_cast<int>(Key::F1) + (sym.sym - SDLK_F1));
        return true;
    }
    struct Named {
        SDL_Keycode sym;
        Key key;
    };
    static constexpr Named NAMED[] = {
        {SDLK_RETURN, Key::Enter},  {SDLK_KP_ENTER, Key::Enter},      {SDLK_RETURN2, Key::Enter},
        {SDLK_ESCAPE, Key::Escape}, {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},
        {SDLK_UP, Key::Up},         {SDLK_DOWN, Key::Down},           {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},   {SDLK_HOME, Key::Home},           {SDLK_END, Key::End},
        {SDLK_PAGEUP, Key::PgUp},   {SDLK_PAGEDOWN, Key::PgDn},       {SDLK_INSERT, Key::Ins},
        {SDLK_DELETE, Key::Del},
    };
    // The keypad moves the highlight while Num Lock is off.
    static constexpr Named KEYPAD[] = {
        {SDLK_KP_8, Key::Up},   {SDLK_KP_2, Key::Down},     {SDLK_KP_4, Key::Left}, {SDLK_KP_6, Key::Right},
        {SDLK_KP_7, Key::Home}, {SDLK_KP_1, Key::End},      {SDLK_KP_9, Key::PgUp}, {SDLK_KP_3, Key::PgDn},
        {SDLK_KP_0, Key::Ins},  {SDLK_KP_PERIOD, Key::Del},
    };
    auto find = [&](const auto& table) {
        for (const Named& n : table)
            if (n.sym == sym.sym) {
                p.key = n.key;
                return true;
            }
        return false;
    };
    if (find(NAMED) || (!numLock && find(KEYPAD))) return true;
    if ((p.ctrl || p.alt) && ((sym.sym >= SDLK_a && sym.sym <= SDLK_z) || (sym.sym >= SDLK_0 && sym.sym <= SDLK_9))) {
        p.key = Key::Character;
        p.ch = static_cast<char32_t>(sym.sym);
        return true;
    }
    return false;
}

// Runs `f` with stderr sent to /dev/null: the libraries under SDL may say a
// great deal there (a missing sound device, a display that cannot be
// reached); the viewer says it in one line of its own.
template <class F>
auto quietly(F&& f) {
    std::fflush(stderr);
    const int savedErr = dup(2);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedErr >= 0 && devNull >= 0) dup2(devNull, 2);
    auto result = f();
    if (savedErr >= 0 && devNull >= 0) dup2(savedErr, 2);
    if (devNull >= 0) ::close(devNull);
    if (savedErr >= 0) ::close(savedErr);
    return result;
}

constexpr const char* NO_DISPLAY =
    "no graphical display could be reached (is DISPLAY or WAYLAND_DISPLAY set?); "
    "torvelin-snap runs the viewer without one";

// The window destroyed from outside (xkill, xdotool windowclose) or the
// connection to the X server lost: Xlib would print a request dump and end
// the process; the viewer ends with one line instead.
[[noreturn]] void windowGone() {
    // Several threads of the display library may run into it at once: the
    // first one says it and ends the process, the others wait for that.
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (said.test_and_set())
        for (;;) pause();
    static const char msg[] = "torvelin: the window was closed from outside; the viewer ends\n";
    if (write(2, msg, sizeof msg - 1) < 0) {}
    _exit(1);
}
// The viewer's own closing: errors of its last requests are no news.
std::atomic<bool> closing{false};
// The X window of the viewer, once it is open.
std::atomic<unsigned long> ownWindow{0};

// The start of Xlib's XErrorEvent, as its header lays it out.
struct XErrorStart {
    int type;
    void* display;
    unsigned long resourceid, serial;
    unsigned char error_code, request_code, minor_code;
};
constexpr unsigned char BAD_WINDOW = 3;

int onXError(void*, void* event) {
    // The viewer's own window no longer there: it was destroyed from
    // outside. Any other error (a window of another program that went away
    // while the display library looked at it, say) is not the viewer's
    // business.
    const auto* e = static_cast<const XErrorStart*>(event);
    if (!closing && e->error_code == BAD_WINDOW && ownWindow != 0 && e->resourceid == ownWindow) windowGone();
    return 0;
}
int onXIOError(void*) {
    if (closing) _exit(0);
    windowGone();
}

// Xlib's error handlers, reached in the library SDL uses, so that the
// viewer needs no X headers of its own. Set before SDL starts: SDL keeps the
// handlers it finds and puts them back when it quits, so that an error that
// arrives while the display is closed still comes here, not to Xlib's
// default, which would end the process with status 1 after a clean stop.
void catchXErrors() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11) return;
    using ErrorHandler = int (*)(void*, void*);
    using IOErrorHandler = int (*)(void*);
    if (auto set = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(x11, "XSetErrorHandler"))) set(onXError);
    if (auto set = reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(x11, "XSetIOErrorHandler")))
        set(onXIOError);
}

class SdlDisplay : public viewerwindow::Display {
public:
    // What is wrong with the file: on stderr; and, when stderr is no terminal
    // (started from the desktop's menu, a file manager or torvelin-open, where
    // nobody reads it), in a message box that lets the user go on or quit.
    bool goOn(const share::Warning& w) override {
        std::fprintf(stderr, "torvelin: %s\n", w.text.c_str());
        std::fflush(stderr);
        if (isatty(STDERR_FILENO)) return true;
        const SDL_MessageBoxButtonData buttons[2] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Quit"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Show it as it is"},
        };
        // X11's box breaks no line itself.
        std::string text;
        size_t column = 0;
        for (size_t i = 0; i < w.text.size(); ++i) {
            const size_t next = w.text.find(' ', i);
            const size_t word = (next == std::string::npos ? w.text.size() : next) - i;
            if (column > 0 && column + word > 72) {
                text.back() = '\n';
                column = 0;
            }
            text.append(w.text, i, word + (next == std::string::npos ? 0 : 1));
            column += word + 1;
            i += word;
        }
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window_, "torvelin", text.c_str(), 2, buttons, nullptr};
        int chosen = 1;
        // Without a display to show it on, the line on stderr has said it.
        if (quietly([&] { return SDL_ShowMessageBox(&box, &chosen); }) != 0) return true;
        return chosen == 1;
    }

    bool open(std::string_view caption, std::string& why) override {
        if (window_) {  // started afresh on a dropped file: the window stays
            reopened();
            return true;
        }
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wl || !*wl) && !std::getenv("SDL_VIDEODRIVER")) {
            why = NO_DISPLAY;
            return false;
        }
        // Without a Wayland display, do not let SDL try Wayland first (its
        // library complains on stderr about XDG_RUNTIME_DIR).
        if ((!wl || !*wl) && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (x && *x) catchXErrors();
        if (quietly([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0) {
            why = std::string(NO_DISPLAY) + " (" + SDL_GetError() + ")";
            return false;
        }
        // Without a display SDL falls back to drivers that show nothing and
        // deliver no keys: the program would wait for keys that cannot come.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
            SDL_Quit();
            why = NO_DISPLAY;
            return false;
        }
        SDL_Rect usable{0, 0, 640, 480};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        // Leave room for the window's frame and caption bar.
        const int scale = std::max(1, std::min(usable.w / 640, (usable.h - 32) / 480));
        const std::string title(caption);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                   480 * scale, 0);
        if (!window_) {
            why = SDL_GetError();
            SDL_Quit();
            return false;
        }
        // Straight into the window's pixels unless TORVELIN_SDL_TEXTURE asks
        // for the renderer (bench_present measures both).
        const auto way =
            std::getenv("TORVELIN_SDL_TEXTURE") ? sdlfe::Presenter::Way::Texture : sdlfe::Presenter::Way::WindowSurface;
        ownWindow = sdlfe::x11Window(window_);
        if (!presenter_.open(window_, way)) {
            why = SDL_GetError();
            close();
            return false;
        }
        SDL_StartTextInput();
        SDL_RaiseWindow(window_);
        present();
        return true;
    }

    void close() override {
        typist_.clear();
        if (!window_ || restarting()) return;
        closing = true;
        if (audio_) SDL_CloseAudioDevice(audio_);
        presenter_.close();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        window_ = nullptr;
        audio_ = 0;
    }

    // Keys planned by a click, a wheel notch or a day are typed one a wait
    // without showing the frames between; the last one shows.
    void waitKey() override {
        if (typist_.deliver()) return;
        present();
        SDL_Event e;
        while (!platform::keyQueued() && SDL_WaitEvent(&e)) {
            handle(e);
            if (!platform::keyQueued() && typist_.deliver()) break;
        }
    }

    void poll() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void beep() override {
        if (audioFailed_) return;
        if (!audio_) {
            SDL_AudioSpec want{}, have{};
            want.freq = 22050;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            const bool opened = quietly([&] {
                return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                       (audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) != 0;
            });
            if (!opened) {
                std::fprintf(stderr, "torvelin: no sound for the warning beep: %s\n", SDL_GetError());
                audioFailed_ = true;
                return;
            }
            // 150 ms of an 880 Hz square wave, quietly.
            tone_.resize(static_cast<size_t>(have.freq) * 15 / 100);
            for (size_t i = 0; i < tone_.size(); ++i) tone_[i] = ((i * 880 * 2 / have.freq) & 1) ? 4000 : -4000;
            SDL_PauseAudioDevice(audio_, 0);
        }
        if (SDL_GetQueuedAudioSize(audio_) > tone_.size() * sizeof(int16_t)) return;
        SDL_QueueAudio(audio_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(int16_t)));
    }

private:
    void present() { presenter_.present(platform::pixels()); }

    void push(const platform::KeyPress& p) { typist_.key(platform::keyCodes(p)); }

    // A notch of the wheel: 23 days on (forward) or back.
    void step(bool forward) { typist_.pointer(route::Pointer::wheel(forward ? 1 : -1)); }
    void released(int x, int y) {
        if (!pressed_) return;
        pressed_ = false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        typist_.pointer(route::Pointer::stroke(w, h, downX_, downY_, x, y));
    }
    // A file dropped on the window: the viewer starts afresh on it when it
    // can be read (and, damaged, the user goes on), else says why and goes
    // on as it was.
    void drop(const char* file) {
        std::string why;
        if (acceptDrop(file, why)) throw platform::Halt{0, platform::HaltReason::Stopped};
        if (why.empty()) return;
        std::fprintf(stderr, "torvelin: %s\n", why.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "torvelin", why.c_str(), window_);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN: {
            swallowText_ = false;
            platform::KeyPress p;
            if (specialKey(e.key.keysym, p)) {
                push(p);
                // A letter with Ctrl or Alt may come again as text: that is not typed.
                swallowText_ = p.key == Key::Character;
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (swallowText_) {
                swallowText_ = false;
                break;
            }
            platform::pushKeys(platform::textCodes(e.text.text));
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                platform::KeyPress p;
                p.key = Key::Close;
                push(p);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                present();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pressed_ = true;
                downX_ = e.button.x;
                downY_ = e.button.y;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) released(e.button.x, e.button.y);
            break;
        case SDL_MOUSEWHEEL: {
            const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            for (int i = 0; i < (y < 0 ? -y : y) && i < 10; ++i) step(y < 0);
            break;
        }
        case SDL_DROPFILE: {
            const std::string file = e.drop.file ? e.drop.file : "";
            SDL_free(e.drop.file);
            if (!file.empty()) drop(file.c_str());
            break;
        }
        case SDL_QUIT: {
            platform::KeyPress p;
            p.key = Key::Close;
            push(p);
            break;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: present(); break;
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    sdlfe::Presenter presenter_;
    SDL_AudioDeviceID audio_ = 0;
    bool audioFailed_ = false;
    bool swallowText_ = false;
    std::vector<int16_t> tone_;
    bool pressed_ = false;
    int downX_ = 0, downY_ = 0;
};

void onSignal(int sig) { _exit(128 + sig); }

}  // namespace

int main(int argc, char** argv) {
    viewercli::Args args;
    if (const int status = viewercli::parse(std::vector<std::string>(argv + 1, argv + argc), args); status >= 0)
        return status;
    viewerwindow::Start start;
    if (!viewercli::prepare(args, start)) return 2;
    // Ctrl+C and SIGTERM end the viewer at once: it holds nothing that could be lost.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    platform::setMissingFileAdvice(std::string("start the viewer in the folder that holds ") + UNTLYSI0::FILENAAM +
                                   ", or name the file: torvelin FILE");
    SdlDisplay display;
    return viewerwindow::run(display, args.file, start);
}
