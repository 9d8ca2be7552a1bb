#include "route.h"

#include <algorithm>
#include <cstdio>

#include "UNTLYSI0.h"
#include "Units/UNTPROGDELEN.h"
#include "calendar.h"

namespace route {

namespace {

constexpr int CELLS = 11, HOME = 6;
constexpr int MOVES[8] = {1, 2, 3, 4, 8, 9, 10, 11};

int moves(int a, int b) {
    const int right = ((b - a) % CELLS + CELLS) % CELLS;
    return std::min(right, CELLS - right);
}

int32_t clampTo(int64_t r, int32_t top) { return static_cast<int32_t>(r < 0 ? 0 : r > top ? top : r); }

int32_t step(int k) { return UNTPROGDELEN::CELSTAP(static_cast<int16_t>(k)); }

}  // namespace

int arrows(int a, int b, int n) {
    const int right = ((b - a) % n + n) % n;
    return right <= n - right ? right : -(n - right);
}

int32_t follow(int32_t from, const std::vector<int>& cells, int32_t top) {
    int32_t r = from;
    for (int k : cells) r = clampTo(static_cast<int64_t>(r) + step(k), top);
    return r;
}

bool barRoute(int32_t from, int fromCell, int32_t target, int32_t top, int endCell, int endExtra,
              std::vector<int>& route) {
    route.clear();
    if (from < 0 || from > top || target < 0 || target > top) return false;
    // Far away the route starts with whole 4-year steps towards the target,
    // and the search covers a window of records from where they lead.
    constexpr int32_t WINDOW = 60000, NEAR = 40000;
    int32_t lo, hi, start = from;
    int startCell = fromCell;
    if (target - from > NEAR) {
        const int32_t big = (target - from - NEAR) / 1461 + 1;
        route.assign(static_cast<size_t>(big), 11);
        start = from + big * 1461;
        startCell = 11;
        lo = start;
        hi = top - lo > WINDOW ? lo + WINDOW : top;
    } else if (from - target > NEAR) {
        const int32_t big = (from - target - NEAR) / 1461 + 1;
        route.assign(static_cast<size_t>(big), 1);
        start = from - big * 1461;
        startCell = 1;
        hi = start;
        lo = hi > WINDOW ? hi - WINDOW : 0;
    } else {
        const int32_t span = std::max(start, target) - std::min(start, target);
        lo = std::min(start, target) - (WINDOW - span) / 2;
        if (lo < 0 || std::min(start, target) == 0) lo = 0;
        hi = top - lo > WINDOW ? lo + WINDOW : top;
    }
    // Where step k leads from record r: the screens hold the record within
    // the file; the window's own edges, where they are not the file's, are
    // not crossed (false).
    auto lead = [&](int32_t r, int k, int32_t& to) {
        int64_t t = static_cast<int64_t>(r) + step(k);
        if (t < lo) {
            if (lo != 0) return false;
            t = 0;
        }
        if (t > hi) {
            if (hi != top) return false;
            t = hi;
        }
        to = static_cast<int32_t>(t);
        return true;
    };
    const size_t span = static_cast<size_t>(hi - lo) + 1;
    // The fewest steps from the start to each record, and from each record to
    // the target: only records with both adding up to the fewest steps to the
    // target lie on a route worth searching.
    std::vector<int32_t> fromStart(span, -1), toTarget(span, -1), queue;
    queue.reserve(span);
    fromStart[static_cast<size_t>(start - lo)] = 0;
    queue.push_back(start);
    for (size_t i = 0; i < queue.size(); ++i)
        for (int k : MOVES) {
            int32_t to;
            if (lead(queue[i], k, to) && fromStart[static_cast<size_t>(to - lo)] < 0) {
                fromStart[static_cast<size_t>(to - lo)] = fromStart[static_cast<size_t>(queue[i] - lo)] + 1;
                queue.push_back(to);
            }
        }
    if (fromStart[static_cast<size_t>(target - lo)] < 0) {
        route.clear();
        return false;
    }
    const int32_t fewest = fromStart[static_cast<size_t>(target - lo)];
    queue.clear();
    toTarget[static_cast<size_t>(target - lo)] = 0;
    queue.push_back(target);
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t r = queue[i];
        for (int k : MOVES) {
            // The records step k leads to r from: r - step, and at the file's
            // ends every record the bound holds there.
            int32_t a = r - step(k), b = a;
            if (r == 0 && lo == 0 && step(k) < 0) a = 0;
            if (r == top && hi == top && step(k) > 0) b = hi;
            a = std::max(a, lo);
            b = std::min(b, hi);
            for (int32_t p = a; p <= b; ++p) {
                int32_t to;
                if (toTarget[static_cast<size_t>(p - lo)] < 0 && lead(p, k, to) && to == r) {
                    toTarget[static_cast<size_t>(p - lo)] = toTarget[static_cast<size_t>(r - lo)] + 1;
                    queue.push_back(p);
                }
            }
        }
    }
    auto onRoute = [&](int32_t r, int32_t steps) {
        const size_t i = static_cast<size_t>(r - lo);
        return fromStart[i] == steps && toTarget[i] == fewest - steps;
    };
    // State: (record - lo) * 12 + highlighted cell. Cost: steps first, then
    // keys. Every step adds one step, so the search goes layer by layer (all
    // routes of n steps before any of n + 1), each layer in the order of its
    // cost and state: the order a priority queue would take them in, without one.
    constexpr uint32_t STEP = 1u << 16, NONE = UINT32_MAX;
    std::vector<uint32_t> cost(span * 12, NONE);
    std::vector<uint32_t> prev(span * 12, NONE);
    const uint32_t first = static_cast<uint32_t>(start - lo) * 12 + static_cast<uint32_t>(startCell);
    cost[first] = 0;
    std::vector<uint32_t> layer{first}, next;
    uint32_t best = NONE, bestState = NONE;
    int32_t depth = 0;
    while (!layer.empty() && bestState == NONE) {
        std::sort(layer.begin(), layer.end(), [&](uint32_t a, uint32_t b) {
            return cost[a] != cost[b] ? cost[a] < cost[b] : a < b;
        });
        for (const uint32_t s : layer) {
            if (lo + static_cast<int32_t>(s / 12) != target) continue;
            const uint32_t total = cost[s] + static_cast<uint32_t>(moves(static_cast<int>(s % 12), endCell) + endExtra);
            if (total < best) best = total, bestState = s;
        }
        if (bestState != NONE) break;
        next.clear();
        for (const uint32_t s : layer) {
            const uint32_t c = cost[s];
            const int32_t r = lo + static_cast<int32_t>(s / 12);
            const int cell = static_cast<int>(s % 12);
            for (int k : MOVES) {
                int32_t to;
                if (!lead(r, k, to) || !onRoute(to, depth + 1)) continue;
                const uint32_t t = static_cast<uint32_t>(to - lo) * 12 + static_cast<uint32_t>(k);
                const uint32_t nc = c + STEP + static_cast<uint32_t>(moves(cell, k) + 1);
                if (nc < cost[t]) {
                    if (cost[t] == NONE) next.push_back(t);
                    cost[t] = nc;
                    prev[t] = s;
                }
            }
        }
        ++depth;
        layer.swap(next);
    }
    if (bestState == NONE) {
        route.clear();
        return false;
    }
    std::vector<int> tail;
    for (uint32_t s = bestState; s != first; s = prev[s]) tail.push_back(static_cast<int>(s % 12));
    route.insert(route.end(), tail.rbegin(), tail.rend());
    return true;
}

