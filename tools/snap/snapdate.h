// torvelin-snap addressed by date: the key script that brings a screen to a
// record through the command bar's own steps (planned by route.h, which
// also finds the record of a day in the file).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace snapdate {

// ---- days ---------------------------------------------------------------------

// Days since 1970-01-01 (proleptic Gregorian).
long dayNumber(int y, int m, int d);
void civil(long z, int& y, int& m, int& d);
// "1950-03-01" of a day number.
std::string iso(long z);
// A day written YYYY-MM-DD; false unless it is a real day.
bool parseIso(std::string_view text, long& z);
// The day of `months` calendar months after `z`, on the same day of the
// month or the month's last day when it has fewer.
long addMonths(long z, long months);

// ---- the command bar's route ------------------------------------------------------

// The cells of the bar (1..4 and 8..11) to confirm, in order, so that the
// current record goes from 0 to `target` (0 <= target <= top): as few steps
// as there can be, and of those the route with the fewest key presses, the
// highlight starting on cell 6 and ending back on it. Each step moves the
// record by the cell's step and the screens then hold it within 0..top, as
// they do. False when no route reaches it: every step is 23 records or more,
// so in a short file only the records the bounds let through are reached
// (from 30 records, only 0 and 6). route::barRoute from record 0.
bool barRoute(int32_t target, int32_t top, std::vector<int>& cells);
// Where the route ends (the screens' clamping applied after every step).
int32_t follow(const std::vector<int>& cells, int32_t top);
// The keys of a route from cell 6, then STOP confirmed: "left*2 enter ...".
std::string routeKeys(const std::vector<int>& cells);

}  // namespace snapdate
