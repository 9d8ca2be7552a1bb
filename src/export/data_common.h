// torvelin-data: what the subcommands share. The record layout and the number
// rule are the viewer's own (UNTLYSI0); this file only names the series the
// tool reports on and adds the calendar and the file handling of a tool.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "UNTLYSI0.h"
#include "output/outfile.h"
#include "platform/records.h"

namespace tvdata {

class Sha256;

// ---- calendar ---------------------------------------------------------------

struct Date {
    int y = 0, m = 0, d = 0;
};
// Days since 1970-01-01 (proleptic Gregorian calendar).
long dayNumber(int y, int m, int d);
Date civil(long z);
// The Dutch weekday code of a day number: "MA" .. "ZO".
const char* weekdayCode(long z);
// The date as stored at positions 6..13, YYYYMMDD; false unless it is a real day.
bool parseDate(std::string_view text, Date& out);
// "1941-06-01".
std::string iso(const Date& d);
constexpr int FIRST_YEAR = 1941, FIRST_MONTH = 6, FIRST_DAY = 1;

// ---- the observation file ---------------------------------------------------

// Reads an observation file record by record, a block of records at a time
// (through the file layer's platform::RecordFile, as the viewer reads):
// memory stays the same whatever the file's size. Only a regular file is
// read, and only as far as its size when it was opened: a device, a pipe or
// a socket could block or never end, a file that grows meanwhile would never
// end either. A file of more records than the viewer counts is refused: a
// tool writes all of a file or nothing.
class ObsReader {
public:
    // False, with a one-line reason ("cannot open NAME: ..."), when it
    // cannot be read.
    bool open(const std::string& name, std::string& why);
    const std::string& name() const { return name_; }
    platform::FileId id() const { return file_.id(); }
    // The next whole record; false at the end of the file, or when a read
    // failed (then error() says why).
    bool next(std::string_view& rec);
    // Whole records read so far.
    long records() const { return records_; }
    // At the end: the bytes after the last whole record.
    size_t tail() const { return tail_; }
    const std::string& error() const { return error_; }
    // The size when it was opened. Every byte read, the tail included, goes
    // into `h` when one is given before the first record.
    int64_t size() const { return size_; }
    void hashInto(Sha256* h) { hash_ = h; }

private:
    bool fill();

    platform::RecordFile file_;
    std::string name_, error_;
    std::vector<char> block_;
    size_t have_ = 0, pos_ = 0;  // bytes in the block, and the next record's place in it
    int32_t next_ = 0;           // the record the next block starts at
    int64_t size_ = 0;
    long records_ = 0;
    size_t tail_ = 0;
    Sha256* hash_ = nullptr;
};

// Check's rule for the dates of the records in file order: a date is in its
// place when it is the day after the last dated record's day, counted in
// records; the first dated record always is.
class DateOrder {
public:
    // Record `i` holds day `z`: true when it is in its place, else false with
    // `want` the day that would be.
    bool place(long i, long z, long& want) {
        want = lastZ_ + (i - lastIdx_);
        const bool ok = !have_ || z == want;
        have_ = true;
        lastZ_ = z;
        lastIdx_ = i;
        return ok;
    }

private:
    bool have_ = false;
    long lastZ_ = 0, lastIdx_ = 0;
};

// copy(record, p, n) with 1-based p, as the viewer's VELD.
inline std::string_view field(std::string_view rec, int p, int n) {
    return rec.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n));
}
inline char at(std::string_view rec, int p) { return rec[static_cast<size_t>(p - 1)]; }
inline bool isBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// ---- the series of the record -------------------------------------------------

enum class Kind {
    Rain,     // tenths of a millimetre, rainfall flag a digit or blank
    Drain,    // hundredths of a millimetre, operation flag a digit or blank
    TankPb,   // piezometer in a tank, "9" when read
    OuterPb,  // piezometer A, B, C outside the tanks, cm NAP; "9" at 66 stands for all three
    Well,     // dune well, cm NAP, "9" when read
};

struct Series {
    const char* name;  // the listing's heading: "Rzel", "NN1", "Pb1", "PbA", "W116"
    const char* what;  // in words, for messages
    Kind kind;
    int pos;        // first position of the 4-character number
    int flag;       // position of its flag
    double lo, hi;  // the values the charts draw within their scales
};
// Rzel, NN1..NN4, Pb1..Pb4, PbA..PbC, W116, W194, in record order.
const std::vector<Series>& allSeries();