// ---- screens ---------------------------------------------------------------------

std::vector<uint8_t> codes(Press p) {
    platform::KeyPress k;
    k.key = p == Press::Left    ? platform::Key::Left
            : p == Press::Right ? platform::Key::Right
            : p == Press::Up    ? platform::Key::Up
            : p == Press::Down  ? platform::Key::Down
                                : platform::Key::Enter;
    return platform::keyCodes(k);
}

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
    static constexpr Place PLACES[6] = {Place::None,    Place::Listing,     Place::Operation,
                                        Place::Balance, Place::Piezometers, Place::Wells};
    return entry >= 1 && entry <= 5 ? PLACES[entry] : Place::None;
}

namespace {
constexpr const char* NAMES[6] = {"", "listing", "operation", "balance", "piezometers", "wells"};
}

const char* screenName(platform::Place p) { return NAMES[entryOf(p)]; }

const char* placeName(platform::Place p) {
    if (p == platform::Place::Language) return "language";
    if (p == platform::Place::Menu) return "menu";
    return screenName(p);
}

bool screenByName(const std::string& name, platform::Place& p) {
    for (int e = 1; e <= 5; ++e)
        if (name == NAMES[e]) return p = placeOfEntry(e), true;
    return false;
}

bool twoViews(platform::Place p) { const int e = entryOf(p); return e >= 1 && e <= 3; }

namespace {

void typeArrows(std::vector<Press>& keys, int n, Press back, Press on) {
    for (int i = 0; i < n; ++i) keys.push_back(on);
    for (int i = 0; i > n; --i) keys.push_back(back);
}

// The keys of a bar route from cell `cell`, ending with the highlight on `endCell`.
void typeBar(std::vector<Press>& keys, int cell, const std::vector<int>& cells, int endCell) {
    for (int k : cells) {
        typeArrows(keys, arrows(cell, k, CELLS), Press::Left, Press::Right);
        keys.push_back(Press::Enter);
        cell = k;
    }
    typeArrows(keys, arrows(cell, endCell, CELLS), Press::Left, Press::Right);
}

}  // namespace

