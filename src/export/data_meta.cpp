// The JSON sidecar of a CSV: what every column is, and where the data came from.
#include <cstdio>

#include "export/data_export.h"
#include "export/data_site.h"
#include "version.h"

namespace tvdata {

namespace {

// Text of the tool and file names: valid UTF-8 is kept.
std::string jsonStringU(std::string_view s) { return jsonString(s, true); }

// Builds one JSON object member by member.
class Obj {
public:
    // Also keeps the key and plain text in pairs, which is all that columnDescriptions hands out.
    // Members added by num, boolean or raw appear only in the JSON.
    Obj& str(const char* key, std::string_view v) {
        pairs.emplace_back(key, std::string(v));
        return raw(key, jsonStringU(v));
    }
    Obj& num(const char* key, long long v) { return raw(key, std::to_string(v)); }
    Obj& boolean(const char* key, bool v) { return raw(key, v ? "true" : "false"); }
    // The value must already be JSON text. The first member opens the brace and each later one is
    // preceded by ", ", so done() only has to close it.
    Obj& raw(const char* key, const std::string& json) {
        s_ += (s_.empty() ? "{" : ", ") + jsonStringU(key) + ": " + json;
        return *this;
    }
    // An object with no members still gives valid JSON, "{}".
    std::string done() const { return s_.empty() ? "{}" : s_ + "}"; }

