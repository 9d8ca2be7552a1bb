// A mouse, a finger and a date, run headless: whatever a pointer or a jump
// does must give the very frame of the keys a keyboard user would type, and
// where the program stands must be told right on every screen.
#include <cstring>

#include "snap/png.h"
#include "frontends/route/pointer.h"
#include "platform/graph.h"
#include "support.h"
#include "torvelin.h"

namespace {

const std::string SNAP = TORVELIN_SNAP;

// One thing a user does while the program waits.
struct Action {
    enum Kind { Keys, Click, Wheel, Jump } kind = Keys;
    std::string keys;  // Keys: one token
    int x = 0, y = 0;  // Click: a point of the surface
    bool forward = false;
    route::Jump jump;
    bool duringRoute = false;  // typed while the keys of the action before it are still being typed
};

Action keys(std::string k) {
    Action a;
    a.keys = std::move(k);
    return a;
}
Action click(int x, int y) {
    Action a;
    a.kind = Action::Click;
    a.x = x;
    a.y = y;
    return a;
}
Action wheel(bool forward) {
    Action a;
    a.kind = Action::Wheel;
    a.forward = forward;
    return a;
}
Action jump(std::string date, std::string screen = "", int view = 0, int language = 0) {
    Action a;
    a.kind = Action::Jump;
    a.jump = {std::move(date), std::move(screen), view, language};
    return a;
}

// A front end with nothing but a Typist: each action is typed the way the
// windows type it, and a frame is kept each time the program waits with
// nothing left to type.
class ActionDisplay : public platform::Display {
public:
    ActionDisplay(std::vector<Action> actions, std::string path)
        : actions_(std::move(actions)), path_(std::move(path)) {}
    bool open(std::string_view, std::string&) override { return true; }
    void close() override {}
    void beep() override {}
    void waitKey() override {
        if (typist_.deliver()) {
            typeDuring();
            return;
        }
        frames.push_back(tv::Frame{platform::pixels(), 0});
        standings.push_back(platform::standing());
        while (!platform::keyQueued()) {
            if (next_ >= actions_.size()) throw platform::Halt{0, platform::HaltReason::KeysRanOut};
            act(actions_[next_++]);
            if (!platform::keyQueued() && typist_.deliver()) typeDuring();
        }
    }

    std::vector<tv::Frame> frames;
    std::vector<platform::Standing> standings;
    std::vector<std::string> refused;

private:
    void act(const Action& a) {
        switch (a.kind) {
        case Action::Keys: {
            std::vector<uint8_t> codes;
            std::string why;
            EXPECT_TRUE(platform::tokenCodes(a.keys, codes, why)) << why;
            typist_.key(codes);
            break;
        }
        // Through the one call every front end makes: a press and release where it was clicked, a notch.
        case Action::Click: typist_.pointer(route::Pointer::stroke(640, 480, a.x, a.y, a.x, a.y)); break;
        case Action::Wheel: typist_.pointer(route::Pointer::wheel(a.forward ? 1 : -1)); break;
        case Action::Jump: {
            std::vector<route::Press> presses;
            std::string why;
            if (!route::planJump(platform::standing(), path_, a.jump, presses, why)) refused.push_back(why);
            else typist_.plan([presses](const platform::Standing&) { return presses; });
            break;
        }
        }
    }
    // Actions typed while a route is being typed.
    void typeDuring() {
        while (next_ < actions_.size() && actions_[next_].duringRoute) act(actions_[next_++]);
    }

    std::vector<Action> actions_;
    std::string path_;
    size_t next_ = 0;
    route::Typist typist_;
};

struct ActionRun {
    std::vector<tv::Frame> frames;
    std::vector<platform::Standing> standings;
    std::vector<std::string> refused;
    int status = 0;
    platform::HaltReason reason = platform::HaltReason::None;
};

ActionRun runActions(const tv::fs::path& dir, std::vector<Action> actions) {
    ActionDisplay display(std::move(actions), (dir / "TORVELIN.VSs").string());
    const tv::fs::path here = tv::fs::current_path();
    tv::fs::current_path(dir);
    ActionRun r;
    r.status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &r.reason);
    tv::fs::current_path(here);
    r.frames = display.frames;
    r.standings = display.standings;
    r.refused = display.refused;
    return r;
}

