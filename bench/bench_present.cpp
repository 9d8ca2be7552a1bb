// bench_present: what showing one frame in the SDL window costs: the
// conversion of the surface to window pixels and the presentation of the
// window, through the viewer's own code (sdl_present.h), both ways: straight
// into the window surface, and through a streaming texture. Needs a display
// (bench/present.sh runs it under Xvfb).
//
//   bench_present [--data DIR] [--scale N] [--frames N]
//
// The surface holds a real frame: the operation chart of the bundled sample.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "UNTLYSI0.h"
#include "UNTLYSI2.h"
#include "frontends/route/pointer.h"
#include "torvelin.h"
#include "Units/UNTGRAPHICS.h"
#include "platform/frontend.h"
#include "platform/testing.h"
#include "bench_displays.h"
#include "platform/graph.h"
#include "sdl_present.h"

namespace {

using benchdisplays::Confirm;

using Clock = std::chrono::steady_clock;

struct Figures {
    double mean, median, max;
};

Figures figures(std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    return {sum / static_cast<double>(us.size()), us[us.size() / 2], us.back()};
}

// The program run in the window with a Typist, as the viewer runs it: clicks
// on a cell and jumps across the whole record, each timed from the request
// to the final frame presented.
class Pointing : public platform::Display {
public:
    Pointing(sdlfe::Presenter& presenter, int rounds) : presenter_(presenter), rounds_(rounds) {}
    bool open(std::string_view, std::string&) override { return true; }
    void close() override {}
    void beep() override {}
    void waitKey() override {
        if (typist_.deliver()) return;
        presenter_.present(platform::pixels());
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0_).count();
        const double cpu = cpuUs() - cpu0_;
        if (step_ == Step::Click) clicks.push_back(us), clickCpu.push_back(cpu);
        if (step_ == Step::Jump) jumps.push_back(us), jumpCpu.push_back(cpu);
        next();
    }
    std::vector<double> clicks, jumps, clickCpu, jumpCpu;

private:
    // The processor time of this thread: on a machine shared with other
    // work, what the viewer itself spends.
    static double cpuUs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }
    enum class Step { Start, Click, Jump };
    void next() {
        const platform::Standing& at = platform::standing();
        t0_ = Clock::now();
        cpu0_ = cpuUs();
        if (at.place == platform::Place::Language || at.place == platform::Place::Menu) {
            step_ = Step::Start;
            platform::pushKey(13);
            return;
        }
        if (static_cast<int>(clicks.size()) < rounds_) {
            // A click on +23 days or -23 days, in turn.
            step_ = Step::Click;
            const int x = clicks.size() % 2 ? 200 : 415;
            typist_.plan([x](const platform::Standing& s) { return route::clickKeys(s, x, 450); });
        } else if (static_cast<int>(jumps.size()) < rounds_ / 10) {
            // The first day of the record on the listing, and the last a screen starts on on the dune wells.
            step_ = Step::Jump;
            route::Jump j;
            j.date = jumps.size() % 2 ? "1941-06-01" : lastDay();
            j.screen = jumps.size() % 2 ? "listing" : "wells";
            std::vector<route::Press> keys;
            std::string why;
            if (!route::planJump(at, UNTLYSI0::NAAM(), j, keys, why)) {
                std::fprintf(stderr, "bench_present: %s\n", why.c_str());
                throw platform::Halt{1, platform::HaltReason::Stopped};
            }
            typist_.plan([keys](const platform::Standing&) { return keys; });
        } else {
            throw platform::Halt{0, platform::HaltReason::KeysRanOut};
        }
        if (!typist_.deliver()) platform::pushKey(13);
    }
    std::string lastDay() {
        route::DayFile f;
        std::string why;
        long day = 0;
        if (f.open(UNTLYSI0::NAAM(), why) && f.dayOf(platform::standing().lastStart, day)) return route::iso(day);
        return "1961-01-01";
    }
    sdlfe::Presenter& presenter_;
    int rounds_;
    route::Typist typist_;
    Step step_ = Step::Start;
    Clock::time_point t0_ = Clock::now();
    double cpu0_ = 0;
};

