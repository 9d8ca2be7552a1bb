// torvelin-data summary: the water balance of each tank per year (calendar or
// hydrological) or month, and the readings at a glance.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "export/data_spread.h"

namespace tvdata {

struct SummaryOptions {
    int format = 0;      // 0 text, 1 csv, 2 json
    int startMonth = 1;  // the month a year begins with: 1 calendar, 4 hydrological
    bool byMonth = false;
};

// One period and tank of the water balance.
struct BalanceRow {
    std::string year;       // "1950", or "1950/51" for a year that does not begin in January
    int month = 0;          // 1..12 by month, else 0
    long from = 0, to = 0;  // day numbers of the period's first and last day
    int tank = 1;
    long days = 0;               // days of the period
    long present = 0;            // days with both rainfall and the tank's drain
    long records = 0;            // days of the period the file holds
    bool partial = false;        // the file begins after the period's start or ends before its end
    double rain = 0, drain = 0;  // mm over the present days, the drain with its dammed runs spread
    long runs = 0;               // dammed runs that begin in the period
    long pumped = 0;             // days with the pumped bit
    long missing() const { return days - present; }
    bool complete() const { return present == days; }
};

// Gathers the balance from the rows of walkDays.
class Balance {
public:
    explicit Balance(const SummaryOptions& o) : o_(o) {}
    void add(const DayRow& row);
    // Every period the file touches, in order, four tanks each.
    std::vector<BalanceRow> rows(long firstDay, long lastDay) const;
    // The same rows one at a time, none of them held.
    void eachRow(long firstDay, long lastDay, const std::function<void(const BalanceRow&)>& each) const;

private:
    struct Acc {
        long records = 0;
        std::array<long, 4> present{}, runs{}, pumped{};
        std::array<double, 4> rain{}, drain{};
    };
    SummaryOptions o_;
    std::map<long, Acc> periods_;  // by year * 12 + month index of the period's first month
};

// The summary in the chosen format; `facts` and `spread` gather what the
// walk found, for stderr and the status.
std::string makeSummary(ObsReader& f, const SummaryOptions& o, ExportFacts& facts, SpreadFacts& spread);

// The header and rows of the balance as CSV (also the xlsx's sheet).
std::vector<std::string> balanceHeader(bool byMonth);

// One stderr line on the faults a summary met; "" when none.
std::string summaryReport(const ExportFacts& facts, const std::string& fileName);

}  // namespace tvdata
