/*
 * Wraps the calendar day arithmetic and the route planner for the snap tool, fixing the route's
 * start record at 0 and its home cell at 6, and turns a planned list of cells into a key script.
 * addMonths works on a running count of months and clamps the day to the target month's length.
 * routeKeys walks the cells from home, takes the shorter way round the 11-cell bar for each move,
 * and ends back on home with one more Enter.
 */
#include "snapdate.h"

#include <algorithm>
#include <cstdio>

#include "calendar.h"
#include "frontends/route/route.h"

namespace snapdate {

long dayNumber(int y, int m, int d) { return calendar::dayNumber(y, m, d); }

void civil(long z, int& y, int& m, int& d) { calendar::civil(z, y, m, d); }

std::string iso(long z) { return calendar::iso(z); }

bool parseIso(std::string_view t, long& z) { return calendar::parseIso(t, z); }

long addMonths(long z, long months) {
    int y, m, d;
    civil(z, y, m, d);
    // Months counted from year 0: 31 Jan 2023 plus 1 gives k = 2023*12 + 0 + 1 = 24277, so ny =
    // 2023, nm = 2, and the 28 days of February make it 28 Feb.
    long k = static_cast<long>(y) * 12 + (m - 1) + months;
    // Floor division for a negative k: k = -1 gives (-12)/12 = -1 and nm = 12, December of year
    // -1.
    const int ny = static_cast<int>(k >= 0 ? k / 12 : (k - 11) / 12);
    const int nm = static_cast<int>(k - static_cast<long>(ny) * 12) + 1;
    const int last =
        static_cast<int>(dayNumber(nm == 12 ? ny + 1 : ny, nm == 12 ? 1 : nm + 1, 1) - dayNumber(ny, nm, 1));
    return dayNumber(ny, nm, std::min(d, last));
}

namespace {
// The bar wraps, so moves are counted modulo CELLS; HOME is where the highlight starts and must
// end.
constexpr int CELLS = 11, HOME = 6;
}  // namespace

int32_t follow(const std::vector<int>& cells, int32_t top) { return route::follow(0, cells, top); }

bool barRoute(int32_t target, int32_t top, std::vector<int>& cells) {
    return route::barRoute(0, HOME, target, top, HOME, 1, cells);
}

std::string routeKeys(const std::vector<int>& cells) {
    std::string keys;
    auto press = [&](const char* key, int n) {
        if (n <= 0) return;
        keys += key;
        if (n > 1) keys += "*" + std::to_string(n);
        keys += ' ';
    };
    auto go = [&](int from, int to) {
        // The distance going right, made non-negative: from 6 to 2 it is 7, so left*4 is shorter.
        // A tie goes right.
        const int right = ((to - from) % CELLS + CELLS) % CELLS;
        if (right <= CELLS - right) press("right", right);
        else press("left", CELLS - right);
    };
    int cell = HOME;
    for (size_t i = 0; i < cells.size(); ++i) {
        // A run of the same cell: the highlight stays, each is one more Enter.
        size_t j = i;
        while (j + 1 < cells.size() && cells[j + 1] == cells[i]) ++j;
        // cells {2, 2, 9} give "left*4 enter*2 left*4 enter left*3 enter".
        go(cell, cells[i]);
        press("enter", static_cast<int>(j - i + 1));
        cell = cells[i];
        i = j;
    }
    // Back on home, whose Enter is the closing STOP.
    go(cell, HOME);
    press("enter", 1);
    // Drops the space press leaves after the last key.
    if (!keys.empty()) keys.pop_back();
    return keys;
}

}  // namespace snapdate
