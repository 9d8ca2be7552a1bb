/*
 * Converts between calendar dates and day numbers through calendar::, reads the date field of
 * every record in an observation file, and plans key presses that move the viewer's current record
 * to a target through the command bar. readDays fills FileDays in record order, which lets dayOf
 * search by record number. barRoute picks the cells to confirm, follow replays them with the same
 * clamping to show where they end, and routeKeys turns the cells into a key script for the
 * headless display.
 */
#include "snapdate.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <queue>

#include "Units/UNTPROGDELEN.h"
#include "UNTLYSI0.h"
#include "calendar.h"
#include "platform/file.h"

namespace snapdate {

long dayNumber(int y, int m, int d) { return calendar::dayNumber(y, m, d); }

void civil(long z, int& y, int& m, int& d) { calendar::civil(z, y, m, d); }

std::string iso(long z) {
    int y, m, d;
    civil(z, y, m, d);
    char b[24];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

namespace {
// Every character must be a digit; empty text is refused, though v is then left at 0.
bool digits(std::string_view t, int& v) {
    v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return !t.empty();
}
// A date field of the record, "jjjjmmdd".
bool fieldDay(std::string_view t, long& z) {
    int y, m, d;
    if (!digits(t.substr(0, 4), y) || !digits(t.substr(4, 2), m) || !digits(t.substr(6, 2), d)) return false;
    // The upper bound of each month is checked by converting back: a day past the month's end does
    // not return as the same year, month and day, so it is refused.
    if (m < 1 || m > 12 || d < 1) return false;
    z = dayNumber(y, m, d);
    int y2, m2, d2;
    civil(z, y2, m2, d2);
    return y2 == y && m2 == m && d2 == d;
}
}  // namespace

bool parseIso(std::string_view t, long& z) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    // The dashes are dropped so the text can go through the same "jjjjmmdd" field parser the
    // records use.
    const std::string f = std::string(t.substr(0, 4)) + std::string(t.substr(5, 2)) + std::string(t.substr(8, 2));
    return fieldDay(f, z);
}

long addMonths(long z, long months) {
    int y, m, d;
    civil(z, y, m, d);
    long k = static_cast<long>(y) * 12 + (m - 1) + months;
    // Floor division keeps months before year 0 valid. For example, k = -1 gives ny = (-12)/12 =
    // -1 and nm = -1 + 12 + 1 = 12.
    const int ny = static_cast<int>(k >= 0 ? k / 12 : (k - 11) / 12);
    const int nm = static_cast<int>(k - static_cast<long>(ny) * 12) + 1;
    // The month's length is the gap between its first day and the next month's first day. For
    // February 2024 that is 29, so 2024-01-31 plus one month is 2024-02-29.
    const int last = static_cast<int>(dayNumber(nm == 12 ? ny + 1 : ny, nm == 12 ? 1 : nm + 1, 1) - dayNumber(ny, nm, 1));
    return dayNumber(ny, nm, std::min(d, last));
}

bool FileDays::dayOf(int32_t r, long& z) const {
    // dated is sorted by record, so lower_bound compares records only; the day 0 in the probe pair
    // plays no part.
    const auto it = std::lower_bound(dated.begin(), dated.end(), std::make_pair(0L, r),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
    if (it == dated.end() || it->second != r) return false;
    z = it->first;
    return true;
}

bool readDays(const std::string& path, FileDays& out, std::string& why) {
    using UNTLYSI0::RECLEN;
    platform::InFile f;
    if (!f.open(path, why)) return why = "cannot open " + path + ": " + why, false;
    if (!f.regular()) return why = "cannot read " + path + ": not a regular file", false;
    // A partial record at the end of the file is ignored.
    const int64_t n = f.size() / RECLEN;
    if (n > 2'000'000'000) return why = "cannot read " + path + ": more records than the viewer counts", false;
    out.records = static_cast<int32_t>(n);
    out.dated.clear();
    std::vector<char> block(static_cast<size_t>(RECLEN) * 1024);
    for (int64_t first = 0; first < n; first += 1024) {
        const int64_t count = std::min<int64_t>(1024, n - first);
        size_t have = 0;
        const size_t want = static_cast<size_t>(count * RECLEN);
        // readAt may return fewer bytes than asked for, so reading resumes at the offset of the
        // first missing byte. A zero return means the file shrank while it was being read.
        while (have < want) {
            const int64_t r = f.readAt(block.data() + have, want - have, first * RECLEN + static_cast<int64_t>(have), why);
            if (r < 0) return why = "cannot read " + path + ": " + why, false;
            if (r == 0) return why = "cannot read " + path + ": it became shorter while it was read", false;
            have += static_cast<size_t>(r);
        }
        for (int64_t i = 0; i < count; ++i) {
            long z;
            const std::string_view rec(block.data() + i * RECLEN, RECLEN);
            // POSDATUM counts from 1, hence the - 1. Records without a real date are left out of
            // dated rather than marked.
            if (fieldDay(rec.substr(UNTLYSI0::POSDATUM - 1, 8), z)) out.dated.emplace_back(z, static_cast<int32_t>(first + i));
        }
    }
    return true;
}

namespace {

// The highlight starts and ends on cell HOME of CELLS cells. MOVES lists the cells that move the
// record, each by its CELSTAP step.
constexpr int CELLS = 11, HOME = 6;
constexpr int MOVES[8] = {1, 2, 3, 4, 8, 9, 10, 11};

// Arrow presses from cell a to cell b; the highlight wraps around the bar.
int moves(int a, int b) {
    // For example, from 6 to 1 is 6 presses right or 5 left, so 5.
    const int right = ((b - a) % CELLS + CELLS) % CELLS;
    return std::min(right, CELLS - right);
}

int32_t clampTo(int64_t r, int32_t top) { return static_cast<int32_t>(r < 0 ? 0 : r > top ? top : r); }

}  // namespace

int32_t follow(const std::vector<int>& cells, int32_t top) {
    int32_t r = 0;
    // Clamping after each step, not once at the end, is what makes follow agree with the screens.
    for (int k : cells) r = clampTo(static_cast<int64_t>(r) + UNTPROGDELEN::CELSTAP(static_cast<int16_t>(k)), top);
    return r;
}

bool barRoute(int32_t target, int32_t top, std::vector<int>& route) {
    route.clear();
    // Far into a long file the route starts with whole +4 year steps, and the
    // search covers a window of records from where they lead.
    constexpr int32_t WINDOW = 60000, NEAR = 40000;
    int32_t lo = 0;
    if (target > NEAR) {
        // For example, target 100000 gives big = 60000/1461 + 1 = 42 presses of cell 11, so lo =
        // 61362 and 38638 records remain to search.
        const int32_t big = (target - NEAR) / 1461 + 1;
        route.assign(static_cast<size_t>(big), 11);
        lo = big * 1461;
    }
    // The window is at most WINDOW records past lo, or ends at top when the file ends sooner.
    const int32_t hi = top - lo > WINDOW ? lo + WINDOW : top;
    const int startCell = route.empty() ? HOME : 11;
    const size_t span = static_cast<size_t>(hi - lo) + 1;
    // State: (record - lo) * 12 + highlighted cell. Cost: steps first, then keys.
    constexpr uint32_t STEP = 1u << 16, NONE = UINT32_MAX;
    // Two tables of span * 12 entries each; a full window of 60001 records makes 720012 entries
    // per table.
    std::vector<uint32_t> cost(span * 12, NONE);
    std::vector<uint32_t> prev(span * 12, NONE);
    using Item = std::pair<uint32_t, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    const uint32_t start = static_cast<uint32_t>(startCell);
    cost[start] = 0;
    queue.push({0, start});
    uint32_t best = NONE, bestState = NONE;
    while (!queue.empty()) {
        const auto [c, s] = queue.top();
        queue.pop();
        // An entry whose cost was since lowered is outdated and is skipped.
        if (c != cost[s]) continue;
        // Costs only grow along a route, so once the cheapest queued cost reaches the best total
        // found, no better route is left.
        if (best != NONE && c >= best) break;
        const int32_t r = lo + static_cast<int32_t>(s / 12);
        const int cell = static_cast<int>(s % 12);
        if (r == target) {
            // Finishing costs the arrow presses back to HOME plus one Enter there.
            const uint32_t total = c + static_cast<uint32_t>(moves(cell, HOME) + 1);
            if (total < best) best = total, bestState = s;
        }
        for (int k : MOVES) {
            int64_t to = static_cast<int64_t>(r) + UNTPROGDELEN::CELSTAP(static_cast<int16_t>(k));
            // The screens hold the record within the file; the window's own
            // edges, where they are not the file's, are not crossed.
            if (to < lo) {
                if (lo != 0) continue;
                to = 0;
            }
            if (to > hi) {
                if (hi != top) continue;
                to = hi;
            }
            const uint32_t t = static_cast<uint32_t>(to - lo) * 12 + static_cast<uint32_t>(k);
            // A step weighs 65536 against at most 6 presses for it (5 arrows and an Enter), so
            // fewer steps win first and presses break ties.
            const uint32_t nc = c + STEP + static_cast<uint32_t>(moves(cell, k) + 1);
            if (nc < cost[t]) {
                cost[t] = nc;
                prev[t] = s;
                queue.push({nc, t});
            }
        }
    }
    if (bestState == NONE) return false;
    std::vector<int> tail;
    // Follows prev back to the start state, collecting the cell of each state, then appends the
    // cells in forward order after any leading four-year cells.
    for (uint32_t s = bestState; s != start; s = prev[s]) tail.push_back(static_cast<int>(s % 12));
    route.insert(route.end(), tail.rbegin(), tail.rend());
    return true;
}

std::string routeKeys(const std::vector<int>& cells) {
    std::string keys;
    auto press = [&](const char* key, int n) {
        // A count of zero writes nothing, so a move to the same cell adds no arrow token.
        if (n <= 0) return;
        keys += key;
        if (n > 1) keys += "*" + std::to_string(n);
        keys += ' ';
    };
    auto go = [&](int from, int to) {
        const int right = ((to - from) % CELLS + CELLS) % CELLS;
        if (right <= CELLS - right) press("right", right);
        else press("left", CELLS - right);
    };
    int cell = HOME;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A run of the same cell: the highlight stays, each is one more Enter.
        size_t j = i;
        while (j + 1 < cells.size() && cells[j + 1] == cells[i]) ++j;
        // For example, the route {4} gives "left*2 enter right*2 enter": two presses left from 6,
        // confirm, then back to 6 and confirm there.
        go(cell, cells[i]);
        press("enter", static_cast<int>(j - i + 1));
        cell = cells[i];
        i = j;
    }
    go(cell, HOME);
    press("enter", 1);
    // Drops the trailing blank that the last press left.
    if (!keys.empty()) keys.pop_back();
    return keys;
}

}  // namespace snapdate
