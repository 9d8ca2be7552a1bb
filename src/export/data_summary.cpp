/*
 * Turns the rows of walkDays into a per-tank water balance and a readings overview, written as
 * text, CSV or JSON. makeSummary runs the walk and feeds each row to Balance, which keys
 * accumulators by month or by the month a year starts. For text only, it also feeds each row to
 * Readings, which counts series readings per year. Along the way it counts non-number fields and
 * bad rain and drain flags. Balance::rows then yields every period from the first to the last
 * touched, four tanks each, which textSummary, csvCells or the JSON writer lay out. summaryReport
 * turns the gathered facts into stderr lines.
 */
#include "export/data_summary.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "version.h"

namespace tvdata {

using namespace UNTLYSI0;

namespace {

void add(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats into a 512-byte buffer, so vsnprintf cuts any piece longer than 511 characters.
void add(std::string& out, const char* fmt, ...) {
    char b[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(b, sizeof b, fmt, ap);
    va_end(ap);
    out += b;
}

// The key of a month: year * 12 + month - 1.
long monthKey(long day) {
    // Example: a day in March 1951 gives 1951 * 12 + 2.
    const Date d = civil(day);
    return static_cast<long>(d.y) * 12 + (d.m - 1);
}
long firstDayOf(long key) {
    // Floor division keeps negative keys right: key -1 gives y = -1 and month 12.
    const long y = key >= 0 ? key / 12 : (key - 11) / 12;
    return dayNumber(static_cast<int>(y), static_cast<int>(key - y * 12) + 1, 1);
}
long yearOf(long key) { return key >= 0 ? key / 12 : (key - 11) / 12; }

std::string yearLabel(long y, int startMonth) {
    char b[32];
    // A year not starting in January is labelled with its start year and the next year's last two
    // digits: 1950 gives "1950/51", and 1999 gives "1999/00".
    if (startMonth == 1) std::snprintf(b, sizeof b, "%04ld", y);
    else std::snprintf(b, sizeof b, "%04ld/%02ld", y, ((y + 1) % 100 + 100) % 100);
    return b;
}

// A sum in mm to the hundredth, the drain's last digit.
std::string mm(double v) {
    char b[64];
    // %.2f rounds to the hundredth, and a small negative sum that rounds to "-0.00" is shown as
    // "0.00".
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string s = b;
    if (s == "-0.00") s = "0.00";
    return s;
}

const char* const TANKS[4] = {"NN1", "NN2", "NN3", "NN4"};

}  // namespace

// Records, pumped days and run starts always count. Rain and drain count only on days that have
// both values.
void Balance::add(const DayRow& row) {
    long key = monthKey(row.day.day);
    if (!o_.byMonth) {
        // The period begins in its year's start month, this year or the last.
        const long y = yearOf(key);
        // Example with startMonth 4: February 1951 has key 1951*12+1, and month 2 < 4, so it goes
        // to 1950*12+3, the period from April 1950. June 1951 goes to 1951*12+3.
        key = key - y * 12 + 1 >= o_.startMonth ? y * 12 + (o_.startMonth - 1) : (y - 1) * 12 + (o_.startMonth - 1);
    }
    Acc& a = periods_[key];
    ++a.records;
    bool notNumber = false;
    const std::string rain = seriesValue(row.rec, allSeries()[0], notNumber);
    for (size_t k = 0; k < 4; ++k) {
        // The pumped bit comes from the flag digit four bytes after the tank's position, and a
        // negative flag digit is treated as 0.
        const int q = flagDigit(at(row.rec, POSNN(static_cast<int>(k) + 1) + 4));
        a.pumped[k] += opPumped(q < 0 ? 0 : q);
        a.runs[k] += row.runStart[k];
        // Skipping days without rain or without the spread drain means rain - drain compares the
        // same days.
        if (rain.empty() || row.spread[k].empty()) continue;
        ++a.present[k];
        a.rain[k] += std::strtod(rain.c_str(), nullptr);
        a.drain[k] += std::strtod(row.spread[k].c_str(), nullptr);
    }
}

std::vector<BalanceRow> Balance::rows(long firstDay, long lastDay) const {
    std::vector<BalanceRow> v;
    eachRow(firstDay, lastDay, [&](const BalanceRow& r) { v.push_back(r); });
    return v;
}

// Walks keys from the first period present to the last, in steps of 1 or 12. Periods with no
// record therefore still appear, with zero counts. Yearly keys all share the start month, so a
// step of 12 lands on each of them.
void Balance::eachRow(long firstDay, long lastDay, const std::function<void(const BalanceRow&)>& each) const {
    if (periods_.empty()) return;
    const long step = o_.byMonth ? 1 : 12;
    const long last = periods_.rbegin()->first;
    for (long key = periods_.begin()->first; key <= last; key += step) {
        const auto it = periods_.find(key);
        const Acc empty;
        const Acc& a = it == periods_.end() ? empty : it->second;
        BalanceRow r;
        const long y = yearOf(key), m = key - y * 12 + 1;
        // The label is the year the period's year begins in; with startMonth 4, a January key
        // belongs to the year before.
        const long yStart = m >= o_.startMonth ? y : y - 1;
        r.year = yearLabel(yStart, o_.startMonth);
        r.month = o_.byMonth ? static_cast<int>(m) : 0;
        r.from = firstDayOf(key);
        // The period ends the day before the next period's first day, so days counts calendar
        // days, for example 29 for February 1952.
        r.to = firstDayOf(key + step) - 1;
        r.days = r.to - r.from + 1;
        r.records = a.records;
        // Compares with the first and last placed days, not with the record count, so a gap inside
        // the period does not make it partial.
        r.partial = firstDay > r.from || lastDay < r.to;
        for (size_t k = 0; k < 4; ++k) {
            // Each tank gets a copy of the period's shared fields, so rows come four per period,
            // tank 1 first.
            BalanceRow t = r;
            t.tank = static_cast<int>(k) + 1;
            t.present = a.present[k];
            t.rain = a.rain[k];
            t.drain = a.drain[k];
            t.runs = a.runs[k];
            t.pumped = a.pumped[k];
            each(t);
        }
    }
}

// The column order matches csvCells cell by cell.
std::vector<std::string> balanceHeader(bool byMonth) {
    std::vector<std::string> h = {"year"};
    if (byMonth) h.push_back("month");
    for (const char* c : {"from", "to", "tank", "days", "present", "missing", "complete", "partial", "rain [mm]",
                          "drain [mm]", "rain - drain [mm]", "dammed runs", "pumped days"})
        h.push_back(c);
    return h;
}

namespace {

// The readings of each series and the days with piezometer and well
// readings, by the summary's year (calendar, or from its first month), as
// the text summary shows them.
struct Readings {
    explicit Readings(int startMonth) : startMonth(startMonth) {}
    int startMonth;
    struct Year {
        long days = 0;
        std::array<long, 14> readings{};
        std::array<long, 12> months{}, pbDays{}, wellDays{};
    };
    std::map<long, Year> years;
    Year all;
    // Counts the row twice, in its own year and in `all`. A series is a reading only when taken()
    // holds and its field is nonblank and passes ISGETAL.
    void add(const DayRow& row) {
        const auto& series = allSeries();
        const Date d = civil(row.day.day);
        // Uses the same year assignment as Balance: with startMonth 4, March 1951 belongs to 1950.
        const long year = d.m >= startMonth ? d.y : d.y - 1;
        for (Year* y : {&years[year], &all}) {
            Year& Y = *y;
            ++Y.days;
            ++Y.months[static_cast<size_t>(d.m - 1)];
            bool pbDay = false, wellDay = false;
            for (size_t k = 0; k < series.size(); ++k) {
                const Series& s = series[k];
                const std::string_view t = field(row.rec, s.pos, 4);
                const bool tk = taken(row.rec, s);
                if (tk && !isBlank(t) && ISGETAL(t)) ++Y.readings[k];
                if ((s.kind == Kind::TankPb || s.kind == Kind::OuterPb) && tk) pbDay = true;
                if (s.kind == Kind::Well && tk) wellDay = true;
            }
            // A row adds at most one piezometer day and one well day, however many such series it
            // read.
            Y.pbDays[static_cast<size_t>(d.m - 1)] += pbDay;
            Y.wellDays[static_cast<size_t>(d.m - 1)] += wellDay;
        }
    }
};

// Writes the balance as a fixed-width table, then the partial-period notes, a readings table per
// year, and two month grids.
std::string textSummary(const SummaryOptions& o, const std::vector<BalanceRow>& rows, const Readings& rd, long firstDay,
                        long lastDay) {
    static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string out;
    static const char* const MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
    const std::string kind = o.startMonth == 1   ? "calendar year"
                             : o.startMonth == 4 ? "hydrological year (from 1 April)"
                                                 : std::string("year from 1 ") + MONTH_NAMES[o.startMonth - 1];
    add(out, "Water balance (mm) per %s%s and tank: rain and drain over the days present (both read),\n",
        o.byMonth ? "month, " : "", kind.c_str());
    add(out, "the drain with its dammed runs spread over their days\n");
    const std::string yearCol = o.startMonth == 1 ? "%-4s " : "%-7s ";
    // Without months, "%.0s" still consumes the mon argument but prints nothing, so one argument
    // list serves both layouts.
    const std::string monCol = o.byMonth ? "%-3s " : "%.0s";
    add(out, (yearCol + monCol + "%-4s %5s %7s %7s %-8s %8s %8s %10s %6s %6s\n").c_str(), "year", "mon", "tank", "days",
        "present", "missing", "complete", "rain", "drain", "rain-drain", "dammed", "pumped");
    std::string notes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        const std::string mon = r.month ? MONTHS[r.month - 1] : "";
        add(out, (yearCol + monCol + "%-4s %5ld %7ld %7ld %-8s %8.1f %8.1f %10.1f %6ld %6ld\n").c_str(), r.year.c_str(),
            mon.c_str(), TANKS[r.tank - 1], r.days, r.present, r.missing(),
            r.complete() ? "yes"
            : r.partial  ? "partial"
                         : "no",
            r.rain, r.drain, r.rain - r.drain, r.runs, r.pumped);
        // A period's four rows share from, to and partial, so the note is written once, on tank 1,
        // with the file's days clipped to the period.
        if (r.tank == 1 && r.partial) {
            const long a = r.from > firstDay ? r.from : firstDay;
            const long b = r.to < lastDay ? r.to : lastDay;
            add(notes, "  %s%s%s: partial, the file covers %s to %s only (%ld of %ld days)\n", r.year.c_str(),
                r.month ? " " : "", mon.c_str(), iso(civil(a)).c_str(), iso(civil(b)).c_str(), b - a + 1, r.days);
        }
    }
    out += "dammed: dammed runs that begin in the period; pumped: days with the well pumped\n";
    if (!notes.empty()) out += notes;

    // The readings and the grids by the same years as the balance.
    const int labelWidth = o.startMonth == 1 ? 4 : 7;
    const std::string per = o.startMonth == 1 ? "" : " per " + kind;
    if (per.empty()) add(out, "\nReadings by series (rain and drain: days with a value; the others: days read)\n");
    else add(out, "\nReadings by series%s; rain and drain: days with a value, the others: days read\n", per.c_str());
    add(out, "%-*s ", labelWidth, "year");
    for (const Series& s : allSeries()) add(out, " %5s", s.name);
    out += "\n";
    auto row2 = [&](const std::string& label, const Readings::Year& Y) {
        add(out, "%-*s ", labelWidth, label.c_str());
        for (long n : Y.readings) add(out, " %5ld", n);
        out += "\n";
    };
    for (const auto& [y, Y] : rd.years) row2(yearLabel(y, o.startMonth), Y);
    row2("all", rd.all);

    // The pointer to member lets one body print either pbDays or wellDays.
    auto grid = [&](const char* title, std::array<long, 12> Readings::Year::*what) {
        add(out, "\n%s%s; \".\" where the file has no day of the month\n", title, per.c_str());
        add(out, "%-*s", labelWidth, "year");
        // Columns begin with the start month; with startMonth 4 they run Apr to Mar, and m maps
        // each column back to its calendar month.
        for (int k = 0; k < 12; ++k) add(out, " %3s", MONTHS[(o.startMonth - 1 + k) % 12]);
        out += "\n";
        for (const auto& [y, Y] : rd.years) {
            add(out, "%-*s", labelWidth, yearLabel(y, o.startMonth).c_str());
            for (int k = 0; k < 12; ++k) {
                const size_t m = static_cast<size_t>((o.startMonth - 1 + k) % 12);
                // A month with no row in that year shows "." rather than 0, keeping "no data"
                // apart from "no readings".
                if (Y.months[m] == 0) out += "   .";
                else add(out, " %3ld", (Y.*what)[m]);
            }
            out += "\n";
        }
    };
    grid("Days with a piezometer reading, in a tank or outside", &Readings::Year::pbDays);
    grid("Days with a dune-well reading (W116 or W194)", &Readings::Year::wellDays);
    return out;
}

// Cells in balanceHeader's order. The sums go through mm, so they have two decimals.
std::vector<std::string> csvCells(const BalanceRow& r, bool byMonth) {
    std::vector<std::string> c = {r.year};
    if (byMonth) c.push_back(std::to_string(r.month));
    c.push_back(iso(civil(r.from)));
    c.push_back(iso(civil(r.to)));
    c.push_back(TANKS[r.tank - 1]);
    for (long n : {r.days, r.present, r.missing()}) c.push_back(std::to_string(n));
    c.push_back(r.complete() ? "true" : "false");
    c.push_back(r.partial ? "true" : "false");
    c.push_back(mm(r.rain));
    c.push_back(mm(r.drain));
    c.push_back(mm(r.rain - r.drain));
    c.push_back(std::to_string(r.runs));
    c.push_back(std::to_string(r.pumped));
    return c;
}

}  // namespace

std::string makeSummary(ObsReader& f, const SummaryOptions& o, ExportFacts& facts, SpreadFacts& spread) {
    Balance balance(o);
    Readings readings(o.startMonth);
    long notNumbers = 0, badFlags = 0, first = 0, last = -1;
    // walkDays resets facts and spread on entry, so the counts gathered here go into facts only
    // after it returns.
    walkDays(f, facts, spread, [&](const DayRow& row) {
        // Record 0's day is the file's first day, and last ends as the final row's day. With no
        // records the balance has no periods, so rows is empty.
        if (row.record == 0) first = row.day.day;
        last = row.day.day;
        balance.add(row);
        if (o.format == 0) readings.add(row);
        for (const Series& s : allSeries()) {
            bool notNumber = false;
            // Called here only for its notNumber flag.
            seriesValue(row.rec, s, notNumber);
            notNumbers += notNumber;
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) badFlags += flagDigit(at(row.rec, s.flag)) == -2;
        }
        return true;
    });
    facts.notNumbers = notNumbers;
    facts.badFlags = badFlags;
    // The file covers the days of its first and last record's places.
    const std::vector<BalanceRow> rows = balance.rows(first, last);
    std::string out;
    // Readings was filled only for format 0, so only the text path uses it.
    if (o.format == 0) return textSummary(o, rows, readings, first, last);
    const auto header = balanceHeader(o.byMonth);
    if (o.format == 1) {
        for (size_t i = 0; i < header.size(); ++i) out += (i ? "," : "") + header[i];
        out += "\n";
        for (const BalanceRow& r : rows) {
            const auto c = csvCells(r, o.byMonth);
            for (size_t i = 0; i < c.size(); ++i) out += (i ? "," : "") + quoteCell(c[i]);
            out += "\n";
        }
        return out;
    }
    // Any format other than 0 or 1 writes JSON by hand, with the same rows as the CSV.
    out += "{\n";
    out += "  \"generator\": " + jsonString(torvelin_version::line("torvelin-data"), true) + ",\n";
    out += "  \"source\": " + jsonString(f.name(), true) + ",\n";
    add(out, "  \"year_start_month\": %d,\n", o.startMonth);
    out += std::string("  \"by\": \"") + (o.byMonth ? "month" : "year") + "\",\n";
    out += "  \"unit\": \"mm\",\n";
    out +=
        "  \"drain\": \"the drain with its dammed runs spread over their days; rain and drain summed over the "
        "days present (both read)\",\n";
    add(out,
        "  \"faults\": {\"dates\": %ld, \"not_numbers\": %ld, \"flags\": %ld, \"missing_days\": %ld, \"gaps\": %ld, "
        "\"partial_bytes\": %zu},\n",
        facts.badDates, facts.notNumbers, facts.badFlags, facts.missingDays, facts.gaps, facts.tail);
    add(out, "  \"dammed_runs_left_as_recorded\": %ld,\n", spread.cut());
    out += "  \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const BalanceRow& r = rows[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"year\": " + jsonString(r.year);
        if (o.byMonth) add(out, ", \"month\": %d", r.month);
        out += ", \"from\": \"" + iso(civil(r.from)) + "\", \"to\": \"" + iso(civil(r.to)) + "\"";
        add(out,
            ", \"tank\": \"%s\", \"days\": %ld, \"present\": %ld, \"missing\": %ld, \"complete\": %s, \"partial\": %s",
            TANKS[r.tank - 1], r.days, r.present, r.missing(), r.complete() ? "true" : "false",
            r.partial ? "true" : "false");
        out += ", \"rain\": " + mm(r.rain) + ", \"drain\": " + mm(r.drain) +
               ", \"rain_minus_drain\": " + mm(r.rain - r.drain);
        add(out, ", \"dammed_runs\": %ld, \"pumped_days\": %ld}", r.runs, r.pumped);
    }
    // With no rows the array closes on its own line, giving "rows": [].
    out += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Adds a line for a partial last record and one for the faults, then whatever exportReport says of
// a copy whose fault counts and tail are set to 0.
std::string summaryReport(const ExportFacts& x, const std::string& fileName) {
    std::string r;
    const std::string head = "torvelin-data summary: ";
    if (x.tail != 0)
        r += head + "the last " + std::to_string(x.tail) + " bytes of " + fileName +
             " are not a whole record and were left out\n";
    if (x.badDates + x.notNumbers + x.badFlags > 0)
        r += head + std::to_string(x.badDates + x.notNumbers + x.badFlags) +
             " fault(s) in the file: " + std::to_string(x.badDates) +
             " date(s) not a day or not in their place (counted on the day of their place), " +
             std::to_string(x.notNumbers) + " field(s) not numbers and " + std::to_string(x.badFlags) +
             " flag(s) neither a digit nor blank (left out of the sums) (torvelin-data check lists them)\n";
    // The days missing from the file, said as csv says them.
    ExportFacts gaps = x;
    gaps.badDates = gaps.notNumbers = gaps.badFlags = 0;
    gaps.tail = 0;
    return r + exportReport("summary", gaps, fileName);
}

}  // namespace tvdata
