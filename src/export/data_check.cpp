// torvelin-data check: everything in an observation file that the viewer
// would show wrongly or not at all, one line each.
#include <array>
#include <cstdio>
#include <string>

#include "export/data_check.h"
#include "platform/printable.h"

namespace tvdata {

namespace {

using namespace UNTLYSI0;

enum Fault { LAYOUT, PARTIAL, CONTROL, DATE, WEEKDAY, NUMBER, FLAG, READING, SCALE, KINDS };
constexpr std::array<const char*, KINDS> KINDNAME = {"layout", "partial", "control", "date", "weekday",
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
    for (const Series& s : allSeries()) {
        isFlag = p == s.flag;
        if (isFlag || (p >= s.pos && p < s.pos + 4)) return &s;
    }
    return nullptr;
}

// The places a series' text moves its decimal point (447 tenths of a mm are
// 44.7 mm), and its unit: "mm", "cm NAP", or "" for the tank piezometers (as read).
int shiftOf(const Series& s) { return s.kind == Kind::Rain ? 1 : s.kind == Kind::Drain ? 2 : 0; }
std::string unitOf(const Series& s) { return shiftOf(s) ? "mm" : s.kind == Kind::TankPb ? "" : "cm NAP"; }
// The same after a value: " mm", " cm NAP" or nothing.
std::string spacedUnit(const Series& s) { return s.kind == Kind::TankPb ? "" : " " + unitOf(s); }

// The name of the field at position p of a record, as the report's field column gives it.
std::string fieldAt(int p) {
    if (p >= POSDATUM && p < POSDATUM + 8) return "date";
    if (p == POSWEEKDAG) return "weekday";
    if (p == POSPBDAG) return "PbABC flag";
    if (p < POSDATUM - 1) return "CMET";  // the station's code, as the listing heads it
    if (p >= POSW194 + 5) return "Q";
    bool isFlag = false;
    const Series* s = seriesAt(p, isFlag);
    return s ? std::string(s->name) + (isFlag ? " flag" : "") : "";
}

// One thing found in the file: where it is, what stands there, and what it means.
struct Finding {
    explicit Finding(Fault k) : kind(k) {}
    Fault kind;
    long record = 0;        // from 0; none for a layout finding
    std::string date;       // the record's date, ISO, or "" when it has none
    std::string dateLabel;  // how a text line names the record's date
    int from = 1, to = 1;   // 1-based positions in the record
    std::string field;      // Rzel, NN1, W116 flag, date, file, tail, ...
    std::string raw;        // the bytes at from..to (records' findings only)
    std::string value;      // the field in real units, "" when it is none
    std::string unit;
    std::string message;
    std::string consequence;  // what the screens do with it, "" when nothing is said
    std::string fix;          // what to do, "" for the kind's own (KINDFIX)

    const char* fixText() const { return fix.empty() ? KINDFIX[kind] : fix.c_str(); }
    bool hasRecord() const { return kind != LAYOUT; }
    bool inRecord() const { return kind != LAYOUT && kind != PARTIAL; }
    long long offset() const { return static_cast<long long>(record) * RECLEN + from - 1; }