    std::vector<std::pair<std::string, std::string>> pairs;  // the texts given by str()

private:
    // The JSON built so far, empty until the first member.
    std::string s_;
};

// An inclusive range of n bytes from p: p 10 and n 4 give "10-13".
std::string positions(int p, int n) { return std::to_string(p) + "-" + std::to_string(p + n - 1); }

// Used both as the note of every drain column and as the sidecar's top-level "dammed" text.
const char* const DAMMED_NOTE =
    "On a dammed day (operation flag 4, 5, 6 or 7) the tap of the measuring well was closed: the recorded drain "
    "is not that day's drain, the water held behind the tap appears on a later day (for example: closed on "
    "Sunday, pumped on Monday, the held water of three days shown on Tuesday). A 0 on such a day is not a "
    "measured 0; the flag and the dammed column stand beside it.";

// Written only when o.spread is set, as the spread column's note and as the top-level
// "dammed_spread".
const char* const SPREAD_NOTE =
    "A dammed run of a tank is the days from the first day with the dammed bit (flag 4 to 7), through the "
    "following days with the dammed bit, up to the first of them with a drain above 0 (the day the held water "
    "appears), or the last of them. Its total is spread evenly over its days in the record's last digit "
    "(0.01 mm), what does not divide one unit each to the first days, so the sum over a run is the recorded sum. "
    "A run that begins at the file's first record or after a missing day or a day without a drain value, that has "
    "a day without a value, or that ends without its water before the file's end, a missing day or a day without "
    "a value, is left as recorded.";

// Already JSON text and handed to raw() unquoted, so its quotes and braces must stay balanced.
const char* const OPERATION_FLAGS =
    "{\"0\": \"an ordinary day (also a blank flag)\", \"1\": \"measuring well pumped\", "
    "\"4\": \"tap closed: drain dammed\", \"5\": \"pumped and dammed\", \"8\": \"value supplemented (completed)\", "
    "\"9\": \"no observation\", \"2, 3, 6, 7\": \"a +2 that means nothing, with +1 pumped and +4 dammed as above\"}";

// The site description as the sidecar gives it: positions as given, levels
// in the CSV's unit, with what each means.
std::string siteObject(const Site& site, LevelUnit unit) {
    // x and y are written together when x is given, and lat and lon together when lat is given.
    auto place = [](Obj& o, const SitePlace& p) {
        if (p.x.given) o.raw("x", siteNumber(p.x)).raw("y", siteNumber(p.y));
        if (p.lat.given) o.raw("lat", siteNumber(p.lat)).raw("lon", siteNumber(p.lon));
    };
    Obj station;
    station.str("name", site.stationName.empty() ? "Zelvantor lysimeter station" : site.stationName);
    place(station, site.station);
    std::string wells;
    for (size_t k = 0; k < site.wells.size(); ++k) {
        const SiteWell& w = site.wells[k];
        // Wells the site file leaves out get no entry, so the wells object may end up empty.
        if (!w.given) continue;
        Obj well;
        place(well, w);
        if (w.groundLevel.given) well.raw("ground_level", siteLevel(w.groundLevel, unit));
        if (w.screenTop.given) well.raw("screen_top", siteLevel(w.screenTop, unit));
        if (w.screenBottom.given) well.raw("screen_bottom", siteLevel(w.screenBottom, unit));
        // The key comes from Site::WELLS at the same index, so site.wells must follow that order.
        // The object is opened and joined as Obj does it, and an empty result becomes "{}" below.
        wells += (wells.empty() ? "{" : ", ") + jsonString(Site::WELLS[k]) + ": " + well.done();
    }
    Obj r;
    r.raw("station", station.done()).raw("wells", wells.empty() ? "{}" : wells + "}");
    r.str("x_y", "RD New (EPSG:28992), metres").str("lat_lon", "WGS 84 (EPSG:4326), degrees");
    // siteLevel gives the levels in the CSV's unit, so this text names that same unit.
    r.str("levels", std::string(unitName(unit)) + " NAP (" + EPSG_NAP +
                        "): ground_level, and the screen's top and "
                        "bottom as levels, not depths");
    return r.done();
}

}  // namespace

namespace {

// The order here must follow the cells writeCsv writes. Long format has its six fixed columns;
// wide has record, date and weekday, then each series in allSeries() order, then the two Q
// columns. A column added in one place needs its twin in the other.
std::vector<Obj> columnObjects(const CsvOptions& o) {
    std::vector<Obj> cols;
    // Takes each Obj by value, so every chained temporary below is copied into cols.
    auto col = [&](Obj c) { cols.push_back(c); };
    if (o.longFormat) {
        // Matches the long header "date,record,series,value,unit,flag", in that order.
        col(Obj()
                .str("name", "date")
                .str("long_name",
                     "the record's date (ISO 8601); empty when the recorded date is "
                     "not a day or not in its place")
                .str("type", "date"));
        col(Obj()
                .str("name", "record")
                .str("long_name",
                     "record number in the file from 0; its 96 bytes start at "
                     "byte 96 x record")
                .str("type", "integer"));
        col(Obj()
                .str("name", "series")
                .str("long_name",
                     "the series: rain, NN1..NN4 (drain of tanks 1..4), Pb1..Pb4 "
                     "(piezometers in the tanks), PbA, PbB, PbC (piezometers "
                     "outside the tanks), W116, W194 (dune wells)" +
                         std::string(o.spread ? "; NN1_spread..NN4_spread, the drain "
                                                "with its dammed runs spread over "
                                                "their days"
                                              : ""))
                .str("type", "text"));
        col(Obj()
                .str("name", "value")
                .str("long_name", "the value in the row's unit; empty when not a number")
                .str("type", "decimal"));
        col(Obj()
                .str("name", "unit")
                .str("long_name", std::string("mm (rain, drain), ") + unitName(o.levelUnit) +
                                      " NAP (levels: vertical datum NAP, EPSG:5709), reading (tank "
                                      "piezometers: unit not recorded)")
                .str("type", "text"));
        // flag_meanings goes in through raw(), so columnDescriptions gives this column without it.
        col(Obj()
                .str("name", "flag")
                .str("long_name",
                     "rain: the rainfall flag as recorded; NN1..NN4: the operation "
                     "flag; 0 when blank, as the screens read it; empty when not a digit or the series has no flag")
                .str("type", "integer")
                .raw("flag_meanings", OPERATION_FLAGS));
    } else {
        col(Obj()
                .str("name", "record")
                .str("long_name",
                     "record number in the file from 0; its 96 bytes start at "
                     "byte 96 x record")
                .str("type", "integer"));
        // Only the wide format gives byte positions, since a long row's value comes from a
        // different series on each row.
        col(Obj()
                .str("name", "date")
                .str("long_name",
                     "the record's date (ISO 8601); empty when the recorded date is "
                     "not a day or not in its place")
                .str("type", "date")
                .str("positions", positions(UNTLYSI0::POSDATUM, 8)));
        col(Obj()
                .str("name", "weekday")
                .str("long_name", "Dutch weekday code as recorded (MA DI WO DO VR ZA ZO)")
                .str("type", "text")
                .str("positions", "15-16"));
        // Same loop and switch as writeCsv's header, so each kind gets as many columns here as
        // there.
        for (const Series& s : allSeries()) {
            const std::string n = s.name;
            switch (s.kind) {
            case Kind::Rain:
                col(Obj()
                        .str("name", "rain [mm]")
                        .str("long_name", "rainfall at the site, per day")
                        .str("unit", "mm")
                        .str("raw_unit", "0.1 mm")
                        .str("type", "decimal")
                        .str("positions", positions(s.pos, 4)));
                col(Obj()
                        .str("name", "rain flag")
                        .str("long_name",
                             "rainfall flag as recorded (its meaning is not "
                             "recorded); 0 when blank, as the screens read it; empty when not a digit")
                        .str("type", "integer")
                        .str("positions", std::to_string(s.flag)));
                break;
            case Kind::Drain:
                // Drain columns come in writeCsv's order: drain, spread when asked, flag, then the
                // four markers.
                col(Obj()
                        .str("name", n + " drain [mm]")
                        .str("long_name", std::string(s.what) + ", per day; empty "
                                                                "when the operation flag is 9")
                        .str("unit", "mm")
                        .str("raw_unit", "0.01 mm")
                        .str("type", "decimal")
                        .str("positions", positions(s.pos, 4))
                        .str("note", DAMMED_NOTE));
                // Described only when writeCsv writes the spread cell, which keeps the two column
                // counts equal.
                if (o.spread)
                    col(Obj()
                            .str("name", n + " drain spread [mm]")
                            .str("long_name", std::string(s.what) + ", per day, with each dammed run's total spread "
                                                                    "evenly over the run's days; as recorded outside "
                                                                    "the runs and in runs cut by the file's start or "
                                                                    "end or by a missing day")
                            .str("unit", "mm")
                            .str("raw_unit", "0.01 mm")
                            .str("type", "decimal")
                            .str("positions", positions(s.pos, 4))
                            .str("note", SPREAD_NOTE));
                col(Obj()
                        .str("name", n + " flag")
                        .str("long_name", "operation flag of " + n +
                                              ": +1 pumped, +4 dammed; "
                                              "8 supplemented, 9 no observation; 0 when "
                                              "blank, as the screens read it; empty when not a digit")
                        .str("type", "integer")
                        .str("positions", std::to_string(s.flag))
                        .raw("flag_meanings", OPERATION_FLAGS));
                // The four markers have no positions, because they are derived from the flag byte.
                col(Obj()
                        .str("name", n + " pumped")
                        .str("long_name", "the measuring well was pumped (flag 1, 3, 5, 7)")
                        .str("type", "boolean"));
                col(Obj()
                        .str("name", n + " dammed")
                        .str("long_name",
                             "the tap was closed: the drain is held back to a "
                             "later day (flag 4, 5, 6, 7)")
                        .str("type", "boolean"));
                col(Obj()
                        .str("name", n + " supplemented")
                        .str("long_name", "the value was supplemented (flag 8)")
                        .str("type", "boolean"));
                col(Obj()
                        .str("name", n + " missing")
                        .str("long_name", "no observation (flag 9)")
                        .str("type", "boolean"));
                break;
            // The unit stays "reading" whatever levelUnit says, as in unitOf.
            case Kind::TankPb:
                col(Obj()
                        .str("name", n + " [reading]")
                        .str("long_name", std::string(s.what) + ", as read; empty "
                                                                "unless flagged read")
                        .str("unit", "reading (not recorded)")
                        .str("raw_unit", "reading")
                        .str("type", "decimal")
                        .str("positions", positions(s.pos, 4)));
                break;
            // Every other kind is a level in NAP in the chosen unit, while raw_unit stays cm, the
            // recorded unit.
            default: {
                const std::string unit = unitName(o.levelUnit);
                col(Obj()
                        .str("name", n + " [" + unit + " NAP]")
                        .str("long_name", std::string(s.what) + ", water level; "
                                                                "empty unless flagged read")
                        .str("unit", unit)
                        .str("vertical_datum", "NAP")
                        .str("epsg", EPSG_NAP)
                        .str("raw_unit", "cm")
                        .str("type", "decimal")
                        .str("positions", positions(s.pos, 4)));
                break;
            }
            }
        }
        // The last two cells of a wide row are trimmed text copied from bytes 87 and 92.
        col(Obj()
                .str("name", "Q 87-91 [as recorded]")
                .str("long_name", "a further column, as recorded")
                .str("type", "text")
                .str("positions", "87-91"));
        col(Obj()
                .str("name", "Q 92-96 [as recorded]")
                .str("long_name", "a further column, as recorded")
                .str("type", "text")
                .str("positions", "92-96"));
    }
    return cols;
}

}  // namespace

// For each column, only the pairs that str() stored, in order. Members added by raw, such as
// flag_meanings, are left out.
std::vector<std::vector<std::pair<std::string, std::string>>> columnDescriptions(const CsvOptions& o) {
    std::vector<std::vector<std::pair<std::string, std::string>>> v;
    for (const Obj& c : columnObjects(o)) v.push_back(c.pairs);
    return v;
}

// Built by hand with two-space indentation. Every top-level member except columns ends with ",\n",
// so columns must stay last.
std::string csvSidecar(const CsvOptions& o, const ExportFacts& x, const SourceFacts& src, const std::string& csvName) {
    std::vector<std::string> cols;
    // Each column is turned into JSON text once here, then joined one per line below.
    for (const Obj& c : columnObjects(o)) cols.push_back(c.done());
    Obj source;
    source.str("name", src.name)
        .num("size", src.size)
        .str("sha256", src.sha256)
        .num("records", x.records)
        .num("record_length", UNTLYSI0::RECLEN);
    // With no good date at all, first_date and last_date are JSON null rather than a string.
    source.raw("first_date", x.dated ? jsonStringU(iso(civil(x.firstDay))) : "null");
    source.raw("last_date", x.dated ? jsonStringU(iso(civil(x.lastDay))) : "null");
    Obj faults;
    // partial_bytes is the tail left out as not a whole record, and is 0 when the file ends on a
    // record boundary.
    faults.num("dates", x.badDates)
        .num("not_numbers", x.notNumbers)
        .num("flags", x.badFlags)
        .num("missing_days", x.missingDays)
        .num("gaps", x.gaps)
        .num("partial_bytes", static_cast<long long>(x.tail));
    std::string columns = "[\n    ";
    // The first column has no leading comma, and later ones are joined by ",\n    ".
    for (size_t i = 0; i < cols.size(); ++i) columns += (i ? ",\n    " : "") + cols[i];
    columns += "\n  ]";
    std::string r = "{\n";
    r += "  \"csv\": " + jsonStringU(csvName) + ",\n";
    r += "  \"format\": " + jsonStringU(o.longFormat ? "long" : "wide") + ",\n";
    r += "  \"line_end\": " + jsonStringU(o.crlf ? "CRLF" : "LF") + ",\n";
    r += "  \"encoding\": \"UTF-8\",\n";
    r += "  \"booleans\": \"true and false\",\n";
    r += "  \"empty_cell\": \"not read, blank, or a fault of the file (see faults)\",\n";
    r += "  \"station\": \"Zelvantor lysimeter station\",\n";
    r += "  \"generator\": " + jsonStringU(torvelin_version::line("torvelin-data")) + ",\n";
    r += "  \"version\": " + jsonStringU(TORVELIN_VERSION) + ",\n";
    r += "  \"source\": " + source.done() + ",\n";
    r += "  \"faults\": " + faults.done() + ",\n";
    // Restates DayWalk's rule in short, so it must change when that rule does.
    r += "  \"dates\": " +
         jsonStringU(
             "A date is the record's own when it is a real day and the day after the last "
             "good date plus the records in between, or a later day confirmed by the next "
             "record (the days between are missing from the file). Otherwise the date cell "
             "is empty and the row keeps its place.") +
         ",\n";
    r += "  \"dammed\": " + jsonStringU(DAMMED_NOTE) + ",\n";
    if (o.spread) r += "  \"dammed_spread\": " + jsonStringU(SPREAD_NOTE) + ",\n";
    // Written only when a site was given (o.site is not null), with levels in the CSV's unit.
    if (o.site) r += "  \"site\": " + siteObject(*o.site, o.levelUnit) + ",\n";
    if (!o.attrs.empty()) {
        Obj a;
        // Attributes keep the order given, and a name given twice appears twice.
        for (const auto& [name, value] : o.attrs) a.str(name.c_str(), value);
        r += "  \"attributes\": " + a.done() + ",\n";
    }
    // The only member with no trailing comma, and it closes the object.
    r += "  \"columns\": " + columns + "\n}\n";
    return r;
}

}  // namespace tvdata
