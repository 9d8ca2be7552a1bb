// torvelin-snap addressed by date: which record holds a day, and the key
// script that brings a screen there through the command bar's own steps.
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

// ---- the file's days ------------------------------------------------------------

struct FileDays {
    int32_t records = 0;  // whole records
    // (day, record) of every record whose date field (positions 6..13) is a
    // real date, in record order.
    std::vector<std::pair<long, int32_t>> dated;
    // The day of record r; false when it holds no real date.
    bool dayOf(int32_t r, long& z) const;
};
// Reads the dates of an observation file (through platform::InFile); false,
// with a one-line reason, when it cannot be read.
bool readDays(const std::string& path, FileDays& out, std::string& why);

// ---- the command bar's route ------------------------------------------------------

// The last record a screen can start on: the first day of the last full
// listing page (every chart is held to the same bound); 0 for a file of fewer
// than 24 records.
inline int32_t lastStart(int32_t records) { return records > 24 ? records - 24 : 0; }

// The cells of the bar (1..4 and 8..11) to confirm, in order, so that the
// current record goes from 0 to `target` (0 <= target <= top): as few steps
// as there can be, and of those the route with the fewest key presses, the
// highlight starting on cell 6 and ending back on it. Each step moves the
// record by the cell's step and the screens then hold it within 0..top, as
// they do. False when no route reaches it: every step is 23 records or more,
// so in a short file only the records the bounds let through are reached
// (from 30 records, only 0 and 6). Memory grows with the distance searched,
// at most a few MB.
bool barRoute(int32_t target, int32_t top, std::vector<int>& cells);
// Where the route ends (the screens' clamping applied after every step).
int32_t follow(const std::vector<int>& cells, int32_t top);
// The keys of a route from cell 6, then STOP confirmed: "left*2 enter ...".
std::string routeKeys(const std::vector<int>& cells);

}  // namespace snapdate
