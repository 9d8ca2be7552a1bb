// torvelin-data: the days of an observation file in order, each placed in
// time, with the drain of every dammed run spread evenly over the run's days.
//
// A dammed run of one tank, as the record tells it: the tap was closed (the
// first day with the dammed bit, +4 in the operation flag), the held water
// stood in the tank while the well was pumped, and it appeared in the
// observation on the day the tap was opened again, a day that carries the
// dammed bit too. So a run is the days of one tank from a day with the
// dammed bit, through the following days with the dammed bit, up to and
// including the first of them whose drain is above 0 (the held water), or
// the last day with the dammed bit when no drain above 0 comes. The run's
// total is spread evenly over its days in the record's last digit; what does
// not divide goes one unit each to the first days. A run is left as recorded
// (cut) when it begins at the file's first record, after a day missing from
// the file or a day of the tank without a drain value, when a day of it has
// no drain value, or when it has not shown its water by the end of the file,
// a missing day or a day without a value.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "data_export.h"

namespace tvdata {

// What the spreading did, per tank.
struct SpreadFacts {
    std::array<long, 4> spread{};   // whole runs, spread over their days
    std::array<long, 4> edge{};     // cut by the file's start or end: left as recorded
    std::array<long, 4> missing{};  // cut by a missing day or a day without a value
    std::array<long, 4> other{};    // longer than MAX_RUN days, or beyond exact arithmetic
    long cut() const;
    long runs() const;
};

// A run longer than this is no damming the record tells of: left as recorded.
constexpr long MAX_RUN = 1000;

// One record with its place in time and its drain spread.
struct DayRow {
    long record = 0;
    DayWalk::Day day;
    bool gapBefore = false;             // days are missing from the file before this one
    std::string rec;                    // the 96 bytes
    std::array<std::string, 4> drain;   // each tank's drain in mm as recorded ("" when none)
    std::array<std::string, 4> spread;  // ... with its dammed run spread ("" when none)
    std::array<bool, 4> runStart{};     // the first day of a dammed run (spread or not)
    std::array<bool, 4> settled{};
};

// Reads every record of `f` from its first, places it (facts gathers what
// the placing finds, as for csv) and calls `each` with every row in file
// order. `each` returns false to stop. Memory: the rows of the longest run
// still open, at most MAX_RUN. Returns false when `each` stopped it.
bool walkDays(ObsReader& f, ExportFacts& facts, SpreadFacts& spread, const std::function<bool(const DayRow&)>& each);

// One stderr line on the dammed runs left as recorded; "" when none.
std::string spreadReport(const char* cmd, const SpreadFacts& s);

}  // namespace tvdata