// Position of the flag that marks a day on which A, B and C were read.
constexpr int POSPBDAG = UNTLYSI0::POSPBUIT(1) + 4;  // 66

// Whether the reading of `s` was taken on this day: always for rainfall, for
// the drain unless its operation flag is 9, for a piezometer or well when its
// flag is "9" (for B and C also when the flag at 66 is "9", the flag the
// piezometer chart goes by).
bool taken(std::string_view rec, const Series& s);

// Operation flag digits: +1 pumped, +4 damming; 8 completed, 9 missing.
inline bool opPumped(int q) { return q >= 1 && q <= 7 && (q & 1); }
inline bool opDammed(int q) { return q >= 4 && q <= 7; }

// ---- output -------------------------------------------------------------------

// A number's text (blanks before it, a sign, digits with at most one point,
// an exponent) as its digits x 10^power, shifted down by shift places;
// reading stops at the first character that does not belong.
struct DecimalText {
    bool negative = false;
    std::string digits;  // as written, leading zeros included
    int64_t power = 0;
};
DecimalText scanDecimal(std::string_view t, int shift);

// The text of a number field in the unit of its column: the decimal point of
// the field's own text moved `shift` places to the left (rainfall 1, drain 2),
// so " 1.1" tenths give 0.11 exactly. Plain decimals (no exponent, no leading
// zeros, no trailing zeros after the point, "0" for zero of either sign) while
// the first digit stands between 10^-7 and 10^14; beyond that d.ddde±N with
// every digit of the field. `t` must be a number by the number rule.
std::string exactDecimal(std::string_view t, int shift);

// One CSV cell holding text of the record (RFC 4180 quoting). Text that a
// spreadsheet would take for a formula (starting with =, +, -, @, a tab or a
// carriage return, and not a plain number) gets a leading '. Control bytes
// (0x00-0x1F, 0x7F-0x9F) are written as \xNN and a backslash as \\; other
// bytes above 127 are taken as ISO 8859-1 and written as UTF-8.
std::string textCell(std::string_view raw);
// A CSV cell quoted where RFC 4180 needs it (a comma or a quote in it; with
// `list`, that separator or a quote).
std::string quoteCell(const std::string& s, char list = ',');
// textCell for cells separated by `list`.
std::string textCell(std::string_view raw, char list);
// The one rule for text that goes into a file of another format (JSON,
// XML, netCDF): a file name or a value the user gave, or (keepUtf8 false)
// the record's own bytes. `s` is taken as it is when `keepUtf8` and it is
// valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF),
// else each byte as ISO 8859-1, as the record's bytes are. `each(c, utf8,
// control)` gets every character in order with its UTF-8 bytes; `control` is
// true for what no format may hold as it is or a tool would take for a line
// end: C0, DEL and C1 (U+0000..U+001F, U+007F..U+009F), the line and
// paragraph separators (U+2028, U+2029) and U+FFFE, U+FFFF (not XML
// characters). The caller writes a control character in its format's own
// escape.
bool validUtf8(std::string_view s);
template <class Each>
void eachCharacter(std::string_view s, bool keepUtf8, Each&& each) {
    const bool utf8 = keepUtf8 && validUtf8(s);
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!utf8 || c < 0x80) {
            char b[2];
            size_t n = 1;
            if (c < 0x80) {
                b[0] = static_cast<char>(c);
            } else {
                b[0] = static_cast<char>(0xC0 | (c >> 6));
                b[1] = static_cast<char>(0x80 | (c & 0x3F));
                n = 2;
            }
            each(static_cast<uint32_t>(c), std::string_view(b, n), c < 0x20 || (c >= 0x7F && c <= 0x9F));
            ++i;
            continue;
        }
        const size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t v = c & (n == 2 ? 0x1Fu : n == 3 ? 0x0Fu : 0x07u);
        for (size_t k = 1; k < n; ++k) v = v << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        each(v, s.substr(i, n), v <= 0x9F || v == 0x2028 || v == 0x2029 || v == 0xFFFE || v == 0xFFFF);
        i += n;
    }
}
// A JSON string of `s` by that rule: quotes and backslashes escaped, control
// characters as \u00XX (\u2028 ...), so that no tool splits a line inside it.
std::string jsonString(std::string_view s, bool keepUtf8 = false);
// Text from outside by that rule, as UTF-8 for XML and netCDF: valid UTF-8
// kept, other bytes as ISO 8859-1, each control character as \xNN (\uNNNN
// above U+00FF); nothing else escaped (a Windows path keeps its backslashes).
std::string utf8Text(std::string_view s);

