#include "bar.h"

#include <algorithm>

namespace route {

namespace {

// The most records one search covers (its memory grows with it), and the
// distance beyond which a route first takes whole four-year steps towards
// its target and searches only from where they lead.
constexpr int32_t SEARCH_SPAN = 60000, FAR = 40000;
// A search state is a record and the highlighted cell (1..CELLS): one slot
// a cell, slot 0 unused.
constexpr uint32_t SLOTS = CELLS + 1;
// The cost of a route: its steps first, then its key presses; a step
// outweighs the presses of any route.
constexpr uint32_t STEP_COST = 1u << 16, NONE = UINT32_MAX;

// Presses of the arrow keys between two cells of the bar, either way round.
int moves(int a, int b) {
    const int right = ((b - a) % CELLS + CELLS) % CELLS;
    return std::min(right, CELLS - right);
}

int32_t clampTo(int64_t r, int32_t top) { return static_cast<int32_t>(r < 0 ? 0 : r > top ? top : r); }

// The records searched, lo..hi: the whole file when it is small, else a
// window around the start and the target.
struct Window {
    int32_t lo = 0, hi = 0, top = 0;
    int32_t start = 0;  // where the search starts, after the four-year steps taken first
    int startCell = 0;  // the cell highlighted there after them; 0: the route's own start cell

    size_t span() const { return static_cast<size_t>(hi - lo) + 1; }
    size_t at(int32_t r) const { return static_cast<size_t>(r - lo); }
    // Where step k leads from record r: the screens hold the record within
    // the file; the window's own edges, where they are not the file's, are
    // not crossed (false).
    bool lead(int32_t r, int k, int32_t& to) const {
        int64_t t = static_cast<int64_t>(r) + stepOf(k);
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
    }
};

// Far away the route starts with whole four-year steps towards the target
// (put in `route`), and the search covers a window from where they lead.
Window window(int32_t from, int32_t target, int32_t top, std::vector<int>& route) {
    Window w;
    w.top = top;
    w.start = from;
    if (target - from > FAR) {
        const int32_t big = (target - from - FAR) / FOUR_YEARS + 1;
        route.assign(static_cast<size_t>(big), ON_4_YEARS);
        w.start = from + big * FOUR_YEARS;
        w.startCell = ON_4_YEARS;
        w.lo = w.start;
        w.hi = top - w.lo > SEARCH_SPAN ? w.lo + SEARCH_SPAN : top;
    } else if (from - target > FAR) {
        const int32_t big = (from - target - FAR) / FOUR_YEARS + 1;
        route.assign(static_cast<size_t>(big), BACK_4_YEARS);
        w.start = from - big * FOUR_YEARS;
        w.startCell = BACK_4_YEARS;
        w.hi = w.start;
        w.lo = w.hi > SEARCH_SPAN ? w.hi - SEARCH_SPAN : 0;
    } else {
        const int32_t low = std::min(w.start, target), span = std::max(w.start, target) - low;
        w.lo = low - (SEARCH_SPAN - span) / 2;
        if (w.lo < 0 || low == 0) w.lo = 0;
        w.hi = top - w.lo > SEARCH_SPAN ? w.lo + SEARCH_SPAN : top;
    }
    return w;
}

// The fewest steps from `start` to each record of the window that is nearer
// to it than `target` (-1: not so near, or never), and to `target`: the
// search ends as soon as it reaches the target, the records as near as it
// all found by then.
std::vector<int32_t> stepsFrom(const Window& w, int32_t start, int32_t target) {
    std::vector<int32_t> steps(w.span(), -1), queue;
    queue.reserve(w.span());
    steps[w.at(start)] = 0;
    queue.push_back(start);
    for (size_t i = 0; i < queue.size() && steps[w.at(target)] < 0; ++i)
        for (int k : STEP_CELLS) {
            int32_t to;
            if (w.lead(queue[i], k, to) && steps[w.at(to)] < 0) {
                steps[w.at(to)] = steps[w.at(queue[i])] + 1;
                queue.push_back(to);
            }
        }
    return steps;
}

// The fewest steps to `target` from each record that lies on a route of the
// fewest steps (`fewest`, `fromStart` the steps from the start): the search
// goes back from the target only through such records, which is all a
// route of the fewest steps passes; other records may be given more steps
// than they take, or none, and so never look as if they lay on one.
std::vector<int32_t> stepsTo(const Window& w, int32_t target, int32_t fewest, const std::vector<int32_t>& fromStart) {
    std::vector<int32_t> steps(w.span(), -1), queue;
    steps[w.at(target)] = 0;
    queue.push_back(target);
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t r = queue[i];
        // Only a record on such a route leads back to another on it.
        if (fromStart[w.at(r)] < 0 || fromStart[w.at(r)] + steps[w.at(r)] != fewest || steps[w.at(r)] >= fewest)
            continue;
        for (int k : STEP_CELLS) {
            // The records step k leads to r from: r - step, and at the file's
            // ends every record the bound holds there.
            int32_t a = r - stepOf(k), b = a;
            if (r == 0 && w.lo == 0 && stepOf(k) < 0) a = 0;
            if (r == w.top && w.hi == w.top && stepOf(k) > 0) b = w.hi;
            a = std::max(a, w.lo);
            b = std::min(b, w.hi);
            for (int32_t p = a; p <= b; ++p) {
                int32_t to;
                if (steps[w.at(p)] < 0 && w.lead(p, k, to) && to == r) {
                    steps[w.at(p)] = steps[w.at(r)] + 1;
                    queue.push_back(p);
                }
            }
        }
    }
    return steps;
}

}  // namespace