int fail(const char* what) {
    std::fprintf(stderr, "bench_present: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = TORVELIN_SOURCE_DIR "/data";
    int scale = 0, frames = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0) data = argv[i + 1];
        else if (std::strcmp(argv[i], "--scale") == 0) scale = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(10, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: bench_present [--data DIR] [--scale N] [--frames N]\n");
            return 2;
        }
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "bench_present: --data %s: %s\n", data.c_str(), std::strerror(errno));
        return 2;
    }

    // A real frame on the surface.
    Confirm confirm;
    platform::testing::attach(&confirm);
    UNTLYSI0::OPSTARTEN();
    UNTGRAPHICS::GRHAALDRIVER();
    WinGraph::SetTextStyle(0, 0, 2);
    UNTLYSI0::RECNR = UNTLYSI0::XRECNR / 2;
    UNTLYSI2::GRABEDRIJF(1);
    platform::testing::detach();

    // The window as the viewer makes it.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    if (scale < 1) {
        SDL_Rect usable{0, 0, 640, 480};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        scale = std::max(1, std::min(usable.w / 640, (usable.h - 32) / 480));
    }
    SDL_Window* window =
        SDL_CreateWindow("bench_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, 0);
    if (!window) return fail("SDL_CreateWindow");

    // The conversion alone, into memory of the window's size.
    std::vector<uint8_t> target(static_cast<size_t>(640 * scale) * 480 * scale * 4);
    std::vector<double> convert;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        platform::convertSurface(platform::pixels(), platform::PixelFormat::BGRA32, scale, target.data(),
                                 static_cast<size_t>(640 * scale) * 4);
        convert.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const double frame60 = 1e6 / 60.0;
    const Figures c = figures(convert);
    std::printf("window %d x %d (scale %d), %d frames, video driver %s\n", 640 * scale, 480 * scale, scale, frames,
                SDL_GetCurrentVideoDriver());
    std::printf("  %-40s %9s %9s %9s %12s\n", "", "mean us", "median us", "max us", "of 60 Hz");
    std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n", "conversion at the window's scale", c.mean, c.median, c.max,
                100 * c.median / frame60);
    // The whole presentation, as the viewer does it at every wait for a key.
    SDL_DestroyWindow(window);
    for (auto way : {sdlfe::Presenter::Way::WindowSurface, sdlfe::Presenter::Way::Texture}) {
        window = SDL_CreateWindow("bench_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                  480 * scale, 0);
        if (!window) return fail("SDL_CreateWindow");
        sdlfe::Presenter presenter;
        if (!presenter.open(window, way)) return fail("presenter");
        std::vector<double> present;
        for (int i = 0; i < 10; ++i) presenter.present(platform::pixels());
        for (int i = 0; i < frames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            const auto t0 = Clock::now();
            presenter.present(platform::pixels());
            present.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        presenter.close();
        SDL_DestroyWindow(window);
        const Figures p = figures(present);
        std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n",
                    way == sdlfe::Presenter::Way::WindowSurface ? "convert + present, window surface (viewer)"
                                                                : "convert + present, streaming texture",
                    p.mean, p.median, p.max, 100 * p.median / frame60);
    }
    // From a click on a cell, and from a request to jump across the whole
    // record, to the final frame presented in the window surface.
    {
        window = SDL_CreateWindow("bench_present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                  480 * scale, 0);
        if (!window) return fail("SDL_CreateWindow");
        sdlfe::Presenter presenter;
        if (!presenter.open(window, sdlfe::Presenter::Way::WindowSurface)) return fail("presenter");
        Pointing pointing(presenter, 200);
        platform::runProgram(pointing, torvelin::HOOFDPROGRAMMA);
        presenter.close();
        SDL_DestroyWindow(window);
        const Figures c = figures(pointing.clicks), j = figures(pointing.jumps);
        const Figures cc = figures(pointing.clickCpu), jc = figures(pointing.jumpCpu);
        std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n", "click on a cell to its frame (goal 5 ms)", c.mean,
                    c.median, c.max, 100 * c.median / frame60);
        std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n", "  of it the viewer's processor time", cc.mean, cc.median,
                    cc.max, 100 * cc.median / frame60);
        std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n", "jump across the record to its frame (10 ms)", j.mean,
                    j.median, j.max, 100 * j.median / frame60);
        std::printf("  %-40s %9.1f %9.1f %9.1f %11.1f%%\n", "  of it the viewer's processor time", jc.mean, jc.median,
                    jc.max, 100 * jc.median / frame60);
    }
    SDL_Quit();
    return 0;
}
