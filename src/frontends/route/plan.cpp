/*
 * Turns where the program stands and where it should go into key presses: arrows and Enter on the
 * language screen, the main menu and a screen's command bar. plan() builds several candidate ways
 * (bar steps on the current screen, leaving through STOP to the menu, or entering a screen from
 * the menu and stepping there) and keeps the one with the fewest bar steps, then the fewest
 * presses. Bar routes are searched through one BarSearch, made on first need, and each (start
 * cell, end cell) result is cached. planJump checks a Jump, finds the day's record, calls plan,
 * and when that fails scans outward for the nearest reachable record to name in `why`.
 */
#include "plan.h"

#include <algorithm>
#include <memory>

namespace route {

// Any Press that is not one of the four arrows maps to Enter.
std::vector<uint8_t> codes(Press p) {
    platform::KeyPress k;
    k.key = p == Press::Left    ? platform::Key::Left
            : p == Press::Right ? platform::Key::Right
            : p == Press::Up    ? platform::Key::Up
            : p == Press::Down  ? platform::Key::Down
                                : platform::Key::Enter;
    return platform::keyCodes(k);
}

// Language, Menu, None and any other place give 0, which plan uses to test for a presentation
// screen.
int entryOf(platform::Place p) {
    using platform::Place;
    switch (p) {
    case Place::Listing: return 1;
    case Place::Operation: return 2;
    case Place::Balance: return 3;
    case Place::Piezometers: return 4;
    case Place::Wells: return 5;
    default: return 0;
    }
}

platform::Place placeOfEntry(int entry) {
    using platform::Place;
    // Index 0 is None, so the index equals the menu entry.
    static constexpr Place PLACES[6] = {Place::None,    Place::Listing,     Place::Operation,
                                        Place::Balance, Place::Piezometers, Place::Wells};
    return entry >= 1 && entry <= SCREENS ? PLACES[entry] : Place::None;
}

namespace {
// Index 0 is "", so screenName of a place that is not a screen gives "".
constexpr const char* NAMES[6] = {"", "listing", "operation", "balance", "piezometers", "wells"};
}

const char* screenName(platform::Place p) { return NAMES[entryOf(p)]; }

const char* placeName(platform::Place p) {
    if (p == platform::Place::Language) return "language";
    if (p == platform::Place::Menu) return "menu";
    return screenName(p);
}

// An exact, case-sensitive match on the names; `p` is left as it was when none matches.
bool screenByName(const std::string& name, platform::Place& p) {
    for (int e = 1; e <= SCREENS; ++e)
        if (name == NAMES[e]) return p = placeOfEntry(e), true;
    return false;
}

// Only listing, operation and balance (entries 1 to 3) have a second view.
bool twoViews(platform::Place p) {
    const int e = entryOf(p);
    return e >= 1 && e <= 3;
}

// Only one loop runs, chosen by the sign of arrows(): for example +2 gives two `on` presses, and
// -3 gives three `back` presses.
void arrowKeys(std::vector<Press>& keys, int from, int to, int n, Press back, Press on) {
    const int a = arrows(from, to, n);
    for (int i = 0; i < a; ++i) keys.push_back(on);
    for (int i = 0; i > a; --i) keys.push_back(back);
}

namespace {

// The keys of a bar route from cell `cell`, ending with the highlight on `endCell`.
void typeBar(std::vector<Press>& keys, int cell, const std::vector<int>& cells, int endCell) {
    // Each cell is reached and confirmed in turn. The highlight then moves to endCell without a
    // confirmation, which the caller adds.
    for (int k : cells) {
        arrowKeys(keys, cell, k, CELLS, Press::Left, Press::Right);
        keys.push_back(Press::Enter);
        cell = k;
    }
    arrowKeys(keys, cell, endCell, CELLS, Press::Left, Press::Right);
}

}  // namespace

bool plan(const platform::Standing& from, const Target& to, std::vector<Press>& keys, std::string& why) {
    using platform::Place;
    keys.clear();
    Place at = from.place;
    if (at == Place::None) return why = "the viewer is not waiting for a key", false;
    const Place goal = to.place == Place::None ? at : to.place;
    const int32_t top = from.lastStart;
    // Only arrows, with no Enter, so the language screen stays up with the chosen cell
    // highlighted.
    if (goal == Place::Language) {
        if (at != Place::Language) return why = "the language is chosen once, at the start", false;
        arrowKeys(keys, from.cell, to.language ? to.language : from.cell, LANGUAGES, Press::Left, Press::Right);
        return true;
    }
    int menuCell = from.menuEntry;
    const int cell = from.cell;
    // Confirming a language lands on the main menu with entry 1 highlighted, which the menu paths
    // below start from.
    if (at == Place::Language) {
        arrowKeys(keys, from.cell, to.language ? to.language : from.cell, LANGUAGES, Press::Left, Press::Right);
        keys.push_back(Press::Enter);
        at = Place::Menu;
        menuCell = 1;
    } else if (to.language && to.language != from.language) {
        return why = "the language is chosen once, at the start", false;
    }
    // The start record is held within 0..top, as the screens hold it. For example, record 5000
    // with top 4800 is taken as 4800.
    const int32_t r = from.record < 0 ? 0 : from.record > top ? top : from.record;
    // On the menu already, no key is needed; from a screen, confirming STOP returns to the menu.
    if (goal == Place::Menu) {
        if (at != Place::Menu) {
            arrowKeys(keys, cell, STOP, CELLS, Press::Left, Press::Right);
            keys.push_back(Press::Enter);
        }
        return true;
    }
    const int32_t target = to.hasRecord ? to.record : r;
    if (target < 0 || target > top)
        return why = "the screens start at the latest on record " + std::to_string(top), false;
    // A single-view screen is always view 1. Otherwise the view asked for is used; when none is
    // asked, the current view is kept if the program is already on the goal screen, else view 1.
    const int fv = twoViews(goal) ? (to.view ? to.view : (at == goal ? from.view : 1)) : 1;
    // The screen reached shows as it opens: entered from the menu (in view 2
    // then with cell 7 confirmed), or with cell 7 confirmed as the last key.
    struct Way {
        std::vector<Press> keys;
        size_t steps = 0;
    };
    Way best;
    bool found = false;
    // Fewer bar steps win, then fewer presses; on a full tie the way found first is kept.
    auto consider = [&](Way&& w) {
        if (!found || w.steps < best.steps || (w.steps == best.steps && w.keys.size() < best.keys.size()))
            best = std::move(w);
        found = true;
    };
    auto menuTo = [](std::vector<Press>& k, int from, int entry) {
        arrowKeys(k, from, entry, MENU_ENTRIES, Press::Up, Press::Down);
        k.push_back(Press::Enter);
    };
    // From STOP (cell 6), one Right and an Enter confirm SECOND_VIEW (cell 7).
    auto open = [&](Way& w, int from) {
        menuTo(w.keys, from, entryOf(goal));
        if (fv == 2) {
            w.keys.push_back(Press::Right);
            w.keys.push_back(Press::Enter);
        }
    };
    // On a screen at cell c: the steps to the target, the highlight to
    // `end` and confirmed; false when the steps never get there.
    // Searched once for each start and end cell.
    struct Found {
        int from, end;
        bool ok;
        std::vector<int> cells;
    };
    std::vector<Found> found_;
    std::unique_ptr<BarSearch> search;  // from r to the target, made at the first need
    // endExtra is 1 because the Enter after the end cell is pushed here. w.steps counts bar steps,
    // not presses.
    auto steps = [&](Way& w, int c, int end) {
        auto it =
            std::find_if(found_.begin(), found_.end(), [&](const Found& f) { return f.from == c && f.end == end; });
        if (it == found_.end()) {
            if (!search) search = std::make_unique<BarSearch>(r, target, top);
            Found f{c, end, false, {}};
            f.ok = search->route(c, end, 1, f.cells);
            found_.push_back(std::move(f));
            it = found_.end() - 1;
        }
        if (!it->ok) return false;
        const std::vector<int>& cells = it->cells;
        typeBar(w.keys, c, cells, end);
        w.keys.push_back(Press::Enter);
        w.steps += cells.size();
        return true;
    };
    const bool onScreen = entryOf(at) != 0;
    // Confirming STOP leaves the menu highlight on the entry of the screen just left, so open()
    // starts from entryOf(at).
    if (onScreen) {  // the steps here, STOP, and the screen from the menu
        Way w;
        if (steps(w, cell, STOP)) {
            open(w, entryOf(at));
            consider(std::move(w));
        }
        // This way is only possible on the goal screen itself: the last confirmed cell, 7, shows
        // view 2.
        if (fv == 2 && at == goal) {  // the steps here, cell 7 confirmed last
            Way v;
            if (steps(v, cell, SECOND_VIEW)) consider(std::move(v));
        }
    }
    // From the menu (after STOP): straight to the screen when no step is
    // needed; else the steps on a screen entered first.
    Way base;
    int m = menuCell;
    if (onScreen) {
        arrowKeys(base.keys, cell, STOP, CELLS, Press::Left, Press::Right);
        base.keys.push_back(Press::Enter);
        m = entryOf(at);
    }
    // When no step is needed, the goal screen is opened directly from the menu.
    if (target == r) {
        Way w = base;
        open(w, m);
        consider(std::move(w));
    }
    // Every screen searches from STOP to STOP, so the cached result is the same for all of them.
    // When it fails for one screen, the others fail too, which is why the loop breaks.
    for (int x = 1; x <= SCREENS; ++x) {
        Way w = base;
        menuTo(w.keys, m, x);
        if (!steps(w, STOP, STOP)) break;
        open(w, x);
        consider(std::move(w));
    }
    if (fv == 2) {
        Way w = base;
        menuTo(w.keys, m, entryOf(goal));
        if (steps(w, STOP, SECOND_VIEW)) consider(std::move(w));
    }
    // No way was kept, so no route of bar steps from r reaches the target.
    if (!found)
        return why = "the command bar's steps (23 records or more, held within records 0 to " + std::to_string(top) +
                     ") never reach record " + std::to_string(target) + " from record " + std::to_string(r),
               false;
    // Appended after any language-screen keys pushed above.
    keys.insert(keys.end(), best.keys.begin(), best.keys.end());
    return true;
}

// ---- a date ----------------------------------------------------------------------

using platform::Place;

// A language alone passes with no date. A screen that is not named is checked as listing, so view
// 2 passes only on a two-view screen.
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

// The file is opened for this one call and closed when `days` goes out of scope.
bool planJump(const platform::Standing& at, const std::string& path, const Jump& j, std::vector<Press>& keys,
              std::string& why) {
    keys.clear();
    if (!checkJump(j, why)) return false;
    DayFile days;
    if (!days.open(path, why)) return false;
    return planJump(at, days, j, keys, why);
}

bool planJump(const platform::Standing& at, DayFile& days, const Jump& j, std::vector<Press>& keys, std::string& why) {
    keys.clear();
    if (!checkJump(j, why)) return false;
    // A language alone means its choice on the language screen, then the main menu.
    if (languageAlone(j)) {
        // The language screen's keys for it, then the main menu.
        Target menu;
        menu.place = Place::Menu;
        menu.language = j.language;
        return plan(at, menu, keys, why);
    }
    long z = 0;
    // checkJump already accepted the date, so this parse succeeds.
    parseIso(j.date, z);
    Target t;
    t.place = Place::Listing;
    // Without a screen name, the program stays on the presentation screen it is on, else goes to
    // listing.
    if (!j.screen.empty()) screenByName(j.screen, t.place);
    else if (entryOf(at.place)) t.place = at.place;
    t.view = j.view;
    t.language = j.language;
    if (!recordOfDay(days, z, t.record, why)) return false;
    t.hasRecord = true;
    if (plan(at, t, keys, why)) return true;
    // A refused language fails no matter which record is targeted, so no nearer record is looked
    // for.
    if (j.language && at.place != Place::Language && j.language != at.language) return false;
    // Only in a short file: the nearest record the steps reach, by its day.
    std::string ignored;
    std::vector<Press> other;
    // The search widens the distance d one record at a time, trying below first and then above:
    // target 100 tries 99, then 101, then 98. The first record that plan reaches is named by its
    // day.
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

}  // namespace route