// Actions of a key script's tokens.
std::vector<Action> tokens(const std::string& script) {
    std::vector<Action> a;
    std::string tok;
    for (size_t i = 0; i <= script.size(); ++i) {
        if (i == script.size() || script[i] == ' ') {
            if (!tok.empty()) {
                const size_t star = tok.find('*');
                const int n = star == std::string::npos ? 1 : std::stoi(tok.substr(star + 1));
                for (int k = 0; k < n; ++k) a.push_back(keys(tok.substr(0, star)));
            }
            tok.clear();
        } else {
            tok += script[i];
        }
    }
    return a;
}

std::vector<Action> operator+(std::vector<Action> a, const std::vector<Action>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The middle of cell k of the command bar, of language cell k, of menu entry k.
int barX(int k) { return 56 + 48 * (k - 1) + 24; }
constexpr int BAR_Y = 450;
int languageX(int k) { return 178 + 96 * (k - 1) + 48; }
constexpr int LANGUAGE_Y = 464;
int menuY(int k) { return 108 + 16 * k + 8; }

// "left*4", "right*2", "": the naive way of a keyboard user from cell 6.
std::string fromStop(int k) {
    if (k < 6) return "left*" + std::to_string(6 - k) + " ";
    if (k > 6) return "right*" + std::to_string(k - 6) + " ";
    return "";
}

class Pointer : public ::testing::Test {
protected:
    void SetUp() override { tv::writeObservations(dir.path(), tv::days(400)); }
    // The pointer's actions give the frame of the key script.
    void same(const std::string& prefix, const std::vector<Action>& actions, const std::string& script,
              const std::string& what) {
        SCOPED_TRACE(what + " after '" + prefix + "', against '" + script + "'");
        const ActionRun a = runActions(dir.path(), tokens(prefix) + actions);
        const tv::Run k = tv::run(dir.path(), prefix + " " + script);
        ASSERT_FALSE(a.frames.empty());
        ASSERT_FALSE(k.frames.empty());
        EXPECT_TRUE(tv::sameFrame(a.frames.back(), k.last()));
        EXPECT_EQ(a.status, k.status);
    }
    tv::TempDir dir;
};

// The language bar: a click on a cell highlights it and confirms it, from
// whichever cell was highlighted.
TEST_F(Pointer, LanguageCellsChooseAndConfirm) {
    const struct {
        std::string before;
        int cell;
        std::string keys;
    } cases[] = {
        {"", 1, "enter"},           {"", 2, "right enter"},    {"", 3, "left enter"},
        {"left", 1, "right enter"}, {"left", 2, "left enter"}, {"left", 3, "enter"},
    };
    for (const auto& c : cases) {
        same(c.before, {click(languageX(c.cell), LANGUAGE_Y)}, c.keys, "language cell " + std::to_string(c.cell));
        // Anywhere inside the cell, its corners included.
        same(c.before, {click(178 + 96 * (c.cell - 1), 452)}, c.keys, "corner of cell " + std::to_string(c.cell));
        same(c.before, {click(177 + 96 * c.cell, 476)}, c.keys, "far corner of cell " + std::to_string(c.cell));
    }
}

// The main menu in each language: a click on entries 1 to 5 opens that
// screen, from entry 1 and from the entry a screen was left on; entry 6 ends
// the program.
TEST_F(Pointer, MenuEntriesOpenTheirScreens) {
    for (int taal = 1; taal <= 3; ++taal)
        for (int k = 1; k <= 5; ++k) {
            const std::string menu = tv::toMenu(taal);
            same(menu, {click(300, menuY(k))}, "down*" + std::to_string(k - 1) + " enter",
                 "menu entry " + std::to_string(k));
            // Back from the dune wells screen the highlight stands on entry 5.
            same(menu + "down*4 enter enter", {click(130, menuY(k))}, "up*" + std::to_string(5 - k) + " enter",
                 "menu entry " + std::to_string(k) + " from entry 5");
        }
    const ActionRun quit = runActions(dir.path(), tokens("enter") + std::vector<Action>{click(300, menuY(6))});
    EXPECT_EQ(quit.reason, platform::HaltReason::None) << "the stop entry ends the program by itself";
    EXPECT_EQ(quit.status, 0);
}

// The command bar of every screen, in every language: each cell clicked
// from STOP, then another from where the first left the highlight; the wheel
// steps 23 days either way.
TEST_F(Pointer, CommandBarCellsAndTheWheelOnEveryScreen) {
    for (int taal = 1; taal <= 3; ++taal)
        for (int entry = 1; entry <= 5; ++entry) {
            // Record 115 first (five steps of 23 days in the listing), then the screen.
            const std::string open =
                tv::toMenu(taal) + "enter right*2 enter*5 left*2 enter down*" + std::to_string(entry - 1) + " enter";
            const std::string screen = "screen " + std::to_string(entry) + " language " + std::to_string(taal);
            for (int k = 1; k <= 11; ++k)
                same(open, {click(barX(k), BAR_Y)}, fromStop(k) + "enter", screen + " cell " + std::to_string(k));
            same(open, {click(barX(2), 443), click(barX(9), 457)}, "left*4 enter right*7 enter", screen + " two cells");
            same(open, {wheel(true), wheel(true)}, "right*2 enter enter", screen + " wheel on");
            same(open, {wheel(false)}, "left*2 enter", screen + " wheel back");
        }
}

// A point on no cell types nothing: the next key is the one that counts.
TEST_F(Pointer, PointsOffTheCellsDoNothing) {
    const struct {
        std::string before;
        int x, y;
    } cases[] = {
        {"", 320, 200},             // the introduction
        {"", 177, 464},             // just left of the language bar
        {"enter", 300, menuY(8)},   // the legend below the entries
        {"enter", 105, menuY(2)},   // left of the entries
        {"enter enter", 320, 200},  // the listing's rows
        {"enter enter", 55, BAR_Y},
        {"enter enter", 584, BAR_Y},
        {"enter enter", barX(3), 441},
        {"enter down*4 enter", barX(3), 459},  // just under the bar
    };
    for (const auto& c : cases) {
        same(c.before, {click(c.x, c.y), keys("right")}, "right",
             "a point at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    }
    same("", {wheel(true), keys("right")}, "right", "the wheel on the language screen");
    same("enter", {wheel(false), keys("down")}, "down", "the wheel on the menu");
}

// A point of a window of any size lands on the surface through the letterbox.
TEST(PointerPlace, ThroughTheLetterbox) {
    const struct {
        int w, h, x, y;
        bool on;
        int sx, sy;
    } cases[] = {
        {640, 480, 0, 0, true, 0, 0},
        {640, 480, 639, 479, true, 639, 479},
        {1500, 1100, 110, 70, true, 0, 0},
        {1500, 1100, 109, 70, false, 0, 0},
        {1500, 1100, 1389, 1029, true, 639, 479},
        {1500, 1100, 1390, 500, false, 0, 0},
        {1500, 1100, 311, 971, true, 100, 450},
        {2000, 1000, 1000, 500, true, 320, 240},
        {300, 200, 0, 0, true, 170, 140},  // smaller than the surface: its middle shows
        {300, 200, 10, 10, true, 180, 150},
    };
    for (const auto& c : cases) {
        int sx = -1, sy = -1;
        const bool on = route::surfacePoint(c.w, c.h, c.x, c.y, sx, sy);
        EXPECT_EQ(on, c.on) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        if (on && c.on) {
            EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(c.sx, c.sy)) << c.w << "x" << c.h;
        }
    }
}

TEST(PointerGesture, TapsSwipesAndNeither) {
    using route::Gesture;
    const struct {
        int dx, dy;
        Gesture g;
    } cases[] = {
        {0, 0, Gesture::Tap},           {8, -8, Gesture::Tap},       {-120, 10, Gesture::SwipeOn},
        {120, -30, Gesture::SwipeBack}, {48, 0, Gesture::SwipeBack}, {47, 0, Gesture::None},
        {100, 60, Gesture::None},       {0, 200, Gesture::None},
    };
    for (const auto& c : cases) EXPECT_EQ(c.g, route::gesture(c.dx, c.dy)) << c.dx << "," << c.dy;
}

// What a press and release (or the wheel) types where the program stands:
// the very keys, written out, for taps, swipes and notches in a window at
// scale 1 and one at scale 2 (1500 x 1100: the picture from (110, 70)).
TEST(PointerStrokes, PressMoveReleaseAndWheelToKeys) {
    using platform::Place;
    using route::Pointer;
    auto at = [](Place p, int cell) {
        platform::Standing s;
        s.place = p;
        s.cell = cell;
        return s;
    };
    auto stroke = [](int w, int h, int x, int y, int dx, int dy) {
        return Pointer::stroke(w, h, x, y, x + dx, y + dy);
    };
    const struct {
        const char* what;
        platform::Standing at;
        Pointer p;
        bool types;
        const char* keys;
    } cases[] = {
        {"tap on -1jr from STOP", at(Place::Listing, 6), stroke(640, 480, 128, 450, 2, 2), true,
         "left left left left enter"},
        {"tap moved 8 and -8", at(Place::Listing, 6), stroke(640, 480, 128, 450, 8, -8), true,
         "left left left left enter"},
        {"tap at scale 2, moved 17 window pixels", at(Place::Listing, 6), stroke(1500, 1100, 366, 970, 17, 17), true,
         "left left left left enter"},
        {"moved 18 window pixels at scale 2: neither", at(Place::Listing, 6), stroke(1500, 1100, 366, 970, 18, 0),
         false, ""},
        {"tap on +4jr from cell 2", at(Place::Wells, 2), stroke(640, 480, 560, 458, 0, 0), true, "left left enter"},
        {"swipe left 48, down 23: on", at(Place::Listing, 6), stroke(640, 480, 300, 200, -48, 23), true,
         "right right enter"},
        {"swipe left 48, down 24: neither", at(Place::Listing, 6), stroke(640, 480, 300, 200, -48, 24), false, ""},
        {"swipe right 120: back", at(Place::Balance, 6), stroke(640, 480, 100, 100, 120, -30), true, "left left enter"},
        {"swipe left 96 window pixels at scale 2: on", at(Place::Operation, 9), stroke(1500, 1100, 800, 500, -96, 0),
         true, "left enter"},
        {"swipe right 94 window pixels at scale 2: neither", at(Place::Operation, 9),
         stroke(1500, 1100, 800, 500, 94, 0), false, ""},
        {"diagonal: neither", at(Place::Listing, 6), stroke(640, 480, 300, 200, 100, 60), false, ""},
        {"tap left of the picture", at(Place::Listing, 6), stroke(1500, 1100, 109, 970, 0, 0), false, ""},
        {"tap on the page, off the bar", at(Place::Listing, 6), stroke(640, 480, 320, 200, 0, 0), true, ""},
        {"tap on English from Dutch", at(Place::Language, 1), stroke(640, 480, 322, 464, 0, 0), true, "right enter"},
        {"tap on German from Dutch", at(Place::Language, 1), stroke(640, 480, 400, 460, 0, 0), true, "left enter"},
        {"tap on menu entry 5 from 1", at(Place::Menu, 1), stroke(640, 480, 300, 190, 0, 0), true, "up up enter"},
        {"tap on menu entry 3 from 1, at scale 2", at(Place::Menu, 1), stroke(1500, 1100, 710, 390, 1, 1), true,
         "down down enter"},
        {"swipe on the menu", at(Place::Menu, 1), stroke(640, 480, 300, 200, -100, 0), true, ""},
        {"three notches on", at(Place::Wells, 10), Pointer::wheel(3), true, "left left enter enter enter"},
        {"a notch back", at(Place::Listing, 6), Pointer::wheel(-1), true, "left left enter"},
        {"a notch back on -23dg", at(Place::Piezometers, 4), Pointer::wheel(-1), true, "enter"},
        {"two notches on the menu", at(Place::Menu, 2), Pointer::wheel(2), true, ""},
        {"no notch at all", at(Place::Listing, 6), Pointer::wheel(0), false, ""},
    };
    auto script = [](const std::vector<route::Press>& keys) {
        static const char* const NAMES[] = {"left", "right", "up", "down", "enter"};
        std::string s;
        for (const route::Press k : keys) s += (s.empty() ? "" : " ") + std::string(NAMES[static_cast<int>(k)]);
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(route::types(c.p), c.types);
        EXPECT_EQ(script(route::pointerKeys(c.at, c.p)), c.keys);
    }
}

// A planned route's keys, one a wait: what is drawn for a key with a
// confirming key still behind it is not kept (that key's screen starts
// afresh); from the last confirming key on, and once nothing is left, it is.
TEST(TypistUnseen, DrawingBeforeTheLastConfirmingKeyIsNotKept) {
    using route::Press;
    const struct {
        std::vector<Press> keys;
        const char* kept;  // per key typed, whether a pixel drawn after it stays
    } cases[] = {
        {{Press::Right, Press::Enter, Press::Right, Press::Right}, "0111"},
        {{Press::Enter, Press::Left, Press::Enter, Press::Left}, "0011"},
        {{Press::Left, Press::Left}, "11"},
        {{Press::Enter}, "1"},
    };
    for (const auto& c : cases) {
        int16_t driver = 2, mode = 4;
        WinGraph::InitGraph(driver, mode, "test");  // no display: the surface alone
        WinGraph::SetFillStyle(WinGraph::SolidFill, WinGraph::Yellow);
        route::Typist t;
        const std::vector<Press> keys = c.keys;
        t.plan([keys](const platform::Standing&) { return keys; });
        std::string kept;
        for (int i = 0; t.deliver(); ++i) {
            WinGraph::Bar(i, 0, i, 0);
            kept += platform::pixels()[0][static_cast<size_t>(i)] == WinGraph::Yellow ? '1' : '0';
        }
        EXPECT_EQ(kept, c.kept);
        WinGraph::Bar(100, 0, 100, 0);
        EXPECT_EQ(platform::pixels()[0][100], WinGraph::Yellow) << "kept once nothing is left";
    }
}

// Where the program stands, after key scripts through every screen.
TEST_F(Pointer, WhereTheProgramStands) {
    using platform::Place;
    const struct {
        std::string keys;
        Place place;
        int language, cell, menuEntry, view;
        int32_t record;
        const char* date;
    } cases[] = {
        {"", Place::Language, 1, 1, 1, 1, 0, "19410601"},
        {"left", Place::Language, 3, 3, 1, 1, 0, "19410601"},
        {"right", Place::Language, 2, 2, 1, 1, 0, "19410601"},
        {"right enter", Place::Menu, 2, 1, 1, 1, 0, "19410601"},
        {"left enter down*2", Place::Menu, 3, 3, 3, 1, 0, "19410601"},
        {"enter enter", Place::Listing, 1, 6, 1, 1, 0, "19410601"},
        {"enter enter right enter", Place::Listing, 1, 7, 1, 2, 0, "19410601"},
        {"enter enter right enter right enter", Place::Listing, 1, 8, 1, 2, 23, "19410624"},
        {"enter enter right*2 enter*2 left", Place::Listing, 1, 7, 1, 1, 46, "19410717"},
        {"enter down enter left enter", Place::Operation, 1, 5, 2, 1, 0, "19410601"},
        {"enter down enter right enter", Place::Operation, 1, 7, 2, 2, 0, "19410601"},
        {"right enter down*2 enter right*4 enter", Place::Balance, 2, 10, 3, 1, 365, "19420601"},
        {"left enter up*2 enter right*5 enter", Place::Wells, 3, 11, 5, 1, 376, "19420612"},
        {"enter up*2 enter right*5 enter left enter left*6", Place::Wells, 1, 4, 5, 1, 376, "19420612"},
        {"enter down*3 enter right enter", Place::Piezometers, 1, 7, 4, 1, 0, "19410601"},
        {"enter enter right*5 enter left*5 enter", Place::Menu, 1, 1, 1, 1, 376, "19420612"},
        {"enter enter right*5 enter left*5 enter down*3 enter", Place::Piezometers, 1, 6, 4, 1, 376, "19420612"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        platform::Standing s;
        tv::run(dir.path(), c.keys, [&](int) { s = platform::standing(); });
        EXPECT_EQ(s.place, c.place);
        EXPECT_EQ(s.language, c.language);
        EXPECT_EQ(s.cell, c.cell);
        EXPECT_EQ(s.menuEntry, c.menuEntry);
        EXPECT_EQ(s.view, c.view);
        EXPECT_EQ(s.record, c.record);
        EXPECT_TRUE(s.dated);
        EXPECT_EQ(std::string(s.date, 8), c.date);
        EXPECT_EQ(s.records, 400);
        EXPECT_EQ(s.lastStart, 376);
    }
    // Counted once a wait; nothing stands once the program has ended.
    platform::Standing s;
    tv::run(dir.path(), "enter down*2", [&](int) { s = platform::standing(); });
    EXPECT_EQ(s.waits, 4u);
    tv::run(dir.path(), "enter up enter");
    EXPECT_EQ(platform::standing().place, Place::None);
}

// A record whose date field is not a date is told as the file holds it; a
// file of fewer than 24 records starts every screen on record 0.
TEST(PointerStanding, UndatedRecordAndShortFile) {
    tv::TempDir dir;
    std::vector<tv::Record> recs = tv::days(10);
    recs[0].at(6, "1941-6-1");
    tv::writeObservations(dir.path(), recs);
    platform::Standing s;
    tv::run(dir.path(), "enter enter", [&](int) { s = platform::standing(); });
    EXPECT_EQ(s.place, platform::Place::Listing);
    EXPECT_TRUE(s.dated);
    EXPECT_EQ(std::string(s.date, 8), "1941-6-1");
    EXPECT_EQ(s.records, 10);
    EXPECT_EQ(s.lastStart, 0);
}

// A jump gives the very frame torvelin-snap writes for that screen and day,
// from the start and from wherever the program stands; the keys typed during
// it wait behind it.
class Jumps : public ::testing::Test {
protected:
    void SetUp() override {
        // 401 records with a gap: 1941-09-01 is missing (day 92 is left out);
        // the last day a screen starts on is record 377, 1942-06-14.
        std::vector<tv::Record> recs = tv::days(92);
        const std::vector<tv::Record> rest = tv::days(309, 93);
        recs.insert(recs.end(), rest.begin(), rest.end());
        tv::writeObservations(dir.path(), recs);
    }
    // The bytes of snap's PNG for the screen, view and date.
    std::string snapPng(const std::string& screen, int view, const std::string& date, const std::string& language) {
        tv::TempDir out;
        const tv::Command c =
            tv::shell(SNAP + " --data " + dir.path().string() + " --out " + out.path().string() + " --screen " +
                      screen + (view == 2 ? " --view 2" : "") + " --date " + date + " --language " + language);
        EXPECT_EQ(c.status, 0) << c.err;
        const std::string name = screen + (view == 2 ? "-v2-" : "-") + date + ".png";
        return tv::slurp(out.path() / name);
    }
    std::string png(const tv::Frame& f) {
        tv::TempDir out;
        std::string why;
        EXPECT_TRUE(platform::writePng((out.path() / "f.png").string(), f.pix, 1, why)) << why;
        return tv::slurp(out.path() / "f.png");
    }
    tv::TempDir dir;
};

TEST_F(Jumps, FramesAreSnapsOfTheSameDayFromAnywhere) {
    const struct {
        std::string screen;
        int view;
        std::string date;
    } targets[] = {
        {"listing", 1, "1941-06-01"},     {"listing", 2, "1942-06-12"}, {"operation", 1, "1941-08-31"},
        {"operation", 2, "1941-09-02"},   {"balance", 2, "1942-01-15"}, {"balance", 1, "1941-06-01"},
        {"piezometers", 1, "1942-06-14"}, {"wells", 1, "1941-12-24"},
    };
    const struct {
        std::string name, keys, language;
    } starts[] = {
        {"the start", "", "nl"},
        {"the English menu on entry 3", "right enter down*2", "en"},
        {"the German listing in view 2 on +3mnd", "left enter enter right enter right*2 enter", "de"},
        {"the operation chart, tanks 2 and 3, on -23dg", "enter down enter right enter right*7 enter left*4 enter",
         "nl"},
        {"the dune wells on +4jr", "enter down*4 enter right*5 enter", "nl"},
    };
    for (const auto& t : targets)
        for (const auto& s : starts) {
            const std::string want = snapPng(t.screen, t.view, t.date, s.language);
            SCOPED_TRACE(t.screen + " view " + std::to_string(t.view) + " on " + t.date + " from " + s.name);
            const ActionRun r =
                runActions(dir.path(), tokens(s.keys) + std::vector<Action>{jump(t.date, t.screen, t.view)});
            ASSERT_TRUE(r.refused.empty()) << r.refused[0];
            ASSERT_FALSE(r.frames.empty());
            EXPECT_TRUE(png(r.frames.back()) == want) << "saved as " << tv::saveFrame(r.frames.back(), "jump");
            EXPECT_EQ(r.standings.back().place == platform::Place::None, false);
        }
}

// While a jump is typed only its last frame shows, and keys typed meanwhile
// come after it, none lost.
TEST_F(Jumps, KeysTypedMeanwhileWaitTheirTurn) {
    std::vector<Action> a = {jump("1942-01-15", "balance", 2)};
    for (const char* k : {"right", "right", "enter"}) {
        Action key = keys(k);
        key.duringRoute = true;
        a.push_back(key);
    }
    const ActionRun r = runActions(dir.path(), a);
    ASSERT_TRUE(r.refused.empty());
    // The first frame, then only the last, after the keys typed meanwhile.
    ASSERT_EQ(r.frames.size(), 2u);
    const ActionRun after =
        runActions(dir.path(), {jump("1942-01-15", "balance", 2), keys("right"), keys("right"), keys("enter")});
    EXPECT_TRUE(tv::sameFrame(r.frames.back(), after.frames.back()));
    // 1942-01-15 is record 227 (a day is missing before it); +3 months from there.
    EXPECT_EQ(r.standings.back().cell, 9);
    EXPECT_EQ(r.standings.back().record, 227 + 91);
}

TEST_F(Jumps, DaysThatDoNotWorkAreSaidAndNothingMoves) {
    const struct {
        route::Jump j;
        std::string why;
    } cases[] = {
        {{"1941-09-01", "wells"},
         "no record holds 1941-09-01; the nearest days that work are 1941-08-31 and 1941-09-02"},
        {{"1942-07-01", "listing"},
         "the screens cannot start on 1942-07-01: the latest day they start on is 1942-06-14"},
        {{"1950-03-01", "listing"}, "no record holds 1950-03-01; the nearest day that works is 1942-06-14"},
        {{"1930-03-01", "listing"}, "no record holds 1930-03-01; the nearest day that works is 1941-06-01"},
        {{"1941-02-30", "listing"}, "the date takes a real day as YYYY-MM-DD, not '1941-02-30'"},
        {{"1941-06-01", "wells", 2}, "the wells chart has one view"},
        {{"1941-06-01", "chart"}, "the screen is listing, operation, balance, piezometers or wells, not 'chart'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.j.date);
        const ActionRun r = runActions(dir.path(), {keys("enter"), jump(c.j.date, c.j.screen, c.j.view), keys("down")});
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(r.refused[0], c.why);
        // Nothing moved: the key after it acts on the menu as it stood.
        EXPECT_TRUE(tv::sameFrame(r.frames.back(), tv::run(dir.path(), "enter down").last()));
    }
    // The language is chosen once.
    const ActionRun later = runActions(dir.path(), {keys("enter"), jump("1941-06-01", "listing", 0, 2)});
    ASSERT_EQ(later.refused.size(), 1u);
    EXPECT_EQ(later.refused[0], "the language is chosen once, at the start");
}

// A language alone (--language, ?language= without a date) opens the main
// menu in it, as the language screen's keys for it do; after the language
// screen it is refused, and a language of the start is no move.
TEST_F(Jumps, ALanguageAloneOpensTheMainMenuInIt) {
    const struct {
        int language;
        std::string keys;
    } cases[] = {{1, "enter"}, {2, "right enter"}, {3, "left enter"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const ActionRun r = runActions(dir.path(), {jump("", "", 0, c.language)});
        ASSERT_TRUE(r.refused.empty()) << r.refused[0];
        ASSERT_EQ(r.frames.size(), 2u) << "the language screen, then only the menu";
        EXPECT_TRUE(tv::sameFrame(r.frames.back(), tv::run(dir.path(), c.keys).last()));
        EXPECT_EQ(r.standings.back().place, platform::Place::Menu);
        EXPECT_EQ(r.standings.back().language, c.language);
    }
    const ActionRun later = runActions(dir.path(), {keys("enter"), jump("", "", 0, 3), keys("down")});
    ASSERT_EQ(later.refused.size(), 1u);
    EXPECT_EQ(later.refused[0], "the language is chosen once, at the start");
    EXPECT_TRUE(tv::sameFrame(later.frames.back(), tv::run(dir.path(), "enter down").last()));
    // Without a language, an empty date is no day.
    const ActionRun none = runActions(dir.path(), {jump("", "", 0, 0)});
    ASSERT_EQ(none.refused.size(), 1u);
    EXPECT_EQ(none.refused[0], "the date takes a real day as YYYY-MM-DD, not ''");
}

// In a short file the bar's steps reach few records: the nearest they reach
// is named by its day.
TEST(JumpShortFile, UnreachableDayNamesTheNearestThatWorks) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::days(30));
    const ActionRun r = runActions(dir.path(), {jump("1941-06-05", "listing"), keys("enter")});
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0],
              "the command bar's steps (23 days or more, held within the file's first and last page) never reach "
              "1941-06-05; the nearest day they reach is 1941-06-07");
    // Record 6 (1941-06-07) is reached: +23 days, held at the last page.
    const ActionRun ok = runActions(dir.path(), {jump("1941-06-07", "listing")});
    ASSERT_TRUE(ok.refused.empty());
    EXPECT_EQ(ok.standings.back().record, 6);
}

}  // namespace

