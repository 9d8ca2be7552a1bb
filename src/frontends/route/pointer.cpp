/*
 * Turns pointer strokes and wheel notches into the arrow and Enter presses a keyboard user would
 * type, and feeds keys to the program through Typist's queue. A stroke is first classified
 * (gesture, meaning) without knowing where the program stands. pointerKeys then works out its keys
 * only when the queued plan reaches the front and platform::standing() is read. The front end
 * calls deliver at each wait for a key, and each call types at most one key.
 */
#include "pointer.h"

#include <algorithm>
#include <cstdlib>

#include "Units/UNTPROGDELEN.h"
#include "torvelin.h"

namespace route {

using platform::Place;

bool surfacePoint(int w, int h, int x, int y, int& sx, int& sy) {
    const platform::Placement p = platform::letterbox(w, h);
    // The right and bottom edges are excluded: a picture p.w wide covers p.x to p.x + p.w - 1.
    if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return false;
    // Integer division folds each block of scale window pixels into one surface pixel; for
    // example, scale 2 and x - p.x = 5 give 2.
    sx = (x - p.x) / p.scale;
    sy = (y - p.y) / p.scale;
    return true;
}

namespace {

template <class Box>
bool inside(const Box& b, int x, int y) {
    return x >= b.X1 && x <= b.X2 && y >= b.Y1 && y <= b.Y2;
}

// The option under (x, y) of `n` options whose rectangles `box` gives; where
// two touch or overlap, the one whose middle is nearer. 0 for none.
template <class BoxOf>
int optionAt(int n, BoxOf box, int x, int y) {
    int found = 0, distance = 0;
    for (int k = 1; k <= n; ++k) {
        const auto b = box(static_cast<int16_t>(k));
        if (!inside(b, x, y)) continue;
        // Twice the Manhattan distance from the box's middle, kept in integers: box 0..10 by 0..10
        // and point (3, 5) give |10 - 10| + |6 - 10| = 4.
        const int d = std::abs(2 * y - b.Y1 - b.Y2) + std::abs(2 * x - b.X1 - b.X2);
        // The strict < keeps the lower-numbered option when two are equally near.
        if (!found || d < distance) found = k, distance = d;
    }
    return found;
}

}  // namespace

std::vector<Press> clickKeys(const platform::Standing& at, int x, int y) {
    std::vector<Press> keys;
    int k = 0;
    switch (at.place) {
    case Place::None: return keys;
    case Place::Language:
        k = optionAt(LANGUAGES, torvelin::TAALVAK, x, y);
        if (k) arrowKeys(keys, at.cell, k, LANGUAGES, Press::Left, Press::Right);
        break;
    case Place::Menu:
        k = optionAt(MENU_ENTRIES, torvelin::MENUVAK, x, y);
        if (k) arrowKeys(keys, at.cell, k, MENU_ENTRIES, Press::Up, Press::Down);
        break;
    default:
        k = optionAt(CELLS, UNTPROGDELEN::BALKVAK, x, y);
        if (k) arrowKeys(keys, at.cell, k, CELLS, Press::Left, Press::Right);
        break;
    }
    // Enter is added only when some option was hit; a click off every option types nothing.
    if (k) keys.push_back(Press::Enter);
    return keys;
}

std::vector<Press> stepKeys(const platform::Standing& at, bool forward) {
    std::vector<Press> keys;
    // entryOf gives 0 off the five screens, so the language choice, the menu and None get no keys.
    if (entryOf(at.place) == 0) return keys;
    arrowKeys(keys, at.cell, forward ? ON_23_DAYS : BACK_23_DAYS, CELLS, Press::Left, Press::Right);
    keys.push_back(Press::Enter);
    return keys;
}

Gesture gesture(int dx, int dy) {
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ax <= TAP_SLACK && ay <= TAP_SLACK) return Gesture::Tap;
    // Example: dx = -60, dy = 20 gives 60 >= 48 and 60 > 40, so SwipeOn; with dy = 30, 60 > 60
    // fails and the result is None.
    if (ax >= SWIPE_LENGTH && ax > SWIPE_SLOPE * ay) return dx < 0 ? Gesture::SwipeOn : Gesture::SwipeBack;
    return Gesture::None;
}

