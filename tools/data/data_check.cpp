// torvelin-data check: everything in an observation file that the viewer
// would show wrongly or not at all, one line each.
#include <array>
#include <cstdio>
#include <string>

#include "data_common.h"
#include "platform/printable.h"

namespace tvdata {

namespace {

using namespace UNTLYSI0;

// SCALE is last before KINDS, so KINDS counts the kinds and sizes the arrays below, and a loop up
// to SCALE sums the faults without the scale notes. KINDNAME and KINDFIX must keep this order.
enum Fault { LAYOUT, PARTIAL, CONTROL, DATE, WEEKDAY, NUMBER, FLAG, READING, SCALE, KINDS };
constexpr std::array<const char*, KINDS> KINDNAME = {"layout", "partial", "control", "date",   "weekday",
                                                     "number", "flag",    "reading", "scale"};
// What to do about each kind, for the json and csv reports.
constexpr std::array<const char*, KINDS> KINDFIX = {
    "repair the file's layout first (torvelin-data repair for line ends)",
    "remove the bytes after the last whole record, or complete the record",
    "remove the control character; for line ends run torvelin-data repair",
    "write the day of this record as YYYYMMDD at positions 6-13",
    "write the weekday code of the date (MA DI WO DO VR ZA ZO)",
    "write a number right-aligned in the field, or blanks",
    "write a flag of the field's set (a digit or blank; \"9\" or blank for a reading)",
    "make the reading and its flag agree: the flag 9 with a value, or neither",
    "none if the value is real; else correct it",
};

// A field's text as it can be shown on one line, in double quotes.
std::string quoted(std::string_view s) {
    // Bytes outside printable ASCII, and the quote and backslash, become \xHH, so the text stays
    // on one line and nothing inside can pass for the closing quote: a tab gives "\x09".
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            r += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            r += b;
        }
    }
    return r + "\"";
}

std::string json(std::string_view s) { return jsonString(s); }

// A CSV cell of the tool's own text (printable ASCII, never formula-like):
// quoted only where RFC 4180 needs it. The file's bytes go through textCell.
std::string plainCell(const std::string& s) { return quoteCell(s); }

// The series whose number field or flag stands at p (null for none), and
// whether p is its flag.
const Series* seriesAt(int p, bool& isFlag) {
    // Returns the first series whose flag position is p or whose four-character number field,
    // starting at s.pos, holds p.
    for (const Series& s : allSeries()) {
        isFlag = p == s.flag;
        if (isFlag || (p >= s.pos && p < s.pos + 4)) return &s;
    }
    return nullptr;
}

