// Fuzz target: torvelin-data's readers on arbitrary bytes. The first byte
// picks the command and its options, the rest is the observation file:
//   bits 0-2  check text, check json, check csv, repair, csv wide, csv long,
//             summary, check text with --max 1
//   bit 3     --crlf for csv; --max 2 for repair; --by month for summary
//   bit 4     --dammed spread for csv
//   bits 4-6  summary: the format (text, csv, json) and the hydrological year
// What each must hold whatever the file: check ends with 0, 1 or 2, its JSON
// Lines are one object a line, with no control character and no C1 or line
// separator character that would split a line in other tools; its CSV and the
// export's CSV hold one line a row and no control byte; repair writes whole
// 96-byte records or nothing; csv writes a header and one row a record.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/data_commands.h"
#include "export/data_export.h"
#include "fuzz_files.h"
#include "export/data_summary.h"

namespace {

using fuzzfiles::readFile;
using fuzzfiles::writeFile;

std::FILE* NOWHERE = nullptr;

// No byte below 0x20 but the line ends, no DEL, and no C1 control
// (U+0080..U+009F) or U+2028/U+2029 in the UTF-8 text.
void plainText(const std::string& s, bool crlf) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\n') continue;
        if (c == '\r' && crlf && i + 1 < s.size() && s[i + 1] == '\n') continue;
        if (c < 0x20 || c == 0x7F) __builtin_trap();
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9F) __builtin_trap();
        if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9))
            __builtin_trap();
    }
}

long lines(const std::string& s) {
    long n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder of its own for the file and the output.
    fuzzfiles::enterOwnFolder("torvelin-fuzz-data");
    NOWHERE = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int what = data[0] & 7;
    const bool option = data[0] & 8;
    writeFile("in.VSs", data + 1, size - 1);
    tvdata::ObsReader f;
    std::string why;
    if (!f.open("in.VSs", why)) __builtin_trap();
    platform::OutFile out;
    if (!out.open("out", platform::OutFile::Mode::Given, why)) __builtin_trap();
    const long records = static_cast<long>((size - 1) / UNTLYSI0::RECLEN);

    if (what <= 2 || what == 7) {
        tvdata::Layout layout;
        if (!tvdata::scanLayout(f.name(), layout, why)) __builtin_trap();
        const int format = what == 7 ? 0 : what;
        std::FILE* keep = stderr;
        stderr = NOWHERE;  // the CSV format's counts
        const int status = tvdata::runCheck(f, what == 7 ? 1 : LONG_MAX, out, format, layout);
        stderr = keep;
        if (status < 0 || status > 1) __builtin_trap();  // the file is there and whole: 0 or 1
        if (!out.commit(why)) __builtin_trap();
        const std::string text = readFile("out");
        plainText(text, false);
        if (format == 1) {
            // JSON Lines: one object a line.
            size_t start = 0;
            while (start < text.size()) {
                const size_t end = text.find('\n', start);
                if (end == std::string::npos || text[start] != '{' || text[end - 1] != '}') __builtin_trap();
                start = end + 1;
            }
        }
        return 0;
    }
    if (what == 3) {
        tvdata::Layout layout;
        if (!tvdata::scanLayout(f.name(), layout, why)) __builtin_trap();
        std::string totals;
        const int status = tvdata::runRepair(f.name(), layout, out, option ? 2 : 20, NOWHERE, totals, why);
        if (status != 0) {
            if (status != 2 || why.empty()) __builtin_trap();
            out.abort();
            return 0;
        }
        if (totals.empty() || !out.commit(why)) __builtin_trap();
        const std::string repaired = readFile("out");
        // Whole records, and at least one: a file of none is refused.
        if (repaired.empty() || repaired.size() % UNTLYSI0::RECLEN != 0) __builtin_trap();
        // What repair writes needs no repair.
        writeFile("in.VSs", reinterpret_cast<const uint8_t*>(repaired.data()), repaired.size());
        tvdata::Layout again;
        if (!tvdata::scanLayout("in.VSs", again, why)) __builtin_trap();
        if (!repaired.empty() && !again.lineEnded() && again.records * UNTLYSI0::RECLEN != again.size) __builtin_trap();
        return 0;
    }
    if (what == 4 || what == 5) {
        tvdata::CsvOptions o;
        o.longFormat = what == 5;
        o.crlf = option;
        o.spread = data[0] & 16;
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        tvdata::writeCsv(f, out, o, facts, spread);
        if (!f.error().empty() || !out.commit(why)) __builtin_trap();
        if (facts.records != records) __builtin_trap();
        const std::string text = readFile("out");
        plainText(text, o.crlf);
        if (!o.longFormat && lines(text) != records + 1) __builtin_trap();
        if (o.longFormat && lines(text) < 1) __builtin_trap();
        const std::string report = tvdata::exportReport("csv", facts, f.name());
        if (facts.faults() > 0 && report.empty()) __builtin_trap();
        const std::string meta = tvdata::csvSidecar(o, facts, {f.name(), "0", f.size()}, "out");
        plainText(meta, false);
        return 0;
    }
    tvdata::SummaryOptions so;
    so.format = (data[0] >> 4) % 3;
    so.byMonth = data[0] & 8;
    so.startMonth = data[0] & 64 ? 4 : 1;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    const std::string text = tvdata::makeSummary(f, so, facts, spread);
    if (!f.error().empty() || facts.records != records) __builtin_trap();
    plainText(text, false);
    out.abort();
    return 0;
}
