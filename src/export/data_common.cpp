/*
 * Implements the data tool's shared helpers: calendar wrappers over calendar.h, a block-buffered
 * reader of observation records, the table of reported series, and the number and text formatting
 * used by CSV, JSON and other outputs. ObsReader::open checks the file and resets the read state.
 * next then hands out records from a block that fill reloads with up to 1024 records, and
 * afterwards with the tail bytes once, passing every byte to the hash when one is set.
 * exactDecimal builds on scanDecimal, textCell on quoteCell, and jsonString and utf8Text on the
 * header's eachCharacter.
 */
#include "data_common.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "calendar.h"
#include "sha256.h"

namespace tvdata {

using namespace UNTLYSI0;

long dayNumber(int y, int m, int d) { return calendar::dayNumber(y, m, d); }

Date civil(long z) {
    Date r;
    calendar::civil(z, r.y, r.m, r.d);
    return r;
}

const char* weekdayCode(long z) {
    // 1970-01-01 was a Thursday.
    static const char* const CODES[7] = {"DO", "VR", "ZA", "ZO", "MA", "DI", "WO"};
    // The double modulo keeps negative day numbers in range: z=4 gives index 4, "MA"; z=-1 gives
    // ((-1)+7)%7 = 6, "WO".
    return CODES[((z % 7) + 7) % 7];
}

bool parseDate(std::string_view t, Date& out) {
    long z;
    // Only an 8-character field reaches calendar::fieldDay; on false `out` is left unchanged.
    if (t.size() != 8 || !calendar::fieldDay(t.data(), z)) return false;
    out = civil(z);
    return true;
}

std::string iso(const Date& d) { return calendar::iso(dayNumber(d.y, d.m, d.d)); }

bool ObsReader::open(const std::string& name, std::string& why) {
    name_ = name;
    error_.clear();
    std::string reason;
    if (!file_.open(name, reason)) {
        // A folder opens but cannot be read as a file.
        platform::FileInfo info;
        std::string ignored;
        // lookUp's own failure text is dropped; it only decides between "cannot read" for a folder
        // and "cannot open" for anything else.
        const bool folder = platform::lookUp(name, info, ignored) && info.kind == platform::FileKind::Folder;
        why = (folder ? "cannot read " : "cannot open ") + name + ": " + reason;
        return false;
    }
    if (!file_.regular()) {
        why = "cannot read " + name + ": not a regular file (a device, a pipe or a socket)";
        file_.close();
        return false;
    }
    if (file_.beyond()) {
        why = "cannot read " + name + ": it holds more than " + thousands(platform::RecordFile::MOST) +
              " records, more than the viewer counts";
        file_.close();
        return false;
    }
    // Every counter is reset here, so a reader can be opened again, but the hash set by hashInto
    // is kept.
    size_ = file_.size();
    next_ = 0;
    have_ = pos_ = 0;
    records_ = 0;
    tail_ = 0;
    // The block holds 1024 whole records; fill relies on its size being a multiple of RECLEN.
    block_.resize(1024 * static_cast<size_t>(UNTLYSI0::RECLEN));
    return true;
}

// Reads the next block of whole records, or after the last of them the
// bytes after it (the tail); have_ is 0 when nothing is left.
bool ObsReader::fill() {
    have_ = pos_ = 0;
    // After the tail has been read, next_ is records()+1, so `left` is negative and neither branch
    // runs: have_ stays 0, which next takes as the end.
    const int32_t left = file_.records() - next_;
    if (left > 0) {
        const int32_t count = std::min<int32_t>(left, static_cast<int32_t>(block_.size() / UNTLYSI0::RECLEN));
        int32_t got = 0;
        // On failure, error_ holds the reason and have_ stays 0, so next stops at once and does
        // not read again.
        if (!file_.read(next_, count, block_.data(), got, error_)) return false;
        have_ = static_cast<size_t>(count) * UNTLYSI0::RECLEN;
        next_ += count;
    } else if (next_ == file_.records() && file_.tail() > 0) {
        if (!file_.readTail(block_.data(), error_)) return false;
        have_ = file_.tail();
        ++next_;  // the tail is read once
    }
    // The hash sees exactly the bytes handed out, tail included, in file order; an empty fill adds
    // nothing.
    if (hash_) hash_->add(block_.data(), have_);
    return true;
}

bool ObsReader::next(std::string_view& rec) {
    const size_t len = UNTLYSI0::RECLEN;
    // pos_ never passes have_, because it only grows by whole records, so this unsigned difference
    // cannot wrap.
    if (have_ - pos_ < len) {
        if (have_ - pos_ > 0) {  // the tail
            tail_ = have_ - pos_;
            return false;
        }
        // Once a read has failed, no further read is tried and next returns false from then on.
        if (!error_.empty() || !fill()) return false;
        // After a fill, fewer than RECLEN bytes means the end: 0 bytes, or the tail, whose length
        // tail() then reports.
        if (have_ < len) {
            tail_ = have_;
            return false;
        }
    }
    // The view points into block_ and is valid only until the next call refills it.
    rec = std::string_view(block_.data() + pos_, len);
    pos_ += len;
    ++records_;
    return true;
}

const std::vector<Series>& allSeries() {
    // The table is built once, on the first call; later calls return the same vector.
    static const std::vector<Series> S = [] {
        std::vector<Series> v;
        v.push_back({"Rzel", "rainfall", Kind::Rain, POSRZEL, POSRVLAG, 0, 400});
        static const char* const NN[4] = {"NN1", "NN2", "NN3", "NN4"};
        static const char* const NNW[4] = {"drain of tank 1", "drain of tank 2", "drain of tank 3", "drain of tank 4"};
        // A flag sits right after its 4-character number, and the same holds for every series
        // below except rainfall.
        for (int k = 1; k <= 4; ++k) v.push_back({NN[k - 1], NNW[k - 1], Kind::Drain, POSNN(k), POSNN(k) + 4, 0, 4000});
        // A tank piezometer of 122 stands on the 0 line of the water-balance
        // chart's right-hand scale, 150 at its top; up to 175 a mark is lifted
        // into the rain band and still stands within the chart.
        static const char* const PB[4] = {"Pb1", "Pb2", "Pb3", "Pb4"};
        static const char* const PBW[4] = {"piezometer in tank 1", "piezometer in tank 2", "piezometer in tank 3",
                                           "piezometer in tank 4"};
        for (int k = 1; k <= 4; ++k)
            v.push_back({PB[k - 1], PBW[k - 1], Kind::TankPb, POSPB(k), POSPB(k) + 4, 122, 175});
        // The piezometer chart's level scale runs from NAP up to +375, the
        // level on its drain line.
        static const char* const PU[3] = {"PbA", "PbB", "PbC"};
        static const char* const PUW[3] = {"piezometer A", "piezometer B", "piezometer C"};
        for (int k = 1; k <= 3; ++k)
            v.push_back({PU[k - 1], PUW[k - 1], Kind::OuterPb, POSPBUIT(k), POSPBUIT(k) + 4, 0, 375});
        // The dune wells chart's scale runs from +400 up to +818 on its drain line.
        v.push_back({"W116", "dune well W116", Kind::Well, POSW116, POSW116 + 4, 400, 818});
        v.push_back({"W194", "dune well W194", Kind::Well, POSW194, POSW194 + 4, 400, 818});
        return v;
    }();
    return S;
}

bool taken(std::string_view rec, const Series& s) {
    switch (s.kind) {
    case Kind::Rain: return true;
    case Kind::Drain: return at(rec, s.flag) != '9';
    // For PbA its own flag is already at POSPBDAG, so the second test adds only to PbB and PbC.
    case Kind::OuterPb: return at(rec, s.flag) == '9' || at(rec, POSPBDAG) == '9';
    default: return at(rec, s.flag) == '9';
    }
}

DecimalText scanDecimal(std::string_view t, int shift) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    DecimalText d;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) d.negative = t[i++] == '-';
    // The value is digits x 10^power: " 1.1" with shift 1 gives digits "11" and power -1-1 = -2,
    // which is 0.11.
    d.power = -shift;
    bool point = false;
    for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || (t[i] == '.' && !point)); ++i) {
        if (t[i] == '.') {
            point = true;
        } else {
            d.digits += t[i];
            if (point) --d.power;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
        int64_t e = 0;
        // Exponent digits stop counting once the value passes 10^9, so a long exponent cannot
        // overflow.
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) e = e < 1'000'000'000 ? e * 10 + (t[i] - '0') : e;
        d.power += minus ? -e : e;
    }
    return d;
}