int arrows(int a, int b, int n) {
    const int right = ((b - a) % n + n) % n;
    return right <= n - right ? right : -(n - right);
}

int32_t follow(int32_t from, const std::vector<int>& cells, int32_t top) {
    int32_t r = from;
    for (int k : cells) r = clampTo(static_cast<int64_t>(r) + stepOf(k), top);
    return r;
}

struct BarSearch::Search {
    bool ok = false;
    Window w;
    std::vector<int> prefix;  // the four-year steps taken first
    int32_t target = 0, fewest = 0;
    std::vector<int32_t> fromStart, toTarget;

    bool onRoute(int32_t r, int32_t steps) const {
        return fromStart[w.at(r)] == steps && toTarget[w.at(r)] == fewest - steps;
    }
};

BarSearch::BarSearch(int32_t from, int32_t target, int32_t top) : s_(std::make_unique<Search>()) {
    if (from < 0 || from > top || target < 0 || target > top) return;
    Search& s = *s_;
    s.w = window(from, target, top, s.prefix);
    s.target = target;
    // Only records whose fewest steps from the start and to the target add
    // up to the fewest steps of all lie on a route worth searching.
    s.fromStart = stepsFrom(s.w, s.w.start, target);
    if (s.fromStart[s.w.at(target)] < 0) return;
    s.fewest = s.fromStart[s.w.at(target)];
    s.toTarget = stepsTo(s.w, target, s.fewest, s.fromStart);
    s.ok = true;
}

BarSearch::~BarSearch() = default;

bool BarSearch::route(int fromCell, int endCell, int endExtra, std::vector<int>& route) const {
    route.clear();
    const Search& s = *s_;
    if (!s.ok) return false;
    const Window& w = s.w;
    const int startCell = w.startCell ? w.startCell : fromCell;
    // The states met: a record on a route of the fewest steps and the cell
    // highlighted there; records get their slots as the search meets them.
    std::vector<int32_t> slotOf(w.span(), -1), recordOfSlot;
    std::vector<uint32_t> cost, prev;
    auto state = [&](int32_t r, int cell) {
        int32_t& slot = slotOf[w.at(r)];
        if (slot < 0) {
            slot = static_cast<int32_t>(recordOfSlot.size());
            recordOfSlot.push_back(r);
            cost.resize(cost.size() + SLOTS, NONE);
            prev.resize(prev.size() + SLOTS, NONE);
        }
        return static_cast<uint32_t>(slot) * SLOTS + static_cast<uint32_t>(cell);
    };
    auto recordOf = [&](uint32_t st) { return recordOfSlot[st / SLOTS]; };
    auto cellOf = [](uint32_t st) { return static_cast<int>(st % SLOTS); };
    const uint32_t first = state(w.start, startCell);
    cost[first] = 0;
    // Every step adds one step, so the search goes layer by layer (all
    // routes of n steps before any of n + 1), each layer in the order of its
    // cost, record and cell: the order a priority queue would take them in,
    // without one.
    std::vector<uint32_t> layer{first}, next;
    uint32_t best = NONE, bestState = NONE;
    for (int32_t depth = 0; !layer.empty() && bestState == NONE; ++depth) {
        std::sort(layer.begin(), layer.end(), [&](uint32_t a, uint32_t b) {
            if (cost[a] != cost[b]) return cost[a] < cost[b];
            if (recordOf(a) != recordOf(b)) return recordOf(a) < recordOf(b);
            return cellOf(a) < cellOf(b);
        });
        for (const uint32_t st : layer) {
            if (recordOf(st) != s.target) continue;
            const uint32_t total = cost[st] + static_cast<uint32_t>(moves(cellOf(st), endCell) + endExtra);
            if (total < best) best = total, bestState = st;
        }
        if (bestState != NONE) break;
        next.clear();
        for (const uint32_t st : layer) {
            for (int k : STEP_CELLS) {
                int32_t to;
                if (!w.lead(recordOf(st), k, to) || !s.onRoute(to, depth + 1)) continue;
                const uint32_t t = state(to, k);
                const uint32_t c = cost[st] + STEP_COST + static_cast<uint32_t>(moves(cellOf(st), k) + 1);
                if (c < cost[t]) {
                    if (cost[t] == NONE) next.push_back(t);
                    cost[t] = c;
                    prev[t] = st;
                }
            }
        }
        layer.swap(next);
    }
    if (bestState == NONE) return false;
    route = s.prefix;
    std::vector<int> tail;
    for (uint32_t st = bestState; st != first; st = prev[st]) tail.push_back(cellOf(st));
    route.insert(route.end(), tail.rbegin(), tail.rend());
    return true;
}

bool barRoute(int32_t from, int fromCell, int32_t target, int32_t top, int endCell, int endExtra,
              std::vector<int>& route) {
    return BarSearch(from, target, top).route(fromCell, endCell, endExtra, route);
}

}  // namespace route