// The shortest text that reads back as `v` ("2.5", "0", "-12").
std::string shortest(double v);

// ---- how the file's bytes lie (data_repair.cpp) -----------------------------------

struct Layout {
    long long size = 0, records = 0;  // bytes, whole 96-byte records
    long long lf = 0, crlf = 0;       // line ends, and those after a CR
    long long cr = 0;                 // CRs with no LF after them
    bool crEnded = false;             // lines end in CR (as on an old Mac): more lone CRs than LFs
    long long lines = 0, exact = 0, shorter = 0, longer = 0, longest = 0;  // lengths without CR
    bool unterminated = false;                                             // the last line has no line end
    long long datesAtHome = 0, datesShifted = 0;  // records with a date at 6, at the likeliest other place
    int shiftedTo = 0;
    // The line ends: LFs, and with crEnded the lone CRs too.
    long long ends() const;
    // About one line end a record or more: a transfer in text mode.
    bool lineEnded() const;
    // Nine in ten records hold a date at one other place, fewer than one in ten at 6.
    bool shifted() const;
    // What the file looks like, with the evidence ("" when neither), what
    // that does to the records, and what to do about it.
    std::string evidence() const;
    std::string consequence() const;
    // `out`: the name to suggest for a repaired copy.
    std::string fix(const std::string& name, const std::string& out = "NEW") const;
    // All three in one line, "; " between them; "" when neither.
    std::string verdict(const std::string& name) const;
};
bool scanLayout(const std::string& name, Layout& layout, std::string& why);
// The same for a file open already, on its first `limit` bytes (all when
// negative): a layout shows in any part of a file.
bool scanLayout(platform::RecordFile& f, const std::string& name, int64_t limit, Layout& layout, std::string& why);
// "7,519".
std::string thousands(long long n);

// What is wrong with an observation file as a whole, for a front end to say
// before its first screen, by check's rules: its layout (line-ended,
// shifted), the bytes after its last whole record, and the records whose
// date is not a day or not in its place (DateOrder). Only the first `limit`
// bytes are looked at (all when negative): any real record is shorter.
struct Damage {
    Layout layout;
    long long records = 0;                 // whole records looked at
    size_t tail = 0;                       // bytes after the last whole record of the file
    long long undated = 0, misplaced = 0;  // records whose date is not a day, or not in its place
    long long first = -1;                  // the first of those, -1 for none
    char firstDate[8] = {};                // its date field
    long firstWant = 0;                    // the day that would be in its place (when misplaced)
    bool laidOut() const { return layout.evidence().empty(); }
    bool any() const { return !laidOut() || tail > 0 || undated > 0 || misplaced > 0; }
};
bool scanDamage(platform::RecordFile& f, const std::string& name, int64_t limit, Damage& d, std::string& why);

// ---- subcommands ------------------------------------------------------------------

// Each writes as it reads and stops when `out` fails or a read fails (see
// f.error()).
struct CsvOptions;
struct ExportFacts;
struct SpreadFacts;
// Writes the CSV; `facts` and `spread` gather what the sidecar and stderr tell of it.
void writeCsv(ObsReader& f, platform::OutFile& out, const CsvOptions& o, ExportFacts& facts, SpreadFacts& spread);
// The same into `sink` (data_export.h): the CSV's one writer.
void writeCsv(ObsReader& f, const std::function<bool(std::string_view)>& sink, const CsvOptions& o, ExportFacts& facts,
              SpreadFacts& spread);
// Writes 96-byte records from a line-ended file (or the file as it is when it
// needs nothing), the changes to `report` as it goes (at most maxLines lines
// of them) and the totals into `totals`, to be said once `out` is in place;
// 2 with `why` when it cannot tell the records or there is none to write.
int runRepair(const std::string& name, const Layout& layout, platform::OutFile& out, long maxLines, std::FILE* report,
              std::string& totals, std::string& why);

}  // namespace tvdata
