// bench_web: each screen's pass in the browser build, as bench_screens runs
// it natively (a display that confirms the highlighted cell at the first
// wait). bench/web_bench.py loads it in chromium and times bench_pass with
// performance.now around many passes.
#include <emscripten.h>
#include <unistd.h>

#include "UNTLYSI0.h"
#include "UNTLYSI1.h"
#include "UNTLYSI2.h"
#include "UNTLYSI3.h"
#include "Units/UNTGRAPHICS.h"
#include "Units/UNTPROGDELEN.h"
#include "platform/frontend.h"
#include "platform/graph.h"
#include "platform/testing.h"
#include "bench_displays.h"
#include "torvelin.h"

namespace {

using namespace WinGraph;

using benchdisplays::Confirm;
using benchdisplays::FirstFrame;

Confirm CONFIRM;

}  // namespace

extern "C" {

// The program as after start-up and the menu, on TORVELIN.VSs in the
// current folder: as bench_screens' ready().
EMSCRIPTEN_KEEPALIVE void bench_ready() {
    platform::testing::attach(&CONFIRM);
    UNTLYSI0::OPSTARTEN();
    UNTGRAPHICS::GRHAALDRIVER();
    SetTextStyle(torvelin::FNT, 0, 2);
    UNTLYSI0::RECNR = UNTLYSI0::XRECNR / 2;
}

// `n` passes of one screen: 0 the clear, 1 listing, 2 operation, 3 water
// balance, 4 piezometers, 5 dune wells, 6 the command bar.
EMSCRIPTEN_KEEPALIVE void bench_pass(int which, int n) {
    for (int i = 0; i < n; ++i) {
        switch (which) {
        case 0: UNTGRAPHICS::GRSCHERM(LightGray, Blue); break;
        case 1: UNTLYSI1::SCHERMLISTING(1); break;
        case 2: UNTLYSI2::GRABEDRIJF(1); break;
        case 3: UNTLYSI2::GRABAKKEN(1); break;
        case 4: UNTLYSI3::PEILBUIZENABC(1); break;
        case 5: UNTLYSI3::PEILW116W194(1); break;
        case 6:
            UNTPROGDELEN::TEKENBALK("-4jr  -1jr  -3mnd -23dg L1,L4  STOP L2,L3 +23dg +3mnd +1jr  +4jr ", 1, 6, true);
            break;
        default: break;
        }
    }
}

// `n` start-ups of the program, to its first frame.
EMSCRIPTEN_KEEPALIVE int bench_startup(int n) {
    FirstFrame first;
    int reached = 0;
    for (int i = 0; i < n; ++i) {
        platform::HaltReason reason = platform::HaltReason::None;
        platform::runProgram(first, torvelin::HOOFDPROGRAMMA, &reason);
        reached += reason == platform::HaltReason::Stopped;
    }
    platform::testing::detach();
    platform::testing::attach(&CONFIRM);
    return reached;
}

}  // extern "C"
