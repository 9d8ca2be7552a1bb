// torvelin-data repair, and how an observation file's bytes lie: a file
// saved with line ends (a transfer in text mode) or with every record shifted
// is told as such in one line, before any record is read as one.
#include <algorithm>
#include <cstdio>
#include <string>

#include "calendar.h"
#include "data_common.h"
#include "platform/printable.h"

namespace tvdata {

using UNTLYSI0::RECLEN;

namespace {

constexpr size_t LONGEST = 4096;  // a line longer than this is no record

// Reads a regular file in blocks, handing each: its whole records through
// the file layer's reader of records, then the bytes after them. `limit`,
// when not negative, stops it after the whole records within that many bytes.
template <class Block>
bool readBlocks(platform::RecordFile& f, const std::string& name, int64_t limit, std::string& why, Block&& block) {
    if (!f.regular()) return why = "cannot read " + name + ": not a regular file (a device, a pipe or a socket)", false;
    int32_t records = f.records();
    const bool whole = limit < 0 || limit >= f.size();
    if (!whole && limit / RECLEN < records) records = static_cast<int32_t>(limit / RECLEN);
    constexpr int32_t BLOCK = 1024;
    std::vector<char> buf(static_cast<size_t>(RECLEN) * BLOCK);
    for (int32_t first = 0; first < records;) {
        const int32_t count = std::min(BLOCK, records - first);
        int32_t got = 0;
        if (!f.read(first, count, buf.data(), got, why)) return false;
        block(std::string_view(buf.data(), static_cast<size_t>(count) * RECLEN));
        first += count;
    }
    if (whole && f.tail() > 0) {
        if (!f.readTail(buf.data(), why)) return false;
        block(std::string_view(buf.data(), f.tail()));
    }
    return true;
}

// The same for the file of that name, opened for it.
template <class Block>
bool readBlocks(const std::string& name, std::string& why, Block&& block) {
    platform::RecordFile f;
    if (!f.open(name, why)) return why = "cannot open " + name + ": " + why, false;
    return readBlocks(f, name, -1, why, block);
}

}  // namespace

std::string thousands(long long n) {
    std::string d = std::to_string(n < 0 ? -n : n), r;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) r += ',';
        r += d[i];
    }
    return (n < 0 ? "-" : "") + r;
}

bool scanLayout(const std::string& name, Layout& L, std::string& why) {
    platform::RecordFile f;
    if (!f.open(name, why)) return why = "cannot open " + name + ": " + why, false;
    return scanLayout(f, name, -1, L, why);
}

bool scanLayout(platform::RecordFile& f, const std::string& name, int64_t limit, Layout& L, std::string& why) {
    L = Layout{};
    // The lines counted two ways at once: ended by LF (a CR before it is no
    // character), and ended by CR, CRLF or LF alike (a file saved on an old
    // Mac). Which holds, the line ends the file has most of tell.
    struct Lines {
        long long lines = 0, exact = 0, shorter = 0, longer = 0, longest = 0, length = 0;
        bool unterminated = false;
        void end() {
            ++lines;
            if (length == RECLEN) ++exact;
            else if (length < RECLEN) ++shorter;
            else ++longer;
            longest = std::max(longest, length);
            length = 0;
        }
    } byLf, byAny;
    bool cr = false;
    const bool ok = readBlocks(f, name, limit, why, [&](std::string_view b) {
        for (char c : b) {
            L.size++;
            if (c == '\n') {
                ++L.lf;
                if (cr) ++L.crlf;
                byLf.end();
                if (!cr) byAny.end();  // a CRLF ended it at its CR
                cr = false;
                continue;
            }
            if (cr) {
                ++byLf.length;  // a CR not before LF counts as a character
                ++L.cr;
            }
            cr = c == '\r';
            if (cr) {
                byAny.end();
            } else {
                ++byLf.length;
                ++byAny.length;
            }
        }
    });
    if (!ok) return false;
    if (cr) {
        ++byLf.length;
        ++L.cr;
    }
    for (Lines* x : {&byLf, &byAny})
        if (x->length > 0) {
            x->end();
            x->unterminated = true;
        }
    L.crEnded = L.cr > L.lf;
    const Lines& lines = L.crEnded ? byAny : byLf;
    L.lines = lines.lines;
    L.exact = lines.exact;
    L.shorter = lines.shorter;
    L.longer = lines.longer;
    L.longest = lines.longest;
    L.unterminated = lines.unterminated;
    // A date a record holds at a constant place other than its own: read the
    // file again as 96-byte records and count where a date stands.
    const long long records = L.size / RECLEN;
    L.records = records;
    if (L.lineEnded() || records == 0) return true;
    std::vector<long long> at(RECLEN - 7 + 1, 0);
    const bool ok2 = readBlocks(f, name, limit, why, [&](std::string_view b) {
        // Whole records, then the tail, which holds no whole record.
        for (size_t p = 0; p + RECLEN <= b.size(); p += RECLEN) {
            const std::string_view r(b.data() + p, RECLEN);
            for (int q = 1; q + 7 <= RECLEN; ++q) {
                Date d;
                if (parseDate(r.substr(static_cast<size_t>(q - 1), 8), d) && d.y >= 1900 && d.y <= 2100)
                    ++at[static_cast<size_t>(q)];
            }
        }
    });
    if (!ok2) return false;
    L.datesAtHome = at[UNTLYSI0::POSDATUM];
    for (int q = 1; q + 7 <= RECLEN; ++q)
        if (q != UNTLYSI0::POSDATUM && at[static_cast<size_t>(q)] > L.datesShifted) {
            L.datesShifted = at[static_cast<size_t>(q)];
            L.shiftedTo = q;
        }
    return true;
}