namespace {

// The days of a file found in one pass: the first record of a day held
// twice, and for days not held the nearest held on either side, also when
// dates stand out of place.
TEST(DayFileSearch, FirstRecordAndNearestDaysInOnePass) {
    tv::TempDir dir;
    // Days from 1 June 1941: 0, 1, 2, 5, 6, 2 again, no date, 20 out of place, 7, 8.
    std::vector<tv::Record> recs;
    for (int n : {0, 1, 2, 5, 6, 2}) recs.push_back(tv::day(n));
    recs.push_back(tv::day(3).at(6, "19410x04"));
    for (int n : {20, 7, 8}) recs.push_back(tv::day(n));
    tv::writeObservations(dir.path(), recs);
    route::DayFile f;
    std::string why;
    ASSERT_TRUE(f.open((dir.path() / "TORVELIN.VSs").string(), why)) << why;
    EXPECT_EQ(f.records(), 10);
    long first = 0;
    ASSERT_TRUE(route::parseIso("1941-06-01", first));
    const struct {
        int day;
        int32_t record, belowRecord, aboveRecord;
        int below, above;
    } cases[] = {
        {-1, -1, -1, 0, 0, 0}, {1, 1, -1, -1, 0, 0}, {2, 2, -1, -1, 0, 0},   {3, -1, 5, 3, 2, 5},
        {4, -1, 5, 3, 2, 5},   {9, -1, 9, 7, 8, 20}, {21, -1, 7, -1, 20, 0},
    };
    std::vector<long> days;
    for (const auto& c : cases) days.push_back(first + c.day);
    std::vector<route::DayFile::Hit> hits;
    ASSERT_TRUE(f.find(days, hits, why)) << why;
    for (size_t k = 0; k < days.size(); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE("day " + std::to_string(c.day));
        EXPECT_EQ(hits[k].record, c.record);
        if (c.record >= 0) continue;
        EXPECT_EQ(hits[k].belowRecord, c.belowRecord);
        EXPECT_EQ(hits[k].aboveRecord, c.aboveRecord);
        if (c.belowRecord >= 0) {
            EXPECT_EQ(hits[k].below, first + c.below);
        }
        if (c.aboveRecord >= 0) {
            EXPECT_EQ(hits[k].above, first + c.above);
        }
    }
    // The same days asked one at a time give the same.
    for (size_t k = 0; k < days.size(); ++k) {
        std::vector<route::DayFile::Hit> one;
        ASSERT_TRUE(f.find({days[k]}, one, why));
        EXPECT_EQ(one[0].record, hits[k].record);
        if (hits[k].record < 0) {
            EXPECT_EQ(one[0].belowRecord, hits[k].belowRecord);
            EXPECT_EQ(one[0].aboveRecord, hits[k].aboveRecord);
        }
    }
}

}  // namespace