// Lines go out as they are found; a message is made only for a line that is
// shown, so --max also saves the work.
struct Report {
    // Once a kind has been added max times, its later faults are only counted.
    long max;
    platform::OutFile& out;
    int format;  // 0 text, 1 json, 2 csv
    std::array<long, KINDS> count{};
    // A view of the current record, set by runCheck before its add calls; raw and field_ cut their
    // text from it.
    std::string_view rec;  // the record being checked
    std::string day;       // its date, ISO, or empty
    template <class Message>
    void add(Fault k, long recNo, const std::string& date, int p1, int p2, const Message& msg, const char* fix = nullptr) {
        // The count rises even when the line is skipped, so the summary totals stay whole; msg is
        // called only past this test.
        if (count[k]++ >= max) return;
        if (format == 0) {
            char head[96];
            // Layout faults belong to no record, so their head holds only the kind.
            if (k == LAYOUT)
                std::snprintf(head, sizeof head, "%-8s ", KINDNAME[k]);
            else if (p1 == p2)
                std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d: ", KINDNAME[k], recNo, date.c_str(), p1);
            else
                std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d-%d: ", KINDNAME[k], recNo, date.c_str(), p1, p2);
            out.write(head + msg() + "\n");
            return;
        }
        // The columns: the message's clause after "; " is its consequence.
        const std::string m = msg();
        // Example: "rainfall is blank; the charts draw it as a dry day" splits into the message
        // "rainfall is blank" and the consequence "the charts draw it as a dry day". Without "; "
        // the whole text is the message and the consequence is empty.
        const size_t semi = m.find("; ");
        const std::string what = m.substr(0, semi), then = semi == std::string::npos ? "" : m.substr(semi + 2);
        const bool inRecord = k != LAYOUT && k != PARTIAL;
        std::string field, raw, value, unit;
        // Fixed positions are named first; only when none of them matches is the position looked
        // up among the series.
        if (k == LAYOUT) field = "file";
        else if (k == PARTIAL) field = "tail";
        else if (p1 >= POSDATUM && p1 < POSDATUM + 8) field = "date";
        else if (p1 == POSWEEKDAG) field = "weekday";
        else if (p1 == POSPBDAG) field = "PbABC flag";
        else if (p1 < POSDATUM - 1) field = "CMET";  // the station's code, as the listing heads it
        else if (p1 >= POSW194 + 5) field = "Q";
        bool isFlag = false;
        if (const Series* s = inRecord && field.empty() ? seriesAt(p1, isFlag) : nullptr) {
            field = std::string(s->name) + (isFlag ? " flag" : "");
            const std::string_view t = field_(s->pos);
            // A value is given only for a number field that reads as a number, not for its flag.
            // The shift is the count of decimals exactDecimal puts in: " 447" of a Rain series is
            // 44.7 mm.
            if (!isFlag && ISGETAL(t)) {
                value = exactDecimal(t, s->kind == Kind::Rain ? 1 : s->kind == Kind::Drain ? 2 : 0);
                unit = s->kind == Kind::Rain || s->kind == Kind::Drain ? "mm"
                       : s->kind == Kind::TankPb                       ? ""
                                                                       : "cm NAP";
            }
        }
        // Positions are 1-based and inclusive: 6 to 13 takes 8 bytes starting at index 5.
        if (inRecord) raw = std::string(rec.substr(static_cast<size_t>(p1 - 1), static_cast<size_t>(p2 - p1 + 1)));
        const char* const fixText = fix ? fix : KINDFIX[k];
        // The file offset of position p1: each record before this one is RECLEN bytes, so record 0
        // position 1 is offset 0.
        const long long offset = static_cast<long long>(recNo) * RECLEN + p1 - 1;
        std::string line;
        if (format == 1) {
            // Layout faults have no record, so their record, offset and position columns are null
            // here and empty in the CSV.
            auto num = [](long long v, bool there) { return there ? std::to_string(v) : std::string("null"); };
            line = "{\"kind\":" + json(KINDNAME[k]) + ",\"record\":" + num(recNo, k != LAYOUT) +
                   ",\"date\":" + (inRecord && !day.empty() ? json(day) : "null") + ",\"offset\":" +
                   num(offset, k != LAYOUT) + ",\"from\":" + num(p1, k != LAYOUT) + ",\"to\":" + num(p2, k != LAYOUT) +
                   ",\"field\":" + json(field) + ",\"raw\":" + (inRecord ? json(raw) : "null") +
                   ",\"value\":" + (value.empty() ? "null" : value) + ",\"unit\":" + (value.empty() ? "null" : json(unit)) +
                   ",\"message\":" + json(what) + ",\"consequence\":" + json(then) + ",\"fix\":" + json(fixText) + "}\n";
        } else {
            auto num = [](long long v, bool there) { return there ? std::to_string(v) : std::string(); };
            line = std::string(KINDNAME[k]) + "," + num(recNo, k != LAYOUT) + "," + (inRecord ? day : "") + "," +
                   num(offset, k != LAYOUT) + "," + num(p1, k != LAYOUT) + "," + num(p2, k != LAYOUT) + "," +
                   plainCell(field) + "," + textCell(raw) + "," + value + "," + plainCell(value.empty() ? "" : unit) +
                   "," + plainCell(what) + "," + plainCell(then) + "," + plainCell(fixText) + "\n";
        }
        out.write(line);
    }
    // Four bytes from 1-based position p, the width of each series' number field.
    std::string_view field_(int p) const { return rec.substr(static_cast<size_t>(p - 1), 4); }
};

std::string num(double v) { return shortest(v); }

}  // namespace

