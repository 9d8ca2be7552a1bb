// torvelin-data check: everything in an observation file that the viewer
// would show wrongly or not at all, one line each.
#include <array>
#include <cstdio>
#include <string>

#include "data_common.h"

namespace tvdata {

namespace {

using namespace UNTLYSI0;

// Checks each fixed-length record that an ObsReader yields and writes one line per fault: control
// bytes, an unreadable or out-of-sequence date, a wrong weekday code, non-numeric values, bad
// flags, readings that disagree with their flags, and values beyond a chart's scale. Each record
// passes through the same checks in order, and every finding goes to a Report that counts it per
// Fault kind but prints only the first maxPerKind of each kind. After the last record, runCheck
// reports leftover bytes or an empty file, then writes a per-kind summary table.
enum Fault { PARTIAL, CONTROL, DATE, WEEKDAY, NUMBER, FLAG, READING, SCALE, KINDS };
constexpr std::array<const char*, KINDS> KINDNAME = {"partial", "control", "date",    "weekday",
                                                     "number",  "flag",    "reading", "scale"};

// A field's text as it can be shown on one line, in double quotes.
std::string quoted(std::string_view s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        // Only printable ASCII passes through; the quote and the backslash are escaped too, so a
        // tab comes out as \x09 and a quote as \x22.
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

// Lines go out as they are found; a message is made only for a line that is
// shown, so --max also saves the work.
struct Report {
    // The per-kind cap on printed lines; lines past it are still counted in count.
    long max;
    platform::OutFile& out;
    std::array<long, KINDS> count{};
    template <class Message>
    void add(Fault k, long rec, const std::string& date, int p1, int p2, const Message& msg) {
        // The count always goes up, but the message is built only while the old count is below
        // max: with max 2, the third DATE fault is counted and not printed.
        if (count[k]++ >= max) return;
        char head[96];
        if (p1 == p2)
            std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d: ", KINDNAME[k], rec, date.c_str(), p1);
        else
            std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d-%d: ", KINDNAME[k], rec, date.c_str(), p1, p2);
        // msg is called here and not earlier, so a lambda's string work runs only for a printed
        // line.
        out.write(head + msg() + "\n");
    }
};

std::string num(double v) { return shortest(v); }

}  // namespace

int runCheck(ObsReader& f, long maxPerKind, platform::OutFile& out) {
    // Every count starts at zero; the summary at the end reads them back.
    Report R{maxPerKind, out, {}};
    const auto& series = allSeries();
    bool haveLast = false;
    long lastZ = 0, lastIdx = 0;
    std::string firstDate, lastDate;
    bool lineBreaks = false;

    std::string_view rec;
    // The loop also stops as soon as the output fails.
    for (long i = 0; out.ok() && f.next(rec); ++i) {
        const std::string_view dtext = field(rec, POSDATUM, 8);
        Date d;
        const bool dated = parseDate(dtext, d);
        // Undated records are labelled by their raw date text, so their lines can still be told
        // apart.
        const std::string dlabel = dated ? iso(d) : "date " + quoted(dtext);
        if (dated) {
            // firstDate is taken from the first record that parses, which need not be record 0.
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
                // Only the first control byte of a record is reported, so a record adds at most
                // one CONTROL fault.
                break;
            }
        }

        // The date, and the day after the one before.
        if (!dated) {
            R.add(DATE, i, dlabel, POSDATUM, POSDATUM + 7, [&] { return quoted(dtext) + " is not a date (jjjjmmdd)"; });
        } else {
            const long z = dayNumber(d.y, d.m, d.d);
            // The expected day is the last dated record's day plus its distance in records, so
            // undated records between them still count as days. If record 3 was day 100, record 5
            // must be day 102.
            if (haveLast && z != lastZ + (i - lastIdx)) {
                const Date want = civil(lastZ + (i - lastIdx));
                R.add(DATE, i, dlabel, POSDATUM, POSDATUM + 7,
                      [&] { return iso(d) + " where " + iso(want) + " follows the record before it"; });
            }
            // A date that breaks the sequence still becomes the new reference, so one gap is
            // reported once and not for every later record.
            haveLast = true;
            lastZ = z;
            lastIdx = i;
        }

        // The weekday code.
        const std::string_view code = field(rec, POSWEEKDAG, 2);
        bool known = false;
        // A code counts as known when it matches weekdayCode for any of the seven values 0 to 6.
        for (long z = 0; z < 7; ++z) known = known || code == weekdayCode(z);
        if (!known) {
            R.add(WEEKDAY, i, dlabel, POSWEEKDAG, POSWEEKDAG + 1,
                  [&] { return quoted(code) + " is not a weekday code (MA DI WO DO VR ZA ZO)"; });
        } else if (dated) {
            // This is checked only for a known code with a parsed date; an unknown code has
            // already been reported above.
            const char* want = weekdayCode(dayNumber(d.y, d.m, d.d));
            if (code != want)
                R.add(WEEKDAY, i, dlabel, POSWEEKDAG, POSWEEKDAG + 1,
                      [&] { return quoted(code) + " does not match the date, a " + quoted(want); });
        }

        for (const Series& s : series) {
            const std::string_view t = field(rec, s.pos, 4);
            const char fl = at(rec, s.flag);
            const bool blank = isBlank(t);
            // A field counts as numeric only if it is not blank and ISGETAL accepts it; a blank
            // field is never a NUMBER fault.
            const bool isnum = !blank && ISGETAL(t);
            if (!blank && !isnum)
                R.add(NUMBER, i, dlabel, s.pos, s.pos + 3, [&] {
                    return std::string(s.what) + " " + quoted(t) + " is not a number; the screens show it as 0";
                });

            // Flags.
            const bool digit = fl >= '0' && fl <= '9';
            // Rain and drain flags may hold any digit or a blank; every other series allows only
            // '9' or a blank.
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
            // For OuterPb, whether the chart draws the value depends on the byte at POSPBDAG being
            // '9', not on taken; for every other series the two are the same.
            const bool drawn = s.kind == Kind::OuterPb ? at(rec, POSPBDAG) == '9' : tk;
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                // A blank rainfall field is reported whatever its flag says.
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
                        return std::string(s.what) + " holds " + quoted(t) +
                               " but its flag 9 says no observation; the chart draws it, csv leaves it empty";
                    });
            } else {
                // For series other than OuterPb, drawn equals tk, so the else branch below can
                // fire only for an OuterPb that is taken but not drawn.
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
                        return std::string(s.what) + " holds " + quoted(t) +
                               " but is not flagged as read; no chart draws it and csv leaves it empty";
                    });
                // This can only hold for OuterPb, since for other kinds drawn equals tk.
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
                    std::string msg = std::string(s.what) + " " + num(v);
                    if (s.kind == Kind::OuterPb || s.kind == Kind::Well) msg += " cm NAP";
                    msg += " lies outside " + num(s.lo) + ".." + num(s.hi) + ", the chart's scale";
                    // For rain and drain, a negative value also gets a note that no bar is drawn.
                    if ((s.kind == Kind::Rain || s.kind == Kind::Drain) && v < 0) msg += "; no bar is drawn";
                    R.add(SCALE, i, dlabel, s.pos, s.pos + 3, [&] { return msg; });
                }
            }
        }
    }

    const long n = f.records();
    // A read error or a failed output ends with 2 and no summary; lines already written stay in
    // the output.
    if (!f.error().empty() || !out.ok()) return 2;
    if (f.tail() != 0)
        R.add(PARTIAL, n, "-", 1, static_cast<int>(f.tail()), [&] {
            return std::to_string(f.tail()) + " bytes after the last whole record; the viewer never reads them";
        });
    else if (n == 0)
        R.add(PARTIAL, 0, "-", 1, 1,
              [&] { return std::string("the file holds no whole record; the viewer will not open it"); });

    // Off-scale values are real values the charts draw beyond their scales (a
    // day of 45 mm rain happens): notes, not faults of the file.
    long total = 0;
    // Kinds before SCALE are faults; SCALE entries are counted apart as notes and do not affect
    // the exit code.
    for (int k = 0; k < SCALE; ++k) total += R.count[static_cast<size_t>(k)];
    const long notes = R.count[SCALE];
    char line[160];
    std::snprintf(line, sizeof line, "checked %ld record%s", n, n == 1 ? "" : "s");
    std::string text = line;
    // The date range is shown only if at least one record had a parseable date.
    if (!firstDate.empty()) text += ", " + firstDate + " to " + lastDate;
    text += "\n";
    for (int k = 0; k < KINDS; ++k) {
        std::snprintf(line, sizeof line, "  %-8s %6ld", KINDNAME[static_cast<size_t>(k)], R.count[static_cast<size_t>(k)]);
        text += line;
        // The "shown" remark appears only when a kind's count went past the cap.
        if (R.count[static_cast<size_t>(k)] > R.max) text += "  (" + std::to_string(R.max) + " shown)";
        if (k == SCALE && R.count[SCALE] > 0) text += "  (notes: values drawn beyond a chart's scale)";
        if (k == CONTROL && lineBreaks) text += "  (line breaks: records are 96 bytes with no line ends)";
        text += "\n";
    }
    text += total == 0 ? "clean" : std::to_string(total) + (total == 1 ? " fault" : " faults");
    if (notes > 0) text += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    text += "\n";
    out.write(text);
    // Returns 0 when there are no faults and 1 when there are any; notes alone still give 0.
    return total == 0 ? 0 : 1;
}

}  // namespace tvdata
