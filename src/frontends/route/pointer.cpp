#include "pointer.h"

#include <cstdlib>

#include "Units/UNTPROGDELEN.h"
#include "torvelin.h"

namespace route {

using platform::Place;

bool surfacePoint(int w, int h, int x, int y, int& sx, int& sy) {
    const platform::Placement p = platform::letterbox(w, h);
    if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) return false;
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
        const int d = std::abs(2 * y - b.Y1 - b.Y2) + std::abs(2 * x - b.X1 - b.X2);
        if (!found || d < distance) found = k, distance = d;
    }
    return found;
}

void arrowsTo(std::vector<Press>& keys, int from, int to, int n, Press back, Press on) {
    const int a = arrows(from, to, n);
    for (int i = 0; i < a; ++i) keys.push_back(on);
    for (int i = 0; i > a; --i) keys.push_back(back);
}

}  // namespace

std::vector<Press> clickKeys(const platform::Standing& at, int x, int y) {
    std::vector<Press> keys;
    int k = 0;
    switch (at.place) {
    case Place::None: return keys;
    case Place::Language:
        k = optionAt(3, torvelin::TAALVAK, x, y);
        if (k) arrowsTo(keys, at.cell, k, 3, Press::Left, Press::Right);
        break;
    case Place::Menu:
        k = optionAt(torvelin::MXKEUS, torvelin::MENUVAK, x, y);
        if (k) arrowsTo(keys, at.cell, k, torvelin::MXKEUS, Press::Up, Press::Down);
        break;
    default:
        k = optionAt(11, UNTPROGDELEN::BALKVAK, x, y);
        if (k) arrowsTo(keys, at.cell, k, 11, Press::Left, Press::Right);
        break;
    }
    if (k) keys.push_back(Press::Enter);
    return keys;
}

std::vector<Press> stepKeys(const platform::Standing& at, bool forward) {
    std::vector<Press> keys;
    if (entryOf(at.place) == 0) return keys;
    arrowsTo(keys, at.cell, forward ? 8 : 4, 11, Press::Left, Press::Right);
    keys.push_back(Press::Enter);
    return keys;
}

Gesture gesture(int dx, int dy) {
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ax <= 8 && ay <= 8) return Gesture::Tap;
    if (ax >= 48 && ax > 2 * ay) return dx < 0 ? Gesture::SwipeOn : Gesture::SwipeBack;
    return Gesture::None;
}

bool checkJump(const Jump& j, std::string& why) {
    if (languageAlone(j)) return true;
    long z;
    if (!parseIso(j.date, z)) return why = "the date takes a real day as YYYY-MM-DD, not '" + j.date + "'", false;
    Place p = Place::Listing;
    if (!j.screen.empty() && !screenByName(j.screen, p))
        return why = "the screen is listing, operation, balance, piezometers or wells, not '" + j.screen + "'", false;
    if (j.view != 0 && j.view != 1 && j.view != 2) return why = "the view is 1 or 2", false;
    if (j.view == 2 && !twoViews(p)) return why = "the " + std::string(screenName(p)) + " chart has one view", false;
    if (j.language < 0 || j.language > 3) return why = "the language is nl, en or de", false;
    return true;
}

bool planJump(const platform::Standing& at, const std::string& path, const Jump& j, std::vector<Press>& keys,
              std::string& why) {
    keys.clear();
    if (!checkJump(j, why)) return false;
    DayFile days;
    if (!days.open(path, why)) return false;
    return planJump(at, days, j, keys, why);
}

bool planJump(const platform::Standing& at, DayFile& days, const Jump& j, std::vector<Press>& keys,
              std::string& why) {
    keys.clear();
    if (!checkJump(j, why)) return false;
    if (languageAlone(j)) {
        // The language screen's keys for it, then the main menu.
        Target menu;
        menu.place = Place::Menu;
        menu.language = j.language;
        return plan(at, menu, keys, why);
    }
    long z = 0;
    parseIso(j.date, z);
    Target t;
    t.place = Place::Listing;
    if (!j.screen.empty()) screenByName(j.screen, t.place);
    else if (entryOf(at.place)) t.place = at.place;
    t.view = j.view;
    t.language = j.language;
    if (!recordOfDay(days, z, t.record, why)) return false;
    t.hasRecord = true;
    if (plan(at, t, keys, why)) return true;
    if (j.language && at.place != Place::Language && j.language != at.language) return false;
    // Only in a short file: the nearest record the steps reach, by its day.
    std::string ignored;
    std::vector<Press> other;
    for (int32_t d = 1; d <= at.lastStart; ++d)
        for (const int32_t r : {t.record - d, t.record + d}) {
            if (r < 0 || r > at.lastStart) continue;
            Target near = t;
            near.record = r;
            if (!plan(at, near, other, ignored)) continue;
            long day = 0;
            why = "the command bar's steps (23 days or more, held within the file's first and last page) never reach " +
                  j.date + "; the nearest day they reach is " +
                  (days.dayOf(r, day) ? iso(day) : "record " + std::to_string(r));
            return false;
        }
    why = "the command bar's steps never reach " + j.date;
    return false;
}

void Typist::key(const std::vector<uint8_t>& codes) {
    if (codes.empty()) return;
    if (!busy()) {
        platform::pushKeys(codes);
        return;
    }
    queue_.push_back({codes, nullptr});
}

void Typist::plan(Resolve resolve) { queue_.push_back({{}, std::move(resolve)}); }

bool Typist::deliver() {
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        if (item.resolve) {
            const std::vector<Press> keys = item.resolve(platform::standing());
            for (auto k = keys.rbegin(); k != keys.rend(); ++k) queue_.push_front({codes(*k), nullptr});
            continue;
        }
        platform::pushKeys(item.codes);
        inFlight_ = true;
        return true;
    }
    inFlight_ = false;
    return false;
}

}  // namespace route