    std::string text() const {
        char head[96];
        if (kind == LAYOUT) std::snprintf(head, sizeof head, "%-8s ", KINDNAME[kind]);
        else if (from == to)
            std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d: ", KINDNAME[kind], record, dateLabel.c_str(),
                          from);
        else
            std::snprintf(head, sizeof head, "%-8s record %ld (%s) pos %d-%d: ", KINDNAME[kind], record,
                          dateLabel.c_str(), from, to);
        std::string line = head;
        line.reserve(line.size() + message.size() + consequence.size() + 4);
        line += message;
        if (!consequence.empty()) line.append("; ").append(consequence);
        if (kind == LAYOUT) line.append("; ").append(fixText());
        return line += '\n';
    }
    std::string jsonLine() const {
        auto num = [&](long long v) { return hasRecord() ? std::to_string(v) : std::string("null"); };
        return "{\"kind\":" + json(KINDNAME[kind]) + ",\"record\":" + num(record) +
               ",\"date\":" + (inRecord() && !date.empty() ? json(date) : "null") + ",\"offset\":" + num(offset()) +
               ",\"from\":" + num(from) + ",\"to\":" + num(to) + ",\"field\":" + json(field) +
               ",\"raw\":" + (inRecord() ? json(raw) : "null") + ",\"value\":" + (value.empty() ? "null" : value) +
               ",\"unit\":" + (value.empty() ? "null" : json(unit)) + ",\"message\":" + json(message) +
               ",\"consequence\":" + json(consequence) + ",\"fix\":" + json(fixText()) + "}\n";
    }
    std::string csvLine() const {
        auto num = [&](long long v) { return hasRecord() ? std::to_string(v) : std::string(); };
        return std::string(KINDNAME[kind]) + "," + num(record) + "," + (inRecord() ? date : "") + "," + num(offset()) +
               "," + num(from) + "," + num(to) + "," + plainCell(field) + "," + textCell(raw) + "," + value + "," +
               plainCell(value.empty() ? "" : unit) + "," + plainCell(message) + "," + plainCell(consequence) + "," +
               plainCell(fixText()) + "\n";
    }
};

// What a finding is, and what the screens do with it ("" when nothing is said).
struct Said {
    Said(std::string m, std::string c = "") : message(std::move(m)), consequence(std::move(c)) {}
    std::string message;
    std::string consequence;
};

// A finding about the whole file or its end: no date, no field of a record.
Finding whole(Fault k, long record, int to, const char* field, Said said) {
    Finding f(k);
    f.record = record;
    f.dateLabel = "-";
    f.to = to;
    f.field = field;
    f.message = std::move(said.message);
    f.consequence = std::move(said.consequence);
    return f;
}

// Findings go out as they are found; one is made only when it is shown, so
// --max also saves the work.
struct Report {
    Report(long maxPerKind, const CheckSink& o, int fmt) : max(maxPerKind), sink(o), format(fmt) {}
    long max;
    const CheckSink& sink;
    bool ok = true;  // until the sink refuses
    int format;      // 0 text, 1 json, 2 csv
    std::array<long, KINDS> count{};
    // The record being checked: its number, bytes, ISO date ("" for none) and
    // how a text line names its date.
    long recNo = 0;
    std::string_view rec;
    std::string day, label;

    // Counts a finding of kind k at positions p1..p2 of the record being
    // checked and, while under --max, has `describe` say what it is, and writes it.
    template <class Describe>
    void add(Fault k, int p1, int p2, const Describe& describe) {
        if (count[k]++ >= max) return;
        Finding f = inRecord(k, p1, p2);
        Said said = describe();
        f.message = std::move(said.message);
        f.consequence = std::move(said.consequence);
        write(f);
    }
    // The same for a finding about the file as a whole (kind layout) or its end (partial).
    void addWhole(Finding f) {
        if (count[f.kind]++ < max) write(f);
    }
    void write(const Finding& f) { out(format == 0 ? f.text() : format == 1 ? f.jsonLine() : f.csvLine()); }
    void out(std::string_view text) { ok = ok && sink(text); }

    Finding inRecord(Fault k, int p1, int p2) const {
        Finding f(k);
        f.record = recNo;
        f.date = day;
        f.dateLabel = label;
        f.from = p1;
        f.to = p2;
        if (format == 0) return f;  // a text line shows none of the columns below: not made there
        f.field = fieldAt(p1);
        f.raw = std::string(rec.substr(static_cast<size_t>(p1 - 1), static_cast<size_t>(p2 - p1 + 1)));
        bool isFlag = false;
        const Series* s = seriesAt(p1, isFlag);
        if (s && !isFlag && f.field == s->name) {
            const std::string_view t = rec.substr(static_cast<size_t>(s->pos - 1), 4);
            if (ISGETAL(t)) {
                f.value = exactDecimal(t, shiftOf(*s));
                f.unit = unitOf(*s);
            }
        }
        return f;
    }
};

std::string num(double v) { return shortest(v); }

}  // namespace

int runCheck(ObsReader& f, long maxPerKind, platform::OutFile& out, int format, const Layout& layout) {
    return runCheck(
        f, maxPerKind, [&](std::string_view text) { return out.write(text); }, format, layout);
}