bool scanDamage(platform::RecordFile& f, const std::string& name, int64_t limit, Damage& d, std::string& why) {
    d = Damage{};
    if (!scanLayout(f, name, limit, d.layout, why)) return false;
    d.tail = f.tail();
    if (!d.laidOut()) return true;
    DateOrder order;
    long i = 0;
    const bool ok = readBlocks(f, name, limit, why, [&](std::string_view b) {
        for (size_t p = 0; p + RECLEN <= b.size(); p += RECLEN, ++i) {
            const char* date = b.data() + p + UNTLYSI0::POSDATUM - 1;
            long z = 0, want = 0;
            const bool dated = calendar::fieldDay(date, z);
            const bool placed = dated && order.place(i, z, want);
            if (placed) continue;
            (dated ? d.misplaced : d.undated)++;
            if (d.first >= 0) continue;
            d.first = i;
            std::copy(date, date + 8, d.firstDate);
            d.firstWant = want;
        }
    });
    d.records = i;
    return ok;
}

long long Layout::ends() const { return crEnded ? lf + cr : lf; }

bool Layout::lineEnded() const { return ends() > 0 && ends() * 2 >= size / (RECLEN + 1); }

bool Layout::shifted() const {
    return !lineEnded() && records > 0 && datesShifted * 10 >= records * 9 && datesAtHome * 10 < records;
}

std::string Layout::evidence() const {
    if (lineEnded()) {
        const std::string kinds = crEnded      ? (lf == 0 ? "CR" : "CR and " + thousands(lf) + " LF")
                                  : crlf == lf ? "CRLF"
                                  : crlf == 0  ? "LF"
                                               : "LF, " + thousands(crlf) + " of them CRLF";
        const long long n = ends();
        std::string s = "the file looks line-ended: " + thousands(n) + " line end" + (n == 1 ? "" : "s") + " (" +
                        kinds + ") in " + thousands(size) + " bytes, and " + thousands(exact) + " of " +
                        thousands(lines) + " lines hold 96 characters";
        if (shorter) s += ", " + thousands(shorter) + " fewer";
        if (longer) s += ", " + thousands(longer) + " more (up to " + thousands(longest) + ")";
        return s;
    }
    if (shifted()) {
        const int by = shiftedTo - UNTLYSI0::POSDATUM;
        return "the records look shifted: " + thousands(datesShifted) + " of " + thousands(records) +
               " records hold a date at position " + std::to_string(shiftedTo) + " instead of 6, as if " +
               std::to_string(by < 0 ? -by : by) + " byte" + (by == 1 || by == -1 ? "" : "s") +
               (by > 0 ? " were added" : " were lost") + " before the first record";
    }
    return "";
}

std::string Layout::consequence() const {
    return lineEnded() ? "records are 96 bytes with no line ends, so every record after the first drifts"
                       : "every field of every record is read from the wrong place";
}

std::string Layout::fix(const std::string& name, const std::string& out) const {
    if (lineEnded()) return "run torvelin-data repair " + name + " -o " + out;
    const int by = shiftedTo - UNTLYSI0::POSDATUM;
    return by > 0 ? "remove the first " + std::to_string(by) + " byte(s) of the file"
                  : "restore the " + std::to_string(-by) + " byte(s) missing at the start of the file";
}

std::string Layout::verdict(const std::string& name) const {
    const std::string e = evidence();
    return e.empty() ? e : e + "; " + consequence() + "; " + fix(name);
}

