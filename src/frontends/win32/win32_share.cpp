/*
 * Turns the screen the Win32 window shows into things it can hand out: the range of records on
 * that screen, those records as tab-separated text, and a PNG file name for the screen and its
 * day. daysText first asks shownDays for the range. It then exports the whole observation file as
 * CSV into the scratch file, reads that file back and deletes it. Finally it keeps the header plus
 * the rows whose first cell falls in the range, and splits each kept row with cells. pictureName
 * works only from the Standing fields.
 */
#include "win32_share.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "data/data_export.h"
#include "data/data_spread.h"
#include "frontends/route/route.h"
#include "common/outfile.h"

namespace win32fe {

namespace {

// The place's name, "torvelin" for none.
const char* placeName(platform::Place p) {
    const char* name = route::placeName(p);
    // route::placeName can give an empty name, and such places get the fallback name instead.
    return *name ? name : "torvelin";
}

// One CSV line's cells, quotes undone.
std::vector<std::string> cells(std::string_view line) {
    // Cells are read left to right; a cell starting with a quote is read up to the closing quote,
    // with each doubled quote kept as one. For example, "a,""b""",c gives the cells a,"b" and c.
    std::vector<std::string> out;
    size_t i = 0;
    for (;;) {
        std::string cell;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"') {
                    cell += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        while (i < line.size() && line[i] != ',') cell += line[i++];
        out.push_back(cell);
        // The end of the line ends the list, so an empty line gives one empty cell and a trailing
        // comma gives a final empty cell.
        if (i >= line.size()) break;
        ++i;
    }
    return out;
}

}  // namespace

bool shownDays(const platform::Standing& s, long& first, long& last) {
    // An empty file has no days on any screen.
    if (s.records <= 0) return false;
    long days = 0;
    switch (s.place) {
    case platform::Place::Listing:
        first = s.record;
        // The listing shows up to 24 records from the current one; with record 100 of 110 records
        // that is 100..109.
        last = std::min<long>(s.record + 23L, s.records - 1L);
        return true;
    case platform::Place::Operation: days = 96; break;
    case platform::Place::Balance:
    case platform::Place::Piezometers:
    case platform::Place::Wells: days = 93; break;
    default: return false;
    }
    // A chart starts 40 days before the current record and stops at the end of the file.
    first = std::max<long>(0, s.record - 40L);
    // For example, record 100 on the operation chart gives first 60 and last 155, or the file's
    // last record if that comes sooner.
    last = std::min<long>(s.record - 40L + days - 1, s.records - 1L);
    return true;
}

std::string daysText(const platform::Standing& s, const std::string& path, const std::string& scratch,
                     std::string& why) {
    long first = 0, last = -1;
    if (!shownDays(s, first, last)) {
        why = "no days on this screen: choose the listing or a chart";
        return {};
    }
    tvdata::ObsReader f;
    if (!f.open(path, why)) return {};
    {
        platform::OutFile out;
        if (!out.open(scratch, platform::OutFile::Mode::Fresh, why)) return {};
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        tvdata::writeCsv(f, out, tvdata::CsvOptions{}, facts, spread);
        // The reader's error is checked after the export, since writeCsv reports failures through
        // the reader.
        if (!f.error().empty()) {
            why = f.error();
            return {};
        }
        if (!out.commit(why)) return {};
    }
    std::string csv;
    const int n = MultiByteToWideChar(CP_UTF8, 0, scratch.c_str(), -1, nullptr, 0);
    // The length n from the first call counts the terminator; max(n, 1) keeps the buffer non-empty
    // when the conversion fails.
    std::wstring wide(static_cast<size_t>(std::max(n, 1)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, scratch.c_str(), -1, wide.data(), n);
    // If the scratch file cannot be opened, csv stays empty and the text ends up empty with a
    // reason.
    if (std::FILE* in = _wfopen(wide.c_str(), L"rb")) {
        char buf[65536];
        for (size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;) csv.append(buf, got);
        std::fclose(in);
    }
    // The scratch file is removed whether or not it could be read.
    DeleteFileW(wide.c_str());
    std::string text;
    size_t at = 0;
    bool header = true;
    while (at < csv.size()) {
        size_t end = csv.find('\n', at);
        if (end == std::string::npos) end = csv.size();
        const std::string_view line(csv.data() + at, end - at);
        at = end + 1;
        if (!header) {
            // A row's first cell is read as its record number; for example, "57,..." is kept only
            // when 57 lies between first and last.
            const long record = std::strtol(std::string(line.substr(0, line.find(','))).c_str(), nullptr, 10);
            if (record < first || record > last) continue;
        }
        // Only the first line counts as the header, and it is always kept.
        header = false;
        const std::vector<std::string> c = cells(line);
        for (size_t k = 0; k < c.size(); ++k) text += (k ? "\t" : "") + c[k];
        text += "\r\n";
    }
    // Any CSV that was read keeps its header line, so empty text means nothing was read.
    if (text.empty()) why = "the observation file could not be read";
    return text;
}

std::string pictureName(const platform::Standing& s) {
    const std::string screen = placeName(s.place);
    if (s.place == platform::Place::Language || s.place == platform::Place::Menu ||
        s.place == platform::Place::None)
        return screen + ".png";
    // The -v2- mark is used only for view 2 of the listing, operation and balance screens.
    const bool v2 = s.view == 2 && (s.place == platform::Place::Listing || s.place == platform::Place::Operation ||
                                    s.place == platform::Place::Balance);
    std::string date;
    // The date is used only when the screen is dated and every character of s.date is a digit.
    // Those characters are split 4-2-2, so "19500301" becomes 1950-03-01.
    bool digits = s.dated;
    for (char c : s.date) digits = digits && c >= '0' && c <= '9';
    if (digits)
        date = std::string(s.date, 4) + "-" + std::string(s.date + 4, 2) + "-" + std::string(s.date + 6, 2);
    else
        date = "record-" + std::to_string(s.record);
    return screen + (v2 ? "-v2-" : "-") + date + ".png";
}

}  // namespace win32fe
