// torvelin-data csv and summary: the days of an observation file for other
// programs, and per year at a glance.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

#include "data_export.h"
#include "platform/printable.h"

namespace tvdata {

namespace {

using namespace UNTLYSI0;

// Strips spaces only, not tabs, from both ends; an empty or all-space view gives an empty view,
// and "  ab " gives "ab".
std::string_view trim(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Indexed by a bool, which converts to 0 or 1, so BOOL[true] is "true".
const char* const BOOL[2] = {"false", "true"};

// The unit of a series' values in the CSV, as the long format names it.
const char* unitOf(const Series& s) {
    // Rain and drain are in mm and a tank piezometer is a bare reading; every other kind falls to
    // the default.
    switch (s.kind) {
    case Kind::Rain:
    case Kind::Drain: return "mm";
    case Kind::TankPb: return "reading";
    default: return "cm NAP";
    }
}

// Only rain and drain series carry a flag character at s.flag; the other kinds get no flag column
// in either format.
bool hasFlagColumn(const Series& s) { return s.kind == Kind::Rain || s.kind == Kind::Drain; }

}  // namespace

// The day of record 0. place uses it as the base of the expected day until the first good date is
// found.
long originDay() { return dayNumber(FIRST_YEAR, FIRST_MONTH, FIRST_DAY); }

// Maps a flag character to 0..9 for a digit, -1 for a blank and -2 for anything else, so '3' gives
// 3, ' ' gives -1 and 'x' gives -2.
int flagDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c == ' ' ? -1 : -2; }

// A blank or untaken field gives an empty value and is not a fault; only a filled, taken field
// that is not a number sets notNumber. The scale passed to exactDecimal is 1 for rain, 2 for drain
// and 0 for the rest.
std::string seriesValue(std::string_view rec, const Series& s, bool& notNumber) {
    notNumber = false;
    const std::string_view t = field(rec, s.pos, 4);
    if (isBlank(t) || !taken(rec, s)) return "";
    if (!ISGETAL(t)) {
        notNumber = true;
        return "";
    }
    return exactDecimal(t, s.kind == Kind::Rain ? 1 : s.kind == Kind::Drain ? 2 : 0);
}

// The expected day counts on from the last good date by the records since it. For example, a good
// day 1000 at record 10 makes record 13 expected on day 1003. A parsed date is accepted if it
// equals that day, if it lies later and the next record confirms it, or, before any good date, if
// it is confirmed. Anything else counts as a bad date.
DayWalk::Day DayWalk::place(long number, std::string_view rec, std::string_view next) {
    Day r;
    r.record = number;
    const long expected = any_ ? lastGood_ + (number - lastGoodRecord_) : originDay() + number;
    Date d;
    if (parseDate(field(rec, POSDATUM, 8), d)) {
        const long day = dayNumber(d.y, d.m, d.d);
        Date n;
        // The last record, which has no next one, is always confirmed. Otherwise the next record's
        // date must parse and fall on exactly the day after.
        const bool confirmed = next.empty() || (parseDate(field(next, POSDATUM, 8), n) &&
                                                dayNumber(n.y, n.m, n.d) == day + 1);
        // Before the first good date, the day of the record's number from 1
        // June 1941 on, or any day that the next record confirms: a file may
        // start later.
        if (day == expected || (day > expected && confirmed) || (!any_ && confirmed)) {
            // A confirmed jump forward is a gap. With day 1003 expected and day 1006 read, three
            // days are missing from 1003 on. Only the first three gaps are kept for the report.
            if (any_ && day > expected) {
                ++facts_.gaps;
                facts_.missingDays += day - expected;
                if (facts_.firstGaps.size() < 3) facts_.firstGaps.push_back({number, expected, day - expected});
            }
            if (!facts_.dated) facts_.firstDay = day;
            facts_.dated = true;
            facts_.lastDay = day;
            any_ = true;
            // Only a good date moves the anchor, so a run of bad dates keeps counting on from the
            // last good one.
            lastGood_ = day;
            lastGoodRecord_ = number;
            r.good = true;
            r.day = day;
            return r;
        }
    }
    // A rejected date still gets the expected day, but good stays false, so writeCsv writes an
    // empty date cell.
    ++facts_.badDates;
    r.day = expected;
    return r;
}

// Records are read one ahead, because place needs the following record to confirm a forward jump.
// The wide format writes one line per record. The long format writes one line per series that is
// taken or has a flag that is not blank.
void writeCsv(ObsReader& f, platform::OutFile& out, const CsvOptions& o, ExportFacts& facts) {
    const auto& series = allSeries();
    const char* const eol = o.crlf ? "\r\n" : "\n";
    std::string line;
    if (o.longFormat) {
        line = "date,record,series,value,unit,flag";
    } else {
        line = "record,date,weekday";
        for (const Series& s : series) {
            switch (s.kind) {
            case Kind::Rain: line += ",rain [mm],rain flag"; break;
            case Kind::Drain:
                line += std::string(",") + s.name + " drain [mm]," + s.name + " flag";
                // Four boolean columns follow each drain's flag: the operation tests on the flag,
                // then flag 8, then flag 9.
                for (const char* b : {" pumped", " dammed", " supplemented", " missing"}) line += std::string(",") + s.name + b;
                break;
            case Kind::TankPb: line += std::string(",") + s.name + " [reading]"; break;
            default: line += std::string(",") + s.name + " [cm NAP]"; break;
            }
        }
        // Two text columns, copied as recorded from the 5-character fields at positions 87 and 92.
        line += ",Q 87-91 [as recorded],Q 92-96 [as recorded]";
    }
    out.write(line + eol);
    // Facts are reset here, so the counts describe this export alone.
    facts = ExportFacts{};
    DayWalk walk(facts);
    std::string pending;  // the record before `rec`, placed once the one after it is known
    long number = 0;
    // number is raised inside emit, so records are numbered from 0 in the order read.
    auto emit = [&](std::string_view rec, std::string_view next) {
        const DayWalk::Day day = walk.place(number, rec, next);
        const std::string date = day.good ? iso(civil(day.day)) : "";
        const std::string recNo = std::to_string(number);
        ++number;
        if (!o.longFormat) {
            line = recNo + ',' + date + ',' + textCell(trim(field(rec, POSWEEKDAG, 2)));
        }
        for (const Series& s : series) {
            bool notNumber = false;
            const std::string v = seriesValue(rec, s, notNumber);
            facts.notNumbers += notNumber;
            // A series without a flag column also gets -1, which is the blank value; it is not
            // counted as a fault.
            const int q = hasFlagColumn(s) ? flagDigit(at(rec, s.flag)) : -1;
            facts.badFlags += q == -2;
            // A blank flag is 0, as the screens read it: a flag column holds
            // integers only, and is empty where the flag is not a digit.
            const std::string flag = !hasFlagColumn(s) ? ""
                                     : q >= 0          ? std::string(1, static_cast<char>('0' + q))
                                     : q == -1         ? "0"
                                                       : "";
            if (o.longFormat) {
                // A rain series that is not taken but has flag '0' still gets a row, with an empty
                // value. A blank flag and no reading give no row.
                if (taken(rec, s) || (hasFlagColumn(s) && q != -1)) {
                    const char* name = s.kind == Kind::Rain ? "rain" : s.name;
                    out.write(date + ',' + recNo + ',' + name + ',' + v + ',' + unitOf(s) + ',' + flag + eol);
                }
                continue;
            }
            line += ',' + v;
            if (hasFlagColumn(s)) line += ',' + flag;
            if (s.kind == Kind::Drain) {
                // A flag that is neither a digit nor a blank leaves the four operation cells
                // empty. A blank flag is read as 0.
                if (q == -2) {
                    line += ",,,,";
                } else {
                    const int d = q < 0 ? 0 : q;
                    line += std::string(",") + BOOL[opPumped(d)] + ',' + BOOL[opDammed(d)] + ',' + BOOL[d == 8] + ',' +
                            BOOL[d == 9];
                }
            }
        }
        if (!o.longFormat) {
            line += ',' + textCell(trim(field(rec, 87, 5)));
            line += ',' + textCell(trim(field(rec, 92, 5)));
            line += eol;
            out.write(line);
        }
    };
    std::string_view rec;
    // Each record is emitted once the one after it is read. The loop stops as soon as the output
    // fails.
    while (out.ok() && f.next(rec)) {
        if (!pending.empty()) emit(pending, rec);
        pending.assign(rec);
    }
    // The last record is placed with an empty next, which confirms its date. It is skipped if the
    // reader reported an error.
    if (out.ok() && f.error().empty() && !pending.empty()) emit(pending, {});
    facts.records = f.records();
    facts.tail = f.tail();
}

// Returns zero to three lines, each headed "torvelin-data <cmd>: ", or an empty string when there
// is nothing to report. Only cmd "netcdf" changes the wording, to fill values.
std::string exportReport(const char* cmd, const ExportFacts& x, const std::string& name) {
    const std::string fileName = platform::printable(name);
    std::string r;
    const std::string head = std::string("torvelin-data ") + cmd + ": ";
    if (x.tail != 0)
        r += head + "the last " + std::to_string(x.tail) + " bytes of " + fileName +
             " are not a whole record and were left out\n";
    if (x.badDates + x.notNumbers + x.badFlags > 0) {
        r += head + std::to_string(x.badDates + x.notNumbers + x.badFlags) +
             (std::string_view(cmd) == "netcdf" ? " fault(s) written as fill values: " : " fault(s) written as empty cells: ") +
             std::to_string(x.badDates) + " date(s) not a day or not in their place, " + std::to_string(x.notNumbers) +
             " field(s) not numbers, " + std::to_string(x.badFlags) +
             " flag(s) neither a digit nor blank (torvelin-data check lists them)\n";
    }
    if (x.gaps > 0) {
        r += head + std::to_string(x.missingDays) + " day(s) missing from the file in " + std::to_string(x.gaps) +
             " gap(s):";
        for (size_t i = 0; i < x.firstGaps.size(); ++i) {
            const Gap& g = x.firstGaps[i];
            // A gap runs from its first missing day for g.days days. From day 1003 for 3 days it
            // prints 1003..1005, and a one-day gap prints one date.
            r += (i ? ", " : " ") + iso(civil(g.from));
            if (g.days > 1) r += ".." + iso(civil(g.from + g.days - 1));
            r += " before record " + std::to_string(g.record);
        }
        // More gaps were counted than kept, so the list ends in an ellipsis.
        if (x.gaps > static_cast<long>(x.firstGaps.size())) r += ", ...";
        r += " (torvelin-data check lists them)\n";
    }
    return r;
}

namespace {

// Totals for one year, or for all years: days and rain in mm, drain in mm by drain index, the days
// on which any tank shows each operation, dated records by series, records by month, and days by
// month with a piezometer or a well reading.
struct Year {
    long days = 0;
    double rain = 0;
    std::array<double, 4> drain{};
    long pumped = 0, dammed = 0, completed = 0, missing = 0;
    std::array<long, 14> readings{};  // by series
    std::array<long, 12> months{};    // records a month
    std::array<long, 12> pbDays{}, wellDays{};
};

void add(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Formats into a 512-byte buffer and appends it; vsnprintf truncates longer output.
void add(std::string& out, const char* fmt, ...) {
    char b[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(b, sizeof b, fmt, ap);
    va_end(ap);
    out += b;
}

}  // namespace

// One pass over the records. A record whose date does not parse is counted in undated and skipped;
// every other record is added to its own year and to the all-years row. Three tables are then
// built from these totals.
std::string makeSummary(ObsReader& f, long& undated) {
    const auto& series = allSeries();
    std::map<int, Year> years;  // at most 10,000: a date has four digits of year
    Year all;
    undated = 0;
    std::string_view rec;
    while (f.next(rec)) {
        Date d;
        if (!parseDate(field(rec, POSDATUM, 8), d)) {
            ++undated;
            continue;
        }
        for (Year* y : {&years[d.y], &all}) {
            Year& Y = *y;
            ++Y.days;
            ++Y.months[static_cast<size_t>(d.m - 1)];
            bool pumped = false, dammed = false, completed = false, missing = false;
            bool pbDay = false, wellDay = false;
            for (size_t k = 0; k < series.size(); ++k) {
                const Series& s = series[k];
                const std::string_view t = field(rec, s.pos, 4);
                const bool tk = taken(rec, s);
                const bool read = tk && !isBlank(t) && ISGETAL(t);
                if (read) ++Y.readings[k];
                // The raw integers are scaled to mm, by 10 for rain and by 100 for drain, the same
                // scales seriesValue passes.
                if (s.kind == Kind::Rain && read) Y.rain += LEESGETAL(t) / 10;
                if (s.kind == Kind::Drain) {
                    if (read) Y.drain[k - 1] += LEESGETAL(t) / 100;
                    const char c = at(rec, s.flag);
                    // Here a blank or a faulty flag counts as 0, unlike in the CSV, which leaves
                    // faulty cells empty.
                    const int q = c >= '0' && c <= '9' ? c - '0' : 0;
                    // Each operation is counted once a day, however many drain series show it.
                    pumped = pumped || opPumped(q);
                    dammed = dammed || opDammed(q);
                    completed = completed || q == 8;
                    missing = missing || q == 9;
                }
                if ((s.kind == Kind::TankPb || s.kind == Kind::OuterPb) && tk) pbDay = true;
                if (s.kind == Kind::Well && tk) wellDay = true;
            }
            // Each bool adds 0 or 1.
            Y.pumped += pumped;
            Y.dammed += dammed;
            Y.completed += completed;
            Y.missing += missing;
            Y.pbDays[static_cast<size_t>(d.m - 1)] += pbDay;
            Y.wellDays[static_cast<size_t>(d.m - 1)] += wellDay;
        }
    }

    std::string out;
    add(out, "Rainfall and drain (mm); days on which any tank shows an operation marker\n");
    add(out, "year  days    rain     NN1     NN2     NN3     NN4  pumped  dammed  completed  missing\n");
    auto row1 = [&](const char* label, const Year& Y) {
        add(out, "%-4s %5ld %7.1f %7.1f %7.1f %7.1f %7.1f %7ld %7ld %10ld %8ld\n", label, Y.days, Y.rain, Y.drain[0],
            Y.drain[1], Y.drain[2], Y.drain[3], Y.pumped, Y.dammed, Y.completed, Y.missing);
    };
    // std::map iterates the years in ascending order, and the all-years row comes last.
    for (const auto& [y, Y] : years) row1(std::to_string(y).c_str(), Y);
    row1("all", all);

    add(out, "\nReadings by series (rain and drain: days with a value; the others: days read)\n");
    out += "year ";
    for (const Series& s : series) add(out, " %5s", s.name);
    out += "\n";
    auto row2 = [&](const char* label, const Year& Y) {
        add(out, "%-4s ", label);
        for (size_t k = 0; k < series.size(); ++k) add(out, " %5ld", Y.readings[k]);
        out += "\n";
    };
    for (const auto& [y, Y] : years) row2(std::to_string(y).c_str(), Y);
    row2("all", all);

    static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The member pointer picks which monthly array to print. A month with no records shows "." so
    // that it differs from a month with 0 reading days. The all-years row is not part of these
    // grids.
    auto grid = [&](const char* title, std::array<long, 12> Year::*what) {
        add(out, "\n%s; \".\" where the file has no day of the month\n", title);
        out += "year";
        for (const char* m : MONTHS) add(out, " %3s", m);
        out += "\n";
        for (const auto& [y, Y] : years) {
            add(out, "%-4d", y);
            for (size_t m = 0; m < 12; ++m) {
                if (Y.months[m] == 0) out += "   .";
                else add(out, " %3ld", (Y.*what)[m]);
            }
            out += "\n";
        }
    };
    grid("Days with a piezometer reading, in a tank or outside", &Year::pbDays);
    grid("Days with a dune-well reading (W116 or W194)", &Year::wellDays);
    return out;
}

}  // namespace tvdata