int runRepair(const std::string& name, const Layout& L, platform::OutFile& out, long maxLines, std::FILE* report,
              std::string& totals, std::string& why) {
    totals.clear();
    if (L.size == 0)
        return why = "cannot repair " + name + ": it is empty, there is no record to write (nothing was written)", 2;
    if (!L.lineEnded()) {
        if (L.shifted())
            return why = "cannot tell where the records of " + name + " start: " + L.verdict(name) +
                         " (repair takes line-ended files only)",
                   2;
        if (L.size % RECLEN != 0)
            return why = "cannot tell how the records of " + name + " lie: it has no line ends and its " +
                         thousands(L.size) + " bytes are not whole 96-byte records (" + thousands(L.size / RECLEN) +
                         " and " + thousands(L.size % RECLEN) + " bytes more); torvelin-data check tells more",
                   2;
    }
    // A file of no records is one the viewer cannot open: it is not written.
    if (L.lineEnded() && L.longest == 0)
        return why = "cannot repair " + name + ": its " + thousands(L.lines) +
                     " line(s) are all empty, there is no "
                     "record to write (nothing was written)",
               2;
    if (L.lineEnded() && L.longest > static_cast<long long>(LONGEST))
        return why = "cannot repair " + name + ": a line holds " + thousands(L.longest) +
                     " characters, no observation record",
               2;
    // Lines longer than a record are cut only where what is cut is blanks:
    // anything else and the tool cannot tell which characters belong.
    long long number = 0, padded = 0, cut = 0, empty = 0, shown = 0;
    long long refusedLine = 0;
    std::string refusedText;
    std::string line;
    bool cr = false;
    auto note = [&](const std::string& what) {
        if (shown++ < maxLines) std::fprintf(report, "  line %s: %s\n", thousands(number).c_str(), what.c_str());
    };
    auto emit = [&] {
        ++number;
        if (line.empty()) {
            ++empty;
            note("empty, left out");
            return;
        }
        if (line.size() < static_cast<size_t>(RECLEN)) {
            ++padded;
            note(std::to_string(line.size()) + " characters, " + std::to_string(RECLEN - line.size()) +
                 " blank(s) added at the end");
            line.resize(RECLEN, ' ');
        } else if (line.size() > static_cast<size_t>(RECLEN)) {
            if (!isBlank(std::string_view(line).substr(RECLEN))) {
                if (!refusedLine) refusedLine = number, refusedText = std::to_string(line.size());
                line.clear();
                return;
            }
            ++cut;
            note(std::to_string(line.size()) + " characters, " + std::to_string(line.size() - RECLEN) +
                 " trailing blank(s) cut");
            line.resize(RECLEN);
        }
        out.write(line);
        line.clear();
    };
    if (!L.lineEnded()) {
        // Whole 96-byte records and no line end: nothing to repair.
        if (!readBlocks(name, why, [&](std::string_view b) { out.write(b); })) return 2;
        totals = "nothing to repair: " + platform::printable(name) + " holds " + thousands(L.records) +
                 " whole records of 96 bytes and no line ends; written as it is\n";
        return 0;
    }
    if (!readBlocks(name, why, [&](std::string_view b) {
            for (char c : b) {
                if (c == '\n') {
                    if (!(cr && L.crEnded)) emit();  // CR line ends: a CRLF ended at its CR
                    cr = false;
                    continue;
                }
                if (cr && !L.crEnded) line += '\r';
                cr = c == '\r';
                if (cr && L.crEnded) emit();
                else if (!cr) line += c;
            }
        }))
        return 2;
    if (cr && !L.crEnded) line += '\r';
    if (!line.empty()) emit();
    if (refusedLine)
        return why = "cannot repair " + name + ": line " + thousands(refusedLine) + " holds " + refusedText +
                     " characters and what stands after position 96 is not blank; cannot tell which characters "
                     "belong to the record (nothing was written)",
               2;
    if (shown > maxLines) std::fprintf(report, "  ... %s more line(s) changed\n", thousands(shown - maxLines).c_str());
    const long long records = number - empty;
    totals = "repaired: " + thousands(number) + " lines into " + thousands(records) + " records of 96 bytes; " +
             thousands(L.ends()) + " line end(s) removed (" + thousands(L.crlf) + " CRLF" +
             (L.crEnded ? ", " + thousands(L.cr) + " CR" : "") + "); " + thousands(padded) +
             " line(s) padded with blanks; " + thousands(cut) + " line(s) cut of trailing blanks; " + thousands(empty) +
             " empty line(s) left out\n";
    return 0;
}

}  // namespace tvdata