// Writes a line per shown fault, then a summary. Returns 2 when the file could not be read or the
// output could not be written, 1 when any fault other than a scale note was found, and 0
// otherwise.
int runCheck(ObsReader& f, long maxPerKind, platform::OutFile& out, int format, const Layout& layout) {
    Report R{maxPerKind, out, format, {}, {}, {}};
    if (format == 2)
        out.write("kind,record,date,offset,from,to,field,raw,value,unit,message,consequence,fix\n");
    // A file saved with line ends, or shifted whole, is told in one line; its
    // records are not read one by one (every one of them would be wrong).
    const std::string verdict = layout.verdict(platform::printable(f.name()));
    const std::string fix = layout.fix(platform::printable(f.name()));
    if (!verdict.empty())
        R.add(LAYOUT, 0, "-", 1, 1, [&] { return format ? layout.evidence() + "; " + layout.consequence() : verdict; },
              fix.c_str());
    const auto& series = allSeries();
    // The index and day number of the last dated record; undated records in between do not reset
    // them.
    bool haveLast = false;
    long lastZ = 0, lastIdx = 0;
    std::string firstDate, lastDate;
    bool lineBreaks = false;

    // A field's value in the unit of its series, with the text it stands as:
    // 1.2 mm (" 120").
    auto inUnits = [](const Series& s, std::string_view t) {
        if (!ISGETAL(t)) return quoted(t);
        const int shift = s.kind == Kind::Rain ? 1 : s.kind == Kind::Drain ? 2 : 0;
        const char* unit = shift ? " mm" : s.kind == Kind::TankPb ? "" : " cm NAP";
        return exactDecimal(t, shift) + unit + " (" + quoted(t) + ")";
    };

    std::string_view rec;
    // The loop also stops once writing fails, so no more work goes into a broken output.
    for (long i = 0; verdict.empty() && out.ok() && f.next(rec); ++i) {
        const std::string_view dtext = field(rec, POSDATUM, 8);
        Date d;
        const bool dated = parseDate(dtext, d);
        R.rec = rec;
        R.day = dated ? iso(d) : "";
        // An undated record is labelled by its raw date field in quotes.
        const std::string dlabel = dated ? iso(d) : "date " + quoted(dtext);
        if (dated) {
            if (firstDate.empty()) firstDate = iso(d);
            lastDate = iso(d);
        }

        // Control characters: a file saved with line ends shifts every record.
        for (int p = 1; p <= RECLEN; ++p) {
            const unsigned char c = static_cast<unsigned char>(at(rec, p));
            if (c < 32 || c == 127) {
                if (c == '\n' || c == '\r') lineBreaks = true;
                R.add(CONTROL, i, dlabel, p, p, [&] {
                    return "control character " + quoted(rec.substr(static_cast<size_t>(p - 1), 1)) + " in the record";
                });
                break;
            }
        }

        // The date, and the day after the one before.
        if (!dated) {
            R.add(DATE, i, dlabel, POSDATUM, POSDATUM + 7, [&] { return quoted(dtext) + " is not a date (YYYYMMDD)"; });
        } else {
            const long z = dayNumber(d.y, d.m, d.d);
            // The expected day grows by one per record since the last dated one. Example: record 4
            // is day number 100 and records 5 and 6 are undated, so record 7 must be day 103.
            if (haveLast && z != lastZ + (i - lastIdx)) {
                const Date want = civil(lastZ + (i - lastIdx));
                R.add(DATE, i, dlabel, POSDATUM, POSDATUM + 7,
                      [&] { return iso(d) + " where " + iso(want) + " follows the record before it"; });
            }
            // The last day moves to this record even when it was wrong, so one jump in the dates
            // gives one fault, not one for every record after it.
            haveLast = true;
            lastZ = z;
            lastIdx = i;
        }

        // The weekday code.
        const std::string_view code = field(rec, POSWEEKDAG, 2);
        bool known = false;
        // The code must equal one of the seven codes weekdayCode gives for 0 to 6.
        for (long z = 0; z < 7; ++z) known = known || code == weekdayCode(z);
        // An unknown code is not compared with the date, so a record gets at most one weekday
        // fault.
        if (!known) {
            R.add(WEEKDAY, i, dlabel, POSWEEKDAG, POSWEEKDAG + 1,
                  [&] { return quoted(code) + " is not a weekday code (MA DI WO DO VR ZA ZO)"; });
        } else if (dated) {
            const char* want = weekdayCode(dayNumber(d.y, d.m, d.d));
            if (code != want)
                R.add(WEEKDAY, i, dlabel, POSWEEKDAG, POSWEEKDAG + 1,
                      [&] { return quoted(code) + " does not match the date, a " + quoted(want); });
        }

        for (const Series& s : series) {
            const std::string_view t = field(rec, s.pos, 4);
            const char fl = at(rec, s.flag);
            const bool blank = isBlank(t);
            // A blank field is neither a number fault nor a number.
            const bool isnum = !blank && ISGETAL(t);
            if (!blank && !isnum)
                R.add(NUMBER, i, dlabel, s.pos, s.pos + 3, [&] {
                    return std::string(s.what) + " " + quoted(t) + " is not a number; the screens show it as 0";
                });

            // Flags.
            const bool digit = fl >= '0' && fl <= '9';
            // Rain and Drain flags may be any digit or blank; the reading flags of the other
            // series may be only 9 or blank.
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                if (!digit && fl != ' ')
                    R.add(FLAG, i, dlabel, s.flag, s.flag, [&] {
                        return std::string(s.kind == Kind::Rain ? "rainfall flag " : "operation flag of ") +
                               (s.kind == Kind::Rain ? "" : std::string(s.name) + " ") +
                               quoted(std::string_view(&fl, 1)) + " is neither a digit nor blank";
                    });
            } else if (fl != '9' && fl != ' ') {
                R.add(FLAG, i, dlabel, s.flag, s.flag, [&] {
                    return std::string("reading flag of ") + s.name + " " + quoted(std::string_view(&fl, 1)) +
                           " is neither \"9\" nor blank";
                });
            }

            // Readings: a blank where a value belongs, a value where none is taken.
            const bool tk = taken(rec, s);
            // For OuterPb the chart follows position POSPBDAG being '9', not the series' own taken
            // state; every other series is drawn exactly when taken.
            const bool drawn = s.kind == Kind::OuterPb ? at(rec, POSPBDAG) == '9' : tk;
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                // A blank rainfall is a fault whatever its flag; a blank Drain is a fault only
                // when taken.
                if (blank && s.kind == Kind::Rain)
                    R.add(READING, i, dlabel, s.pos, s.pos + 3,
                          [&] { return std::string("rainfall is blank; the charts draw it as a dry day"); });
                else if (blank && tk)
                    R.add(READING, i, dlabel, s.pos, s.pos + 3, [&] {
                        return std::string(s.what) +
                               " is blank without the flag 9 for a missing observation; the charts draw it as 0";
                    });
                if (!blank && !tk)
                    R.add(READING, i, dlabel, s.pos, s.flag, [&] {
                        return std::string(s.what) + " holds " + inUnits(s, t) +
                               " but its flag 9 says no observation; the chart draws it, csv leaves it empty";
                    });
            } else {
                // drawn and taken differ only for OuterPb. The second branch reports a blank there
                // that is taken but not drawn; for other kinds it never fires, since drawn equals
                // taken.
                if (blank && drawn)
                    R.add(READING, i, dlabel, s.pos, s.pos + 3, [&] {
                        return std::string(s.what) +
                               " is flagged as read but its field is blank; the chart draws it at 0";
                    });
                else if (blank && tk)
                    R.add(READING, i, dlabel, s.pos, s.flag,
                          [&] { return std::string(s.what) + " is flagged as read but its field is blank"; });
                if (!blank && !tk)
                    R.add(READING, i, dlabel, s.pos, s.flag, [&] {
                        return std::string(s.what) + " holds " + inUnits(s, t) +
                               " but is not flagged as read; no chart draws it and csv leaves it empty";
                    });
                // Can only hold for OuterPb, where drawn comes from position POSPBDAG.
                if (tk && !drawn)
                    R.add(READING, i, dlabel, s.flag, s.flag, [&] {
                        return std::string(s.what) +
                               " is flagged as read but position 66 is not \"9\"; the piezometer chart "
                               "skips it";
                    });
            }

            // Values the charts draw off their scales.
            if (isnum && drawn) {
                const double v = LEESGETAL(t);
                if (v < s.lo || v > s.hi) {
                    // In the unit of the series: 447 tenths are 44.7 mm.
                    const int shift = s.kind == Kind::Rain ? 1 : s.kind == Kind::Drain ? 2 : 0;
                    const std::string unit = shift ? " mm" : s.kind == Kind::TankPb ? "" : " cm NAP";
                    auto bound = [&](double b) {
                        // Bounds of OuterPb and Well get an explicit "+", and are written like the
                        // value: shortest text, then the same shift.
                        return (s.kind == Kind::OuterPb || s.kind == Kind::Well ? "+" : "") +
                               exactDecimal(num(b), shift) + unit;
                    };
                    std::string msg = std::string(s.what) + " " + exactDecimal(t, shift) + unit +
                                      (v < s.lo ? " lies below the chart's scale, which starts at " + bound(s.lo)
                                                : " lies above the chart's scale, which ends at " + bound(s.hi));
                    // Negative Rain and Drain values also lose their bar.
                    if ((s.kind == Kind::Rain || s.kind == Kind::Drain) && v < 0) msg += "; no bar is drawn";
                    // The message is built before add, which may skip it; the lambda only hands it
                    // over.
                    R.add(SCALE, i, dlabel, s.pos, s.pos + 3, [&] { return msg; });
                }
            }
        }
    }

    // records() read after the loop is the number of whole records read.
    const long n = f.records();
    // A read or write error ends the check with 2 and no summary.
    if (!f.error().empty() || !out.ok()) return 2;
    // After a layout verdict the records were not read, so neither a tail nor an empty file is
    // reported.
    if (!verdict.empty()) {
    } else if (f.tail() != 0)
        R.add(PARTIAL, n, "-", 1, static_cast<int>(f.tail()), [&] {
            return std::to_string(f.tail()) + " bytes after the last whole record; the viewer never reads them";
        });
    else if (n == 0)
        R.add(PARTIAL, 0, "-", 1, 1,
              [&] { return std::string("the file holds no whole record; the viewer will not open it"); });

    // Off-scale values are real values the charts draw beyond their scales (a
    // day of 45 mm rain happens): notes, not faults of the file.
    long total = 0;
    // Sums every kind before SCALE, so the scale notes are counted apart and never make the exit
    // code 1.
    for (int k = 0; k < SCALE; ++k) total += R.count[static_cast<size_t>(k)];
    const long notes = R.count[SCALE];
    if (format == 1) {
        // JSON Lines: the last object holds the counts.
        std::string text = "{\"kind\":\"summary\",\"records\":" + (verdict.empty() ? std::to_string(n) : "null") +
                           ",\"first\":" + (firstDate.empty() ? "null" : json(firstDate)) +
                           ",\"last\":" + (lastDate.empty() ? "null" : json(lastDate)) + ",\"counts\":{";
        for (int k = 0; k < KINDS; ++k)
            text += std::string(k ? "," : "") + json(KINDNAME[static_cast<size_t>(k)]) + ":" +
                    std::to_string(R.count[static_cast<size_t>(k)]);
        text += "},\"faults\":" + std::to_string(total) + ",\"notes\":" + std::to_string(notes) + "}\n";
        out.write(text);
        return total == 0 ? 0 : 1;
    }
    char line[160];
    // The singular "record" is used for exactly one.
    std::snprintf(line, sizeof line, "checked %ld record%s", n, n == 1 ? "" : "s");
    std::string text = verdict.empty() ? line : "not checked record by record: the file's layout comes first";
    if (!firstDate.empty()) text += ", " + firstDate + " to " + lastDate;
    text += "\n";
    for (int k = 0; k < KINDS; ++k) {
        std::snprintf(line, sizeof line, "  %-8s %6ld", KINDNAME[static_cast<size_t>(k)], R.count[static_cast<size_t>(k)]);
        text += line;
        // A kind shown only in part says how many of its lines were written.
        if (R.count[static_cast<size_t>(k)] > R.max) text += "  (" + std::to_string(R.max) + " shown)";
        if (k == SCALE && R.count[SCALE] > 0) text += "  (notes: values drawn beyond a chart's scale)";
        // The line-break note goes with the control count when a CR or LF was seen.
        if (k == CONTROL && lineBreaks) text += "  (line breaks: records are 96 bytes with no line ends)";
        text += "\n";
    }
    text += total == 0 ? "clean" : std::to_string(total) + (total == 1 ? " fault" : " faults");
    if (notes > 0) text += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    text += "\n";
    // The CSV stays one table: its counts go to standard error.
    if (format == 2) std::fputs(text.c_str(), stderr);
    else out.write(text);
    // The same exit code as the JSON report.
    return total == 0 ? 0 : 1;
}

}  // namespace tvdata