int runCheck(ObsReader& f, long maxPerKind, const CheckSink& out, int format, const Layout& layout,
             std::string* counts) {
    Report R{maxPerKind, out, format};
    if (format == 2) R.out("kind,record,date,offset,from,to,field,raw,value,unit,message,consequence,fix\n");
    // A file saved with line ends, or shifted whole, is told in one line; its
    // records are not read one by one (every one of them would be wrong).
    const bool laidOut = layout.evidence().empty();
    if (!laidOut) {
        Finding x = whole(LAYOUT, 0, 1, "file", {layout.evidence(), layout.consequence()});
        x.fix = layout.fix(platform::printable(f.name()));
        R.addWhole(std::move(x));
    }
    const auto& series = allSeries();
    DateOrder order;
    std::string firstDate, lastDate;
    bool lineBreaks = false;

    // A field's value in the unit of its series, with the text it stands as:
    // 1.2 mm (" 120").
    auto inUnits = [](const Series& s, std::string_view t) {
        if (!ISGETAL(t)) return quoted(t);
        return exactDecimal(t, shiftOf(s)) + spacedUnit(s) + " (" + quoted(t) + ")";
    };

    std::string_view rec;
    for (long i = 0; laidOut && R.ok && f.next(rec); ++i) {
        const std::string_view dtext = field(rec, POSDATUM, 8);
        Date d;
        const bool dated = parseDate(dtext, d);
        R.recNo = i;
        R.rec = rec;
        R.day = dated ? iso(d) : "";
        R.label = dated ? iso(d) : "date " + quoted(dtext);
        if (dated) {
            if (firstDate.empty()) firstDate = iso(d);
            lastDate = iso(d);
        }

        // Control characters: a file saved with line ends shifts every record.
        for (int p = 1; p <= RECLEN; ++p) {
            const unsigned char c = static_cast<unsigned char>(at(rec, p));
            if (c < 32 || c == 127) {
                if (c == '\n' || c == '\r') lineBreaks = true;
                R.add(CONTROL, p, p, [&] {
                    return Said{"control character " + quoted(rec.substr(static_cast<size_t>(p - 1), 1)) +
                                " in the record"};
                });
                break;
            }
        }

        // The date, and the day after the one before.
        if (!dated) {
            R.add(DATE, POSDATUM, POSDATUM + 7, [&] { return Said{quoted(dtext) + " is not a date (YYYYMMDD)"}; });
        } else {
            long want = 0;
            if (!order.place(i, dayNumber(d.y, d.m, d.d), want))
                R.add(DATE, POSDATUM, POSDATUM + 7,
                      [&] { return Said{iso(d) + " where " + iso(civil(want)) + " follows the record before it"}; });
        }

        // The weekday code.
        const std::string_view code = field(rec, POSWEEKDAG, 2);
        bool known = false;
        for (long z = 0; z < 7; ++z) known = known || code == weekdayCode(z);
        if (!known) {
            R.add(WEEKDAY, POSWEEKDAG, POSWEEKDAG + 1,
                  [&] { return Said{quoted(code) + " is not a weekday code (MA DI WO DO VR ZA ZO)"}; });
        } else if (dated) {
            const char* want = weekdayCode(dayNumber(d.y, d.m, d.d));
            if (code != want)
                R.add(WEEKDAY, POSWEEKDAG, POSWEEKDAG + 1,
                      [&] { return Said{quoted(code) + " does not match the date, a " + quoted(want)}; });
        }

        for (const Series& s : series) {
            const std::string_view t = field(rec, s.pos, 4);
            const char fl = at(rec, s.flag);
            const bool blank = isBlank(t);
            const bool isnum = !blank && ISGETAL(t);
            if (!blank && !isnum)
                R.add(NUMBER, s.pos, s.pos + 3, [&] {
                    return Said{std::string(s.what) + " " + quoted(t) + " is not a number", "the screens show it as 0"};
                });

            // Flags.
            const bool digit = fl >= '0' && fl <= '9';
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                if (!digit && fl != ' ')
                    R.add(FLAG, s.flag, s.flag, [&] {
                        return Said{std::string(s.kind == Kind::Rain ? "rainfall flag " : "operation flag of ") +
                                    (s.kind == Kind::Rain ? "" : std::string(s.name) + " ") +
                                    quoted(std::string_view(&fl, 1)) + " is neither a digit nor blank"};
                    });
            } else if (fl != '9' && fl != ' ') {
                R.add(FLAG, s.flag, s.flag, [&] {
                    return Said{std::string("reading flag of ") + s.name + " " + quoted(std::string_view(&fl, 1)) +
                                " is neither \"9\" nor blank"};
                });
            }

            // Readings: a blank where a value belongs, a value where none is taken.
            const bool tk = taken(rec, s);
            const bool drawn = s.kind == Kind::OuterPb ? at(rec, POSPBDAG) == '9' : tk;
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                if (blank && s.kind == Kind::Rain)
                    R.add(READING, s.pos, s.pos + 3, [] {
                        return Said{"rainfall is blank", "the charts draw it as a dry day"};
                    });
                else if (blank && tk)
                    R.add(READING, s.pos, s.pos + 3, [&] {
                        return Said{std::string(s.what) + " is blank without the flag 9 for a missing observation",
                                    "the charts draw it as 0"};
                    });
                if (!blank && !tk)
                    R.add(READING, s.pos, s.flag, [&] {
                        return Said{
                            std::string(s.what) + " holds " + inUnits(s, t) + " but its flag 9 says no observation",
                            "the chart draws it, csv leaves it empty"};
                    });
            } else {
                if (blank && drawn)
                    R.add(READING, s.pos, s.pos + 3, [&] {
                        return Said{std::string(s.what) + " is flagged as read but its field is blank",
                                    "the chart draws it at 0"};
                    });
                else if (blank && tk)
                    R.add(READING, s.pos, s.flag,
                          [&] { return Said{std::string(s.what) + " is flagged as read but its field is blank"}; });
                if (!blank && !tk)
                    R.add(READING, s.pos, s.flag, [&] {
                        return Said{std::string(s.what) + " holds " + inUnits(s, t) + " but is not flagged as read",
                                    "no chart draws it and csv leaves it empty"};
                    });
                if (tk && !drawn)
                    R.add(READING, s.flag, s.flag, [&] {
                        return Said{std::string(s.what) + " is flagged as read but position 66 is not \"9\"",
                                    "the piezometer chart skips it"};
                    });
            }

            // Values the charts draw off their scales.
            if (isnum && drawn) {
                const double v = LEESGETAL(t);
                if (v < s.lo || v > s.hi)
                    R.add(SCALE, s.pos, s.pos + 3, [&] {
                        // In the unit of the series: 447 tenths are 44.7 mm.
                        const int shift = shiftOf(s);
                        const std::string unit = spacedUnit(s);
                        auto bound = [&](double b) {
                            return (s.kind == Kind::OuterPb || s.kind == Kind::Well ? "+" : "") +
                                   exactDecimal(num(b), shift) + unit;
                        };
                        const bool negativeBar = (s.kind == Kind::Rain || s.kind == Kind::Drain) && v < 0;
                        return Said{std::string(s.what) + " " + exactDecimal(t, shift) + unit +
                                        (v < s.lo ? " lies below the chart's scale, which starts at " + bound(s.lo)
                                                  : " lies above the chart's scale, which ends at " + bound(s.hi)),
                                    negativeBar ? "no bar is drawn" : ""};
                    });
            }
        }
    }

    const long n = f.records();
    if (!f.error().empty() || !R.ok) return 2;
    if (!laidOut) {
    } else if (f.tail() != 0)
        R.addWhole(
            whole(PARTIAL, n, static_cast<int>(f.tail()), "tail",
                  {std::to_string(f.tail()) + " bytes after the last whole record", "the viewer never reads them"}));
    else if (n == 0)
        R.addWhole(whole(PARTIAL, 0, 1, "tail", {"the file holds no whole record", "the viewer will not open it"}));

    // Off-scale values are real values the charts draw beyond their scales (a
    // day of 45 mm rain happens): notes, not faults of the file.
    long total = 0;
    for (int k = 0; k < SCALE; ++k) total += R.count[static_cast<size_t>(k)];
    const long notes = R.count[SCALE];
    if (format == 1) {
        // JSON Lines: the last object holds the counts.
        std::string text = "{\"kind\":\"summary\",\"records\":" + (laidOut ? std::to_string(n) : "null") +
                           ",\"first\":" + (firstDate.empty() ? "null" : json(firstDate)) +
                           ",\"last\":" + (lastDate.empty() ? "null" : json(lastDate)) + ",\"counts\":{";
        for (int k = 0; k < KINDS; ++k)
            text += std::string(k ? "," : "") + json(KINDNAME[static_cast<size_t>(k)]) + ":" +
                    std::to_string(R.count[static_cast<size_t>(k)]);
        text += "},\"faults\":" + std::to_string(total) + ",\"notes\":" + std::to_string(notes) + "}\n";
        R.out(text);
        return R.ok ? total == 0 ? 0 : 1 : 2;
    }
    char line[160];
    std::snprintf(line, sizeof line, "checked %ld record%s", n, n == 1 ? "" : "s");
    std::string text = laidOut ? line : "not checked record by record: the file's layout comes first";
    if (!firstDate.empty()) text += ", " + firstDate + " to " + lastDate;
    text += "\n";
    for (int k = 0; k < KINDS; ++k) {
        std::snprintf(line, sizeof line, "  %-8s %6ld", KINDNAME[static_cast<size_t>(k)],
                      R.count[static_cast<size_t>(k)]);
        text += line;
        if (R.count[static_cast<size_t>(k)] > R.max) text += "  (" + std::to_string(R.max) + " shown)";
        if (k == SCALE && R.count[SCALE] > 0) text += "  (notes: values drawn beyond a chart's scale)";
        if (k == CONTROL && lineBreaks) text += "  (line breaks: records are 96 bytes with no line ends)";
        text += "\n";
    }
    text += total == 0 ? "clean" : std::to_string(total) + (total == 1 ? " fault" : " faults");
    if (notes > 0) text += ", " + std::to_string(notes) + (notes == 1 ? " note" : " notes");
    text += "\n";
    // The CSV stays one table: its counts go to standard error.
    if (format != 2) R.out(text);
    else if (counts) *counts = text;
    else std::fputs(text.c_str(), stderr);
    return R.ok ? total == 0 ? 0 : 1 : 2;
}

}  // namespace tvdata