std::string exactDecimal(std::string_view t, int shift) {
    DecimalText d = scanDecimal(t, shift);
    std::string& digits = d.digits;
    int64_t& power = d.power;
    const bool negative = d.negative;
    const size_t first = digits.find_first_not_of('0');
    // Zero, or text with no digits at all, gives "0" with any sign dropped.
    if (first == std::string::npos) return "0";
    digits.erase(0, first);
    // The loop ends because the string's first character is non-zero; each trailing zero removed
    // raises the power by one.
    while (digits.back() == '0') {
        digits.pop_back();
        ++power;
    }
    const int64_t n = static_cast<int64_t>(digits.size());
    const int64_t top = n - 1 + power;  // the power of ten of the first digit
    std::string r = negative ? "-" : "";
    // Example: "1200" (shift 0) gives digits "12", power 2, top 3, so "1200"; "123" with power -1
    // gives top 1, so "12.3"; "11" with power -2 gives top -1, so "0.11".
    if (top < -7 || top > 14) {
        r += digits[0];
        if (n > 1) r += "." + digits.substr(1);
        return r + "e" + std::to_string(top);
    }
    if (power >= 0) return r + digits + std::string(static_cast<size_t>(power), '0');
    if (top >= 0) {
        const size_t whole = static_cast<size_t>(top + 1);
        return r + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return r + "0." + std::string(static_cast<size_t>(-top - 1), '0') + digits;
}

std::string textCell(std::string_view raw) { return textCell(raw, ','); }

std::string textCell(std::string_view raw, char list) {
    // A plain number stays a number: -12 is not a formula.
    const bool number = !raw.empty() && raw[0] != ' ' && raw[0] != '\t' && UNTLYSI0::ISGETAL(raw);
    const bool formula = !raw.empty() && !number && std::string_view("=+-@\t\r").find(raw[0]) != std::string_view::npos;
    std::string s = formula ? "'" : "";
    for (unsigned char c : raw) {
        // Each control byte becomes four characters: byte 0x0A is written as \x0A.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            static const char HEX[] = "0123456789ABCDEF";
            s += "\\x";
            s += HEX[c >> 4];
            s += HEX[c & 15];
        } else if (c == '\\') {
            s += "\\\\";
        } else if (c < 0x80) {
            s += static_cast<char>(c);
        } else {
            // A byte is read as ISO 8859-1 and becomes two UTF-8 bytes: 0xE9 becomes C3 A9.
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return quoteCell(s, list);
}

std::string quoteCell(const std::string& s, char list) {
    // Only a cell with the separator or a quote is quoted, its quotes doubled: a"b becomes "a""b".
    if (s.find(list) == std::string::npos && s.find('"') == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A length of 0 rejects stray continuation bytes (0x80..0xBF), the overlong leads 0xC0 and
        // 0xC1, and leads from 0xF5 up.
        const size_t n = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : (c >> 4) == 14         ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        const unsigned char d = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
        // Overlong forms, surrogates (U+D800..U+DFFF), beyond U+10FFFF.
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
            return false;
        i += n;
    }
    return true;
}

std::string jsonString(std::string_view s, bool keepUtf8) {
    std::string r = "\"";
    eachCharacter(s, keepUtf8, [&](uint32_t c, std::string_view utf8, bool control) {
        if (control) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", static_cast<unsigned>(c));
            r += b;
        } else if (c == '"' || c == '\\') {
            r += '\\';
            r += static_cast<char>(c);
        } else {
            r += utf8;
        }
    });
    return r + "\"";
}

std::string utf8Text(std::string_view s) {
    std::string r;
    eachCharacter(s, true, [&](uint32_t c, std::string_view utf8, bool control) {
        if (!control) {
            r += utf8;
            return;
        }
        char b[12];
        std::snprintf(b, sizeof b, c <= 0xFF ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
        r += b;
    });
    return r;
}

// The browser build (which shares the CSV export with the page) uses none of
// this, and its C++ library has no to_chars for doubles.
#ifndef __EMSCRIPTEN__
std::string shortest(double v) {
    // to_chars would write "-0" for negative zero, so both zeros are caught here.
    if (v == 0) return "0";  // also for -0
    char b[64];
    // Called with no format, to_chars gives the shortest text that reads back as the same double,
    // and it fits easily in 64 bytes.
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}
#endif

}  // namespace tvdata
