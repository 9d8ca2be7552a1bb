// What the page takes from the program besides its frames: where the program
// stands (for the description that follows each frame, the table, the names
// of saved pictures) and the days of the observation file as torvelin-data
// csv writes them (for the table and Copy), so that the page and the tool
// agree cell for cell.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "data/data_export.h"
#include "data/data_spread.h"
#include "frontends/route/route.h"
#include "common/outfile.h"
#include "platform/frontend.h"

namespace {

// The place's name, "none" for none.
const char* placeName(platform::Place p) {
    const char* name = route::placeName(p);
    return *name ? name : "none";
}

}  // namespace

extern "C" {

// Where the program stands, as JSON (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* web_standing() {
    static std::string json;
    const platform::Standing& s = platform::standing();
    std::string date;
    for (char c : s.date)
        if (c >= '0' && c <= '9') date += c;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"place\":\"%s\",\"language\":%d,\"cell\":%d,\"menuEntry\":%d,\"view\":%d,\"record\":%ld,"
                  "\"dated\":%s,\"date\":\"%s\",\"records\":%ld,\"lastStart\":%ld,\"waits\":%llu}",
                  placeName(s.place), s.language, s.cell, s.menuEntry, s.view, static_cast<long>(s.record),
                  s.dated && date.size() == 8 ? "true" : "false", s.dated && date.size() == 8 ? date.c_str() : "",
                  static_cast<long>(s.records), static_cast<long>(s.lastStart),
                  static_cast<unsigned long long>(s.waits));
    json = buf;
    return json.c_str();
}

// Writes the CSV of the observation file `in` (wide, LF) to `out`, as
// torvelin-data csv does; 0 when written, else the reason is on stderr.
EMSCRIPTEN_KEEPALIVE int web_csv(const char* in, const char* out) {
    tvdata::ObsReader f;
    std::string why;
    if (!f.open(in, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    platform::OutFile o;
    if (!o.open(out, platform::OutFile::Mode::Fresh, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    tvdata::writeCsv(f, o, tvdata::CsvOptions{}, facts, spread);
    if (!f.error().empty()) {
        std::fprintf(stderr, "%s\n", f.error().c_str());
        o.abort();
        return 1;
    }
    if (!o.commit(why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}

}  // extern "C"