namespace {

// What a pointer stands for, before anything is known of where the program stands.
struct Meaning {
    enum Kind { Nothing, Click, Steps } kind = Nothing;
    int x = 0, y = 0;  // Click: the surface point
    bool forward = false;
    int steps = 0;  // Steps: how many
};

Meaning meaning(const Pointer& p) {
    Meaning m;
    if (p.turned) {
        // A wheel event of zero notches types nothing.
        if (p.notches == 0) return m;
        m.kind = Meaning::Steps;
        m.forward = p.notches > 0;
        m.steps = std::abs(p.notches);
        return m;
    }
    // The movement in surface pixels: the window's scale taken out.
    const int scale = platform::letterbox(p.width, p.height).scale;
    // Integer division truncates towards zero, so the slack and swipe length count whole surface
    // pixels.
    const Gesture g = gesture((p.upX - p.downX) / scale, (p.upY - p.downY) / scale);
    switch (g) {
    case Gesture::Tap:
        // A tap acts at the press point; a tap off the picture leaves the kind as Nothing.
        if (surfacePoint(p.width, p.height, p.downX, p.downY, m.x, m.y)) m.kind = Meaning::Click;
        break;
    case Gesture::SwipeOn:
    case Gesture::SwipeBack:
        m.kind = Meaning::Steps;
        m.forward = g == Gesture::SwipeOn;
        m.steps = 1;
        break;
    case Gesture::None: break;
    }
    return m;
}

}  // namespace

bool types(const Pointer& p) { return meaning(p).kind != Meaning::Nothing; }

std::vector<Press> pointerKeys(const platform::Standing& at, const Pointer& p) {
    const Meaning m = meaning(p);
    switch (m.kind) {
    case Meaning::Nothing: return {};
    case Meaning::Click: return clickKeys(at, m.x, m.y);
    case Meaning::Steps: break;
    }
    // After the first step the highlight stands on the step's cell: each
    // further step confirms it again.
    std::vector<Press> keys = stepKeys(at, m.forward);
    // The guard means that off a screen, where stepKeys gives nothing, no bare Enters are typed.
    if (!keys.empty())
        for (int i = 1; i < m.steps; ++i) keys.push_back(Press::Enter);
    return keys;
}

void Typist::key(const std::vector<uint8_t>& codes) {
    if (codes.empty()) return;
    // busy also counts a key in flight, so a user's key never overtakes the keys of a plan still
    // being typed.
    if (!busy()) {
        platform::pushKeys(codes);
        return;
    }
    queue_.push_back({codes, nullptr});
}

void Typist::plan(Resolve resolve) { queue_.push_back({{}, std::move(resolve)}); }

bool Typist::pointer(const Pointer& p) {
    if (!types(p)) return false;
    // p is captured by value; its keys depend on where the program stands when this item reaches
    // the front.
    plan([p](const platform::Standing& at) { return pointerKeys(at, p); });
    return true;
}

bool Typist::deliver() {
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        if (item.resolve) {
            const std::vector<Press> keys = item.resolve(platform::standing());
            // The keys are pushed in reverse so they come out in their own order, ahead of
            // everything queued behind them; an empty result simply moves on to the next item.
            for (auto k = keys.rbegin(); k != keys.rend(); ++k) queue_.push_front({codes(*k), nullptr});
            continue;
        }
        platform::pushKeys(item.codes);
        inFlight_ = true;
        // What the program draws for this key is never seen when a
        // confirming key follows it: that key's screen starts afresh.
        static const std::vector<uint8_t> ENTER = codes(Press::Enter);
        // This compares against Enter's codes, so an Enter the user typed and queued counts as
        // well.
        platform::setUnseen(std::any_of(queue_.begin(), queue_.end(), [](const Item& i) { return i.codes == ENTER; }));
        return true;
    }
    // This is reached only once the queue is empty; the reset lets the next frame show.
    inFlight_ = false;
    platform::setUnseen(false);
    return false;
}

}  // namespace route