bool plan(const platform::Standing& from, const Target& to, std::vector<Press>& keys, std::string& why) {
    using platform::Place;
    keys.clear();
    Place at = from.place;
    if (at == Place::None) return why = "the viewer is not waiting for a key", false;
    const Place goal = to.place == Place::None ? at : to.place;
    const int32_t top = from.lastStart;
    if (goal == Place::Language) {
        if (at != Place::Language) return why = "the language is chosen once, at the start", false;
        typeArrows(keys, arrows(from.cell, to.language ? to.language : from.cell, 3), Press::Left, Press::Right);
        return true;
    }
    int menuCell = from.menuEntry;
    const int cell = from.cell;
    if (at == Place::Language) {
        typeArrows(keys, arrows(from.cell, to.language ? to.language : from.cell, 3), Press::Left, Press::Right);
        keys.push_back(Press::Enter);
        at = Place::Menu;
        menuCell = 1;
    } else if (to.language && to.language != from.language) {
        return why = "the language is chosen once, at the start", false;
    }
    const int32_t r = from.record < 0 ? 0 : from.record > top ? top : from.record;
    if (goal == Place::Menu) {
        if (at != Place::Menu) {
            typeArrows(keys, arrows(cell, HOME, CELLS), Press::Left, Press::Right);
            keys.push_back(Press::Enter);
        }
        return true;
    }
    const int32_t target = to.hasRecord ? to.record : r;
    if (target < 0 || target > top)
        return why = "the screens start at the latest on record " + std::to_string(top), false;
    const int fv = twoViews(goal) ? (to.view ? to.view : (at == goal ? from.view : 1)) : 1;
    // The screen reached shows as it opens: entered from the menu (in view 2
    // then with cell 7 confirmed), or with cell 7 confirmed as the last key.
    struct Way {
        std::vector<Press> keys;
        size_t steps = 0;
    };
    Way best;
    bool found = false;
    auto consider = [&](Way&& w) {
        if (!found || w.steps < best.steps || (w.steps == best.steps && w.keys.size() < best.keys.size()))
            best = std::move(w);
        found = true;
    };
    auto menuTo = [](std::vector<Press>& k, int from, int entry) {
        typeArrows(k, arrows(from, entry, 6), Press::Up, Press::Down);
        k.push_back(Press::Enter);
    };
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
    auto steps = [&](Way& w, int c, int end) {
        auto it = std::find_if(found_.begin(), found_.end(), [&](const Found& f) { return f.from == c && f.end == end; });
        if (it == found_.end()) {
            Found f{c, end, false, {}};
            f.ok = barRoute(r, c, target, top, end, 1, f.cells);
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
    if (onScreen) {  // the steps here, STOP, and the screen from the menu
        Way w;
        if (steps(w, cell, HOME)) {
            open(w, entryOf(at));
            consider(std::move(w));
        }
        if (fv == 2 && at == goal) {  // the steps here, cell 7 confirmed last
            Way v;
            if (steps(v, cell, 7)) consider(std::move(v));
        }
    }
    // From the menu (after STOP): straight to the screen when no step is
    // needed; else the steps on a screen entered first.
    Way base;
    int m = menuCell;
    if (onScreen) {
        typeArrows(base.keys, arrows(cell, HOME, CELLS), Press::Left, Press::Right);
        base.keys.push_back(Press::Enter);
        m = entryOf(at);
    }
    if (target == r) {
        Way w = base;
        open(w, m);
        consider(std::move(w));
    }
    for (int x = 1; x <= 5; ++x) {
        Way w = base;
        menuTo(w.keys, m, x);
        if (!steps(w, HOME, HOME)) break;
        open(w, x);
        consider(std::move(w));
    }
    if (fv == 2) {
        Way w = base;
        menuTo(w.keys, m, entryOf(goal));
        if (steps(w, HOME, 7)) consider(std::move(w));
    }
    if (!found)
        return why = "the command bar's steps (23 records or more, held within records 0 to " + std::to_string(top) +
                     ") never reach record " + std::to_string(target) + " from record " + std::to_string(r),
               false;
    keys.insert(keys.end(), best.keys.begin(), best.keys.end());
    return true;
}

// ---- days ---------------------------------------------------------------------------

bool DayFile::open(const std::string& path, std::string& why) {
    path_ = path;
    if (!file_.open(path, why)) return why = "cannot open " + path + ": " + why, false;
    if (!file_.regular()) return why = "cannot read " + path + ": not a regular file", false;
    return true;
}

bool DayFile::find(const std::vector<long>& days, std::vector<Hit>& hits, std::string& why) {
    using UNTLYSI0::RECLEN;
    hits.assign(days.size(), Hit{});
    if (days.empty()) return true;
    // The nearest held days: the latest below the k-th day asked is gathered
    // at the first day asked above it, the earliest above at the last asked
    // below it, and carried along the days asked afterwards.
    std::vector<std::pair<long, int32_t>> below(days.size(), {-1, -1}), above(days.size(), {-1, -1});
    size_t missing = days.size();
    constexpr int64_t BLOCK = 1024;
    std::vector<char> block(static_cast<size_t>(BLOCK * RECLEN));
    const int64_t n = records();
    for (int64_t first = 0; first < n; first += BLOCK) {
        const int64_t count = std::min<int64_t>(BLOCK, n - first);
        int32_t got = 0;
        if (!file_.read(static_cast<int32_t>(first), static_cast<int32_t>(count), block.data(), got, why)) return false;
        for (int64_t i = 0; i < count; ++i) {
            long z;
            if (!fieldDay(block.data() + i * RECLEN + UNTLYSI0::POSDATUM - 1, z)) continue;
            const int32_t r = static_cast<int32_t>(first + i);
            const auto at = std::lower_bound(days.begin(), days.end(), z);
            const size_t k = static_cast<size_t>(at - days.begin());
            if (at != days.end() && *at == z) {
                if (hits[k].record < 0) {
                    hits[k].record = r;
                    // Once every day asked is found, no nearest day is needed.
                    if (--missing == 0) return true;
                }
            }
            const std::pair<long, int32_t> here{z, r};
            // Latest (day, record) below the days asked from k on (those above z).
            const size_t up = at != days.end() && *at == z ? k + 1 : k;
            if (up < days.size() && (below[up].second < 0 || here > below[up])) below[up] = here;
            // Earliest above the days asked up to k - 1 (those below z).
            if (k > 0 && (above[k - 1].second < 0 || here < above[k - 1])) above[k - 1] = here;
        }
    }
    for (size_t k = 1; k < days.size(); ++k)
        if (below[k - 1].second >= 0 && (below[k].second < 0 || below[k - 1] > below[k])) below[k] = below[k - 1];
    for (size_t k = days.size() - 1; k-- > 0;)
        if (above[k + 1].second >= 0 && (above[k].second < 0 || above[k + 1] < above[k])) above[k] = above[k + 1];
    for (size_t k = 0; k < days.size(); ++k) {
        hits[k].below = below[k].first;
        hits[k].belowRecord = below[k].second;
        hits[k].above = above[k].first;
        hits[k].aboveRecord = above[k].second;
    }
    return true;
}

DayStart dayStart(DayFile& f, const DayFile::Hit& hit, int32_t top) {
    DayStart s;
    s.held = hit.record;
    long day = 0;
    if (hit.record >= 0) {
        if (hit.record <= top) s.record = hit.record;
        else s.nearest.push_back({f.dayOf(top, day), day, top});
        return s;
    }
    // Not held: the nearest days a screen can start on.
    if (hit.belowRecord >= 0) {
        if (hit.belowRecord <= top) s.nearest.push_back({true, hit.below, hit.belowRecord});
        else if (f.dayOf(top, day)) s.nearest.push_back({true, day, top});
    }
    if (hit.aboveRecord >= 0 && hit.aboveRecord <= top) s.nearest.push_back({true, hit.above, hit.aboveRecord});
    return s;
}

bool recordOfDay(DayFile& f, long z, int32_t& record, std::string& why) {
    std::vector<DayFile::Hit> hits;
    if (!f.find({z}, hits, why)) return false;
    const int32_t top = UNTLYSI0::LAATSTEBEGIN(f.records());
    const DayStart s = dayStart(f, hits[0], top);
    if (s.record >= 0) {
        record = s.record;
        return true;
    }
    if (s.held >= 0) {
        record = s.held;
        const DayStart::Near& latest = s.nearest[0];
        why = "the screens cannot start on " + iso(z) + ": the latest day they start on is " +
              (latest.dated ? iso(latest.day) : "record " + std::to_string(latest.record));
        return false;
    }
    why = "no record holds " + iso(z);
    if (s.nearest.empty()) why += "; no day the screens start on is held";
    else if (s.nearest.size() == 1) why += "; the nearest day that works is " + iso(s.nearest[0].day);
    else why += "; the nearest days that work are " + iso(s.nearest[0].day) + " and " + iso(s.nearest[1].day);
    return false;
}

}  // namespace route
