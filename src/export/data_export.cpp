// torvelin-data csv: the days of an observation file for other programs.
#include <string>

#include "data_export.h"
#include "data_spread.h"
#include "platform/printable.h"

namespace tvdata {

namespace {

using namespace UNTLYSI0;

// Strips spaces only, not tabs, from both ends, and an all-space or empty field gives an empty
// view. For "  MA " a is 2 and b is 3, so the length is 3 - 2 + 1 = 2.
std::string_view trim(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Indexed by a bool, so mark[true] gives "true" or "1" and mark[false] gives "false" or "0".
const char* const BOOL[2] = {"false", "true"};
const char* const DIGIT[2] = {"0", "1"};

// The unit of a series' values in the CSV, as the long format names it.
std::string unitOf(const Series& s, LevelUnit levels) {
    // Kinds that fall to default take the caller's level unit, for example "m NAP" with
    // LevelUnit::Metre. Tank piezometers keep "reading" whatever the unit.
    switch (s.kind) {
    case Kind::Rain:
    case Kind::Drain: return "mm";
    case Kind::TankPb: return "reading";
    default: return std::string(unitName(levels)) + " NAP";
    }
}

// Only rain and drains carry a flag. For every other series the flag cell stays empty and q is -1.
bool hasFlagColumn(const Series& s) { return s.kind == Kind::Rain || s.kind == Kind::Drain; }

}  // namespace

const char* unitName(LevelUnit u) { return u == LevelUnit::Metre ? "m" : "cm"; }

long originDay() { return dayNumber(FIRST_YEAR, FIRST_MONTH, FIRST_DAY); }

// '7' gives 7 and ' ' gives -1 (blank). 'x', or any other byte, gives -2, which the callers count
// as a bad flag.
int flagDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c == ' ' ? -1 : -2; }

// For output: 3 gives "3", -1 (blank) gives "0", and -2 gives an empty cell.
std::string flagText(int q) { return q >= 0 ? std::string(1, static_cast<char>('0' + q)) : q == -1 ? "0" : ""; }

std::string seriesValue(std::string_view rec, const Series& s, bool& notNumber, LevelUnit levels) {
    // Reset first, so that a caller adding notNumber over the series counts only this field's
    // fault.
    notNumber = false;
    const std::string_view t = field(rec, s.pos, 4);
    // A blank field, or one the record does not mark as taken, gives an empty cell but is no
    // fault. Only non-numeric text sets notNumber.
    if (isBlank(t) || !taken(rec, s)) return "";
    if (!ISGETAL(t)) {
        notNumber = true;
        return "";
    }
    const bool metres = isLevel(s) && levels == LevelUnit::Metre;
    // Raw units are 0.1 mm for rain and 0.01 mm for drains, so rain moves the point one place and
    // drains two. Levels in metres move two places (cm / 100), and every other series keeps its
    // text. Rain "  25" thus becomes 2.5 mm.
    const int shift = s.kind == Kind::Rain ? 1 : s.kind == Kind::Drain || metres ? 2 : 0;
    return exactDecimal(t, shift);
}

DayWalk::Day DayWalk::place(long number, std::string_view rec, std::string_view next) {
    Day r;
    r.record = number;
    // After a good date, the expected day counts on by one per record: a good day D at record 10
    // puts record 13 at D + 3. Before any good date, it is the record's number counted from
    // originDay().
    const long expected = any_ ? lastGood_ + (number - lastGoodRecord_) : originDay() + number;
    Date d;
    if (parseDate(field(rec, POSDATUM, 8), d)) {
        const long day = dayNumber(d.y, d.m, d.d);
        Date n;
        // The last record has no successor, so its date always counts as confirmed.
        const bool confirmed =
            next.empty() || (parseDate(field(next, POSDATUM, 8), n) && dayNumber(n.y, n.m, n.d) == day + 1);
        // Before the first good date, the day of the record's number from 1
        // June 1941 on, or any day that the next record confirms: a file may
        // start later.
        if (day == expected || (day > expected && confirmed) || (!any_ && confirmed)) {
            // A jump before the first good date is a later start, not a gap, hence the any_ test.
            // With D expected and D + 5 confirmed, gaps grows by 1 and missingDays by 5, and the
            // gap is stored from D.
            if (any_ && day > expected) {
                ++facts_.gaps;
                facts_.missingDays += day - expected;
                // Only three gaps are kept for the report, while the counts cover all of them.
                if (facts_.firstGaps.size() < 3) facts_.firstGaps.push_back({number, expected, day - expected});
            }
            if (!facts_.dated) facts_.firstDay = day;
            facts_.dated = true;
            facts_.lastDay = day;
            any_ = true;
            // Each good date resets the base of the count, so the days after a run of bad dates
            // are counted on from here.
            lastGood_ = day;
            lastGoodRecord_ = number;
            r.good = true;
            r.day = day;
            return r;
        }
    }
    // A bad or unconfirmed date leaves the base untouched. The row still gets its counted day, but
    // good stays false.
    ++facts_.badDates;
    r.day = expected;
    return r;
}

void writeCsv(ObsReader& f, platform::OutFile& out, const CsvOptions& o, ExportFacts& facts, SpreadFacts& spread) {
    // Wraps the output file as a CsvSink, passing each file write's result back as the sink's
    // result.
    writeCsv(
        f, [&](std::string_view text) { return out.write(text); }, o, facts, spread);
}

void writeCsv(ObsReader& f, const CsvSink& write, const CsvOptions& o, ExportFacts& facts, SpreadFacts& spread) {
    const auto& series = allSeries();
    const char* const eol = o.crlf ? "\r\n" : "\n";
    const char sep = o.list;
    // A number in the decimal point asked for, quoted where it must be.
    auto number = [&](std::string v) {
        if (o.decimal != '.')
            for (char& c : v)
                if (c == '.') c = o.decimal;
        return quoteCell(v, sep);
    };
    // With the defaults (first 0, last -1), ranged is false and every row is written.
    const bool ranged = o.last >= o.first;
    std::string line;
    if (o.longFormat) {
        line = "date,record,series,value,unit,flag";
    } else {
        line = "record,date,weekday";
        for (const Series& s : series) {
            switch (s.kind) {
            case Kind::Rain: line += ",rain [mm],rain flag"; break;
            case Kind::Drain:
                line += std::string(",") + s.name + " drain [mm]";
                if (o.spread) line += std::string(",") + s.name + " drain spread [mm]";
                line += std::string(",") + s.name + " flag";
                for (const char* b : {" pumped", " dammed", " supplemented", " missing"})
                    line += std::string(",") + s.name + b;
                break;
            case Kind::TankPb: line += std::string(",") + s.name + " [reading]"; break;
            default: line += std::string(",") + s.name + " [" + unitName(o.levelUnit) + " NAP]"; break;
            }
        }
        line += ",Q 87-91 [as recorded],Q 92-96 [as recorded]";
    }
    // Every comma of the header line is swapped for o.list, so a column name must hold no comma of
    // its own.
    if (sep != ',')
        for (char& c : line)
            if (c == ',') c = sep;
    write(line + eol);
    // Gives true to go on to the next row. A row past o.last gives false, as a failed write does.
    auto emit = [&](const DayRow& row) {
        if (ranged && row.record < o.first) return true;
        if (ranged && row.record > o.last) return false;
        const std::string_view rec = row.rec;
        // A bad date writes an empty date cell, while the row keeps its counted day.
        const std::string date = row.day.good ? iso(civil(row.day.day)) : "";
        const std::string recNo = std::to_string(row.record);
        if (!o.longFormat) {
            line = recNo + sep + date + sep + textCell(trim(field(rec, POSWEEKDAG, 2)), sep);
        }
        bool ok = true;
        for (const Series& s : series) {
            bool notNumber = false;
            const std::string v = number(seriesValue(rec, s, notNumber, o.levelUnit));
            // The bool adds as 0 or 1.
            facts.notNumbers += notNumber;
            const int q = hasFlagColumn(s) ? flagDigit(at(rec, s.flag)) : -1;
            facts.badFlags += q == -2;
            // A flag column holds integers only.
            const std::string flag = hasFlagColumn(s) ? flagText(q) : "";
            // Drains are counted from series[1], so a drain at series[3] reads row.spread[2].
            const size_t tank = s.kind == Kind::Drain ? static_cast<size_t>(&s - &series[1]) : 0;
            if (o.longFormat) {
                // A long row is written only for a taken value or a non-blank flag, so an untaken
                // day with a blank flag adds no row. A bad flag (-2) still writes one, with an
                // empty flag cell.
                if (taken(rec, s) || (hasFlagColumn(s) && q != -1)) {
                    const char* name = s.kind == Kind::Rain ? "rain" : s.name;
                    // Once a write fails, ok && skips the row's remaining writes.
                    ok = ok && write(date + sep + recNo + sep + name + sep + v + sep + unitOf(s, o.levelUnit) + sep +
                                     flag + eol);
                    if (o.spread && s.kind == Kind::Drain)
                        ok = ok && write(date + sep + recNo + sep + name + "_spread" + sep + number(row.spread[tank]) +
                                         sep + "mm" + sep + flag + eol);
                }
                continue;
            }
            line += sep + v;
            if (o.spread && s.kind == Kind::Drain) line += sep + number(row.spread[tank]);
            if (hasFlagColumn(s)) line += sep + flag;
            if (s.kind == Kind::Drain) {
                if (q == -2) {
                    // An unreadable flag gives four empty marker cells, not four false ones.
                    line += std::string(4, sep);
                } else {
                    // A blank flag reads as 0, an ordinary day, as flagText writes it.
                    const int d = q < 0 ? 0 : q;
                    const char* const* const mark = o.digitMarkers ? DIGIT : BOOL;
                    line += sep + std::string(mark[opPumped(d)]) + sep + mark[opDammed(d)] + sep + mark[d == 8] + sep +
                            mark[d == 9];
                }
            }
        }
        if (!o.longFormat) {
            line += sep + textCell(trim(field(rec, 87, 5)), sep);
            line += sep + textCell(trim(field(rec, 92, 5)), sep);
            line += eol;
            // In the wide format the whole row is one write, so its result is the row's result.
            ok = write(line);
        }
        return ok;
    };
    // walkDays starts the counts afresh; the cells' faults are counted here.
    walkDays(f, facts, spread, emit);
}

// Each kind of finding adds one line, and the result stays empty when there is none.
std::string exportReport(const char* cmd, const ExportFacts& x, const std::string& name) {
    const std::string fileName = platform::printable(name);
    std::string r;
    const std::string head = std::string("torvelin-data ") + cmd + ": ";
    if (x.tail != 0)
        r += head + "the last " + std::to_string(x.tail) + " bytes of " + fileName +
             " are not a whole record and were left out\n";
    // The three cell faults share one line. For 2 bad dates, 1 non-number and 0 bad flags, it
    // reads "3 fault(s)".
    if (x.badDates + x.notNumbers + x.badFlags > 0) {
        r += head + std::to_string(x.badDates + x.notNumbers + x.badFlags) +
             (std::string_view(cmd) == "netcdf" ? " fault(s) written as fill values: "
                                                : " fault(s) written as empty cells: ") +
             std::to_string(x.badDates) + " date(s) not a day or not in their place, " + std::to_string(x.notNumbers) +
             " field(s) not numbers, " + std::to_string(x.badFlags) +
             " flag(s) neither a digit nor blank (torvelin-data check lists them)\n";
    }
    if (x.gaps > 0) {
        r += head + std::to_string(x.missingDays) + " day(s) missing from the file in " + std::to_string(x.gaps) +
             " gap(s):";
        for (size_t i = 0; i < x.firstGaps.size(); ++i) {
            const Gap& g = x.firstGaps[i];
            r += (i ? ", " : " ") + iso(civil(g.from));
            // A one-day gap prints one date. A gap of 3 days from D prints D..D+2.
            if (g.days > 1) r += ".." + iso(civil(g.from + g.days - 1));
            r += " before record " + std::to_string(g.record);
        }
        // ", ..." stands for gaps beyond the three kept in firstGaps.
        if (x.gaps > static_cast<long>(x.firstGaps.size())) r += ", ...";
        r += " (torvelin-data check lists them)\n";
    }
    return r;
}

}  // namespace tvdata
