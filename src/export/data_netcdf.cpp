// torvelin-data netcdf: the days of an observation file as a CF-1.8 netCDF-4
// file. The library writes into memory; the tool puts the bytes in place by
// its own output rules, as it does every other output. Text from outside
// (the file's name, --attr values) goes in by the rule of utf8Text.
#include <algorithm>
#include <functional>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "export/data_extra.h"
#include "export/data_site.h"
#include "export/sha256.h"
#include "version.h"

#ifdef TORVELIN_NETCDF
#include <netcdf.h>
#include <netcdf_mem.h>
#endif

namespace tvdata {

// Gives the reason netCDF output is unavailable, worded per platform: Windows builds never have
// it, and other builds lack it only when compiled without the library. Both messages point to the
// xlsx and csv commands instead.
std::string noNetcdf() {
#ifdef _WIN32
    return "netCDF is not part of torvelin-data on Windows (no netCDF library is built for it); "
           "torvelin-data xlsx -o OUT.xlsx writes a workbook for Excel, torvelin-data csv -o OUT.csv a CSV "
           "for pandas and R";
#else
    return "this torvelin-data was built without netCDF (Debian: libnetcdf-dev); "
           "torvelin-data xlsx or csv write the same days";
#endif
}

#ifndef TORVELIN_NETCDF

// Without TORVELIN_NETCDF, callers can ask haveNetcdf first. makeNetcdf then fails with the
// noNetcdf text in why, never touching the reader or the output.
bool haveNetcdf() { return false; }
bool makeNetcdf(ObsReader&, const ExtraOptions&, ExportFacts&, SpreadFacts&,
                const std::function<bool(std::string_view)>&, std::string& why) {
    why = noNetcdf();
    return false;
}

#else

namespace {

using namespace UNTLYSI0;

constexpr double FILL = 9.969209968386869e36;  // NC_FILL_DOUBLE
// A flag that is neither a digit nor blank: a value of its own among the
// flag values, never a fill value (xarray would turn the flags into floats).
constexpr signed char NOT_A_DIGIT = -1;

// The variable names in the file.
std::string varName(const Series& s) { return s.kind == Kind::Rain ? "rain" : s.name; }

// Wraps one in-memory netCDF handle and keeps the first error code it sees. Later calls still
// reach the library, but their results are dropped. This lets the definition and write sequence
// run without checks at each step, with a single status check at the end.
struct Writer {
    int nc = -1, status = NC_NOERR;
    // Example: if a put returns an error and a later one returns NC_NOERR, status keeps the error,
    // and every later ok() returns false.
    bool ok(int r) {
        if (status == NC_NOERR) status = r;
        return status == NC_NOERR;
    }
    // Passes the string's length, so the attribute holds exactly its characters with no
    // terminating NUL.
    void text(int var, const char* name, const std::string& v) {
        ok(nc_put_att_text(nc, var, name, v.size(), v.c_str()));
    }
    // Text attributes in the order given.
    void texts(int var, std::initializer_list<std::pair<const char*, std::string> > attributes) {
        for (const auto& [name, v] : attributes) text(var, name, v);
    }
    void dbl(int var, const char* name, double v) { ok(nc_put_att_double(nc, var, name, NC_DOUBLE, 1, &v)); }
    void i32(int var, const char* name, int v) { ok(nc_put_att_int(nc, var, name, NC_INT, 1, &v)); }
    void i64(int var, const char* name, long long v) { ok(nc_put_att_longlong(nc, var, name, NC_INT64, 1, &v)); }
    void bytes(int var, const char* name, const std::vector<signed char>& v) {
        ok(nc_put_att_schar(nc, var, name, NC_BYTE, v.size(), v.data()));
    }
};

// A well's position, ground level and screen (levels in the variable's
// units) as attributes of its variable, as hydropandas names them.
void wellAttributes(Writer& w, int v, const SiteWell& well, LevelUnit unit) {
    // x and y are written as a pair, keyed only on x.given; lat and lon likewise only on
    // lat.given.
    if (well.x.given) w.dbl(v, "x", well.x.value), w.dbl(v, "y", well.y.value);
    if (well.lat.given) w.dbl(v, "lat", well.lat.value), w.dbl(v, "lon", well.lon.value);
    // Each level is rendered by siteLevel in the chosen unit and read back with strtod. The number
    // in the attribute is therefore the one the unit conversion produced as text, not the raw
    // stored value.
    for (auto [name, n] : {std::pair{"ground_level", &well.groundLevel}, std::pair{"screen_top", &well.screenTop},
                           std::pair{"screen_bottom", &well.screenBottom}}) {
        if (!n->given) continue;
        const std::string t = siteLevel(*n, unit);
        w.dbl(v, name, std::strtod(t.c_str(), nullptr));
    }
    // Written for every well that has attributes, so the units of x, y, lat, lon and the levels
    // are stated even when only some of them are given.
    w.text(v, "site_comment",
           std::string("x, y: the well's position in RD New (") + EPSG_RD_NEW +
               "), m; lat, lon: WGS 84 (EPSG:4326), degrees; ground_level, screen_top, "
               "screen_bottom: levels in " +
               unitName(unit) + " NAP, as the values");
}

}  // namespace

bool haveNetcdf() { return true; }

// Runs in two phases. First, walkDays fills one column per variable in memory. Then the netCDF
// file is defined, each column is written and freed in turn, and the closed image is handed to out
// in pieces. why is set on any failure, and facts receives the counts of non-numbers and bad
// flags.
bool makeNetcdf(ObsReader& f, const ExtraOptions& x, ExportFacts& facts, SpreadFacts& spread,
                const std::function<bool(std::string_view)>& out, std::string& why) {
    // site may be null; every use below checks it first.
    const Site* site = x.site.get();
    Sha256 hash;
    // The hash is attached before the walk and read only afterwards, when src is built.
    f.hashInto(&hash);
    const auto& series = allSeries();
    const size_t ns = series.size();
    // Each column holds exactly the file's records: no vector grows by doubling.
    const size_t n = static_cast<size_t>(f.size() / UNTLYSI0::RECLEN);
    std::vector<double> time;
    std::vector<int> record;
    std::vector<signed char> dateFlag;
    // Fixed sizes: spreads holds four drain columns and flags five (rain plus four drains). The
    // series list must therefore have rain first and four drain series after it.
    std::vector<std::vector<double> > values(ns), spreads(4);
    std::vector<std::vector<signed char> > flags(5);  // rain, NN1..NN4
    time.reserve(n);
    record.reserve(n);
    dateFlag.reserve(n);
    for (auto& v : values) v.reserve(n);
    for (auto& v : spreads) v.reserve(n);
    for (auto& v : flags) v.reserve(n);
    // number counts the days delivered. It later sets the time dimension, the image's size hint
    // and source_records.
    long number = 0, notNumbers = 0, badFlags = 0;
    // The callback returns true to keep walking. Every column gets exactly one entry per day, so
    // all columns end the same length.
    walkDays(f, facts, spread, [&](const DayRow& row) {
        const std::string_view rec = row.rec;
        // Days are counted from originDay(). This must be the same day as the "days since" in the
        // time units attribute below.
        time.push_back(static_cast<double>(row.day.day - originDay()));
        record.push_back(static_cast<int>(row.record));
        // 0 when the record's own date was good, 1 when the day had to be counted on. These are
        // the two flag_values of date_status.
        dateFlag.push_back(row.day.good ? 0 : 1);
        ++number;
        size_t fl = 0;
        for (size_t k = 0; k < ns; ++k) {
            const Series& s = series[k];
            bool notNumber = false;
            const std::string v = seriesValue(rec, s, notNumber, x.levelUnit);
            notNumbers += notNumber;
            // An empty value becomes FILL, the same number declared as each variable's _FillValue,
            // so readers see it as missing.
            values[k].push_back(v.empty() ? FILL : std::strtod(v.c_str(), nullptr));
            // Uses k - 1, so drain series must sit at positions 1 to 4 of the series list.
            // row.spread is indexed the same way.
            if (s.kind == Kind::Drain)
                spreads[k - 1].push_back(row.spread[k - 1].empty() ? FILL
                                                                   : std::strtod(row.spread[k - 1].c_str(), nullptr));
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                // flagDigit yields a digit 0 to 9, -1 for a blank or -2 for anything else. A blank
                // is stored as 0, and -2 (or any other negative) as NOT_A_DIGIT. Only -2 is
                // counted as a bad flag.
                const int q = flagDigit(at(rec, s.flag));
                badFlags += q == -2;
                // fl advances in series order, rain then the drains, which is the same order in
                // which flagVars is filled below. That keeps flags[k] and flagVars[k] matched.
                flags[fl++].push_back(q >= 0 ? static_cast<signed char>(q) : q == -1 ? 0 : NOT_A_DIGIT);
            }
        }
        return true;
    });
    // A read error is reported before any netCDF handle exists, so nothing has been written.
    if (!f.error().empty()) return why = f.error(), false;
    facts.notNumbers = notNumbers;
    facts.badFlags = badFlags;
    const SourceFacts src{utf8Text(f.name()), hash.hex(), f.size()};
    // The day count is also the length of the int-typed record index and of the int attribute
    // source_records. Anything above INT_MAX is refused before creating the file.
    if (number > 2147483647L) return why = "too many records for the netCDF file", false;

    Writer w;
    // Creates a netCDF-4 file held in memory, with an initial size that grows with the number of
    // days. If creation fails, there is no handle to close, so the function returns at once.
    if (!w.ok(nc_create_mem("torvelin.nc", NC_NETCDF4, 65536 + 220 * static_cast<size_t>(number), &w.nc))) {
        why = std::string("netCDF: ") + nc_strerror(w.status);
        return false;
    }
    int dim = -1, vTime = -1, vRecord = -1, vDate = -1, nv = -1, vBounds = -1;
    // One fixed time dimension of exactly the days collected. nv has length 2 for the start and
    // end of each day's bounds.
    w.ok(nc_def_dim(w.nc, "time", static_cast<size_t>(number), &dim));
    w.ok(nc_def_dim(w.nc, "nv", 2, &nv));
    w.ok(nc_def_var(w.nc, "time", NC_DOUBLE, 1, &dim, &vTime));
    // These units must match originDay(), the day the time column counts from.
    w.texts(vTime, {{"bounds", "time_bnds"},
                    {"standard_name", "time"},
                    {"long_name", "the record's day"},
                    {"units", "days since 1941-06-01"},
                    {"calendar", "standard"},
                    {"axis", "T"},
                    {"comment",
                     "the recorded date; where date_status is 1, the day counted on from the last good "
                     "date by the records in between"}});
    // time_bnds is a [time, nv] array. Each row is later filled as [t, t + 1], a whole calendar
    // day.
    const int bdims[2] = {dim, nv};
    w.ok(nc_def_var(w.nc, "time_bnds", NC_DOUBLE, 2, bdims, &vBounds));
    w.text(vBounds, "long_name", "the day each daily sum covers: from its start to the next day's start");
    w.text(vBounds, "comment",
           "The hour of the daily reading is not recorded: each day is given as the whole "
           "calendar day of its date, 00:00 to 24:00; the hours a reading covers may be shifted "
           "from these by the hour at which it was taken.");
    w.ok(nc_def_var(w.nc, "record", NC_INT, 1, &dim, &vRecord));
    w.text(vRecord, "long_name",
           "record number in the observation file, from 0 (its 96 bytes start at byte 96 x record)");
    w.ok(nc_def_var(w.nc, "date_status", NC_BYTE, 1, &dim, &vDate));
    w.text(vDate, "long_name", "whether time is the record's own date");
    // Stored as bytes to match the NC_BYTE type of date_status.
    w.bytes(vDate, "flag_values", {0, 1});
    w.text(vDate, "flag_meanings", "date_as_recorded date_not_a_day_or_not_in_place_time_counted_from_records");

    // vars[k] belongs to series[k]. flagVars and spreadVars are appended in series order, so their
    // indices line up with the flags and spreads columns.
    std::vector<int> vars(ns), flagVars, spreadVars;
    for (size_t k = 0; k < ns; ++k) {
        const Series& s = series[k];
        const std::string name = varName(s);
        w.ok(nc_def_var(w.nc, name.c_str(), NC_DOUBLE, 1, &dim, &vars[k]));
        const int v = vars[k];
        // Declared before nc_enddef, as all attributes must be, and equal to the FILL used for
        // empty values.
        w.dbl(v, "_FillValue", FILL);
        switch (s.kind) {
        case Kind::Rain:
            w.texts(v, {{"standard_name", "lwe_thickness_of_precipitation_amount"},
                        {"long_name", "rainfall at the site, per day"},
                        {"units", "mm"},
                        {"cell_methods", "time: sum"},
                        {"raw_unit", "0.1 mm"},
                        {"ancillary_variables", "rain_flag"}});
            break;
        case Kind::Drain:
            w.texts(v, {{"long_name", std::string(s.what) + ", per day"},
                        {"units", "mm"},
                        {"cell_methods", "time: sum"},
                        {"raw_unit", "0.01 mm"},
                        {"ancillary_variables", name + "_flag"},
                        {"comment",
                         "On a dammed day (flag 4 to 7) the tap was closed: the recorded drain is not "
                         "that day's drain, the held water appears on a later day. Missing where the flag "
                         "is 9."}});
            break;
        case Kind::TankPb:
            w.text(v, "long_name", std::string(s.what) + ", as read");
            w.text(v, "comment", "the unit of the reading is not recorded");
            break;
        // Every kind other than rain, drain and TankPb is written as a water level against NAP, in
        // the unit chosen for levels.
        default: {
            w.text(v, "long_name", std::string(s.what) + ", water level");
            w.text(v, "units", unitName(x.levelUnit));
            w.text(v, "vertical_datum", "NAP");
            w.text(v, "epsg", EPSG_NAP);
            w.text(v, "comment",
                   std::string("level relative to NAP (Normaal Amsterdams Peil, EPSG:5709)") +
                       (x.levelUnit == LevelUnit::Metre ? "; the recorded cm / 100" : ""));
            // Well attributes are added only when a site was given and it names this series' well.
            const SiteWell* well = site ? site->well(s.name) : nullptr;
            if (well) wellAttributes(w, v, *well, x.levelUnit);
            break;
        }
        }
        // Only rain and drain series carry a flag column. Its name is the variable's name plus
        // "_flag", matching the ancillary_variables text written above.
        if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
            int fv = -1;
            const std::string fname = name + "_flag";
            w.ok(nc_def_var(w.nc, fname.c_str(), NC_BYTE, 1, &dim, &fv));
            // No _FillValue: every day has a flag, and one that is not a
            // digit is -1, so the flags stay whole numbers in xarray.
            w.ok(nc_def_var_fill(w.nc, fv, NC_NOFILL, nullptr));
            // valid_range and flag_values span -1 to 9, covering the blank-as-0 and not-a-digit
            // cases as well as the recorded digits.
            w.bytes(fv, "valid_range", {NOT_A_DIGIT, 9});
            w.bytes(fv, "flag_values", {NOT_A_DIGIT, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
            if (s.kind == Kind::Rain) {
                w.text(fv, "long_name",
                       "rainfall flag as recorded (its meaning is not recorded); blank as 0; -1 when "
                       "not a digit");
                w.text(fv, "flag_meanings",
                       "not_a_digit blank_or_0 recorded_1 recorded_2 recorded_3 recorded_4 "
                       "recorded_5 recorded_6 recorded_7 recorded_8 recorded_9");
            } else {
                w.text(fv, "long_name",
                       "operation flag of " + name +
                           " (+1 pumped, +4 dammed, 8 supplemented, 9 no "
                           "observation); blank as 0; -1 when not a digit");
                // Every digit: the file holds 2, 3, 6 and 7 too, whose +2 means nothing.
                w.text(fv, "flag_meanings",
                       "not_a_digit ordinary pumped ordinary_plus_2 pumped_plus_2 dammed "
                       "pumped_and_dammed dammed_plus_2 pumped_and_dammed_plus_2 supplemented "
                       "no_observation");
                w.text(fv, "comment", "+1 pumped, +4 dammed; the +2 of 2, 3, 6 and 7 means nothing");
            }
            flagVars.push_back(fv);
        }
        // Only drains get a spread column, filled from the walk's spread texts. Its name matches
        // the NN1_spread to NN4_spread of the global comment.
        if (s.kind == Kind::Drain) {
            int sv = -1;
            const std::string sname = name + "_spread";
            w.ok(nc_def_var(w.nc, sname.c_str(), NC_DOUBLE, 1, &dim, &sv));
            w.dbl(sv, "_FillValue", FILL);
            w.text(sv, "long_name", std::string(s.what) + ", per day, dammed runs spread over their days");
            w.text(sv, "units", "mm");
            w.text(sv, "cell_methods", "time: sum");
            w.text(sv, "ancillary_variables", name + " " + name + "_flag");
            w.text(sv, "comment",
                   "A dammed run is the days from the first day with the dammed bit (flag 4 to 7) through the "
                   "following days with the dammed bit up to the first with a drain above 0 (the day the held water "
                   "appears), or the last of them. Its total is spread evenly over its days in the record's last "
                   "digit (0.01 mm; what does not divide goes one unit each to the first days), so the sum over a "
                   "run equals the recorded sum. Outside the runs, and in runs cut by the file's start or end or by a "
                   "missing day, the recorded drain of " +
                       name + ".");
            spreadVars.push_back(sv);
        }
    }
    w.text(NC_GLOBAL, "Conventions", "CF-1.8");
    w.text(NC_GLOBAL, "title", "Daily observations of the Zelvantor lysimeter station");
    // The default keeps stationName non-empty. It is also used as the station variable's text and
    // its name_strlen length.
    const std::string stationName =
        site && !site->stationName.empty() ? site->stationName : "Zelvantor lysimeter station";
    w.text(NC_GLOBAL, "station", stationName);
    w.text(NC_GLOBAL, "source", "observation file " + src.name);
    w.text(NC_GLOBAL, "source_file", src.name);
    w.i64(NC_GLOBAL, "source_size", src.size);
    w.text(NC_GLOBAL, "source_sha256", src.sha256);
    // The cast holds because number was checked against INT_MAX above.
    w.i32(NC_GLOBAL, "source_records", static_cast<int>(number));
    w.text(NC_GLOBAL, "history", "written by " + torvelin_version::line("torvelin-data") + " netcdf");
    w.text(NC_GLOBAL, "comment",
           "Dammed days (operation flag 4 to 7): the recorded drain is not that day's drain; "
           "the water held behind the tap appears on a later day. NN1_spread..NN4_spread "
           "hold the drain with each dammed run spread over its days.");
    w.text(NC_GLOBAL, "references",
           "Made with torvelin-data " TORVELIN_VERSION
           " (torvelin, The torvelin developers; "
           "how to cite: CITATION.cff of torvelin)");
    int vLat = -1, vLon = -1, vStation = -1, vX = -1, vY = -1, vCrs = -1;
    // The station's position: --station-lat/--station-lon, else the site's.
    const bool latLon = x.hasLat || (site && site->station.lat.given);
    // When --station-lat is given, both lat and lon come from the options. Otherwise both come
    // from the site. The 0 is used only when latLon is false, in which case lat and lon are never
    // written.
    const double lat = x.hasLat ? x.lat : latLon ? site->station.lat.value : 0;
    const double lon = x.hasLat ? x.lon : latLon ? site->station.lon.value : 0;
    const bool rd = site && site->station.x.given;
    // Example: with both positions the attribute reads "lat lon station x y"; with only RD New it
    // reads "x y". With neither position, no coordinates attribute is written.
    std::string coordinates;
    if (latLon) coordinates = "lat lon station";
    if (rd) coordinates += coordinates.empty() ? "x y" : " x y";
    // The crs, x and y variables are scalars whose values are put after nc_enddef. grid_mapping
    // goes only on value and spread variables, not on flag variables.
    if (rd) {
        // RD New's parameters as CF names them.
        w.ok(nc_def_var(w.nc, "crs", NC_INT, 0, nullptr, &vCrs));
        w.text(vCrs, "grid_mapping_name", "oblique_stereographic");
        w.dbl(vCrs, "latitude_of_projection_origin", 52.15616055555555);
        w.dbl(vCrs, "longitude_of_projection_origin", 5.38763888888889);
        w.dbl(vCrs, "scale_factor_at_projection_origin", 0.9999079);
        w.dbl(vCrs, "false_easting", 155000);
        w.dbl(vCrs, "false_northing", 463000);
        w.text(vCrs, "reference_ellipsoid_name", "Bessel 1841");
        w.text(vCrs, "horizontal_datum_name", "Amersfoort");
        w.text(vCrs, "long_name", "RD New (Amersfoort / RD New)");
        w.text(vCrs, "epsg_code", EPSG_RD_NEW);
        // Defines the scalar x and y variables in one loop; the axis letter chooses the
        // standard_name.
        for (auto [id, axis] : {std::pair{&vX, "x"}, std::pair{&vY, "y"}}) {
            w.ok(nc_def_var(w.nc, axis, NC_DOUBLE, 0, nullptr, id));
            w.text(*id, "standard_name", axis[0] == 'x' ? "projection_x_coordinate" : "projection_y_coordinate");
            w.text(*id, "long_name", std::string("station ") + axis + " in RD New (" + EPSG_RD_NEW + ")");
            w.text(*id, "units", "m");
        }
        for (int v : vars) w.text(v, "grid_mapping", "crs");
        for (int v : spreadVars) w.text(v, "grid_mapping", "crs");
    }
    if (!coordinates.empty()) {
        for (int v : vars) w.text(v, "coordinates", coordinates);
        for (int v : spreadVars) w.text(v, "coordinates", coordinates);
    }
    // featureType and the geospatial bounds are written only with a lat/lon position. Min and max
    // are the same single point.
    if (latLon) {
        w.text(NC_GLOBAL, "featureType", "timeSeries");
        int strlen = -1;
        // The station name is a char array as long as its text; no terminating NUL is stored.
        w.ok(nc_def_dim(w.nc, "name_strlen", stationName.size(), &strlen));
        w.ok(nc_def_var(w.nc, "station", NC_CHAR, 1, &strlen, &vStation));
        w.text(vStation, "long_name", "station name");
        w.text(vStation, "cf_role", "timeseries_id");
        w.ok(nc_def_var(w.nc, "lat", NC_DOUBLE, 0, nullptr, &vLat));
        w.text(vLat, "standard_name", "latitude");
        w.text(vLat, "long_name", "station latitude");
        w.text(vLat, "units", "degrees_north");
        w.ok(nc_def_var(w.nc, "lon", NC_DOUBLE, 0, nullptr, &vLon));
        w.text(vLon, "standard_name", "longitude");
        w.text(vLon, "long_name", "station longitude");
        w.text(vLon, "units", "degrees_east");
        for (const char* a : {"geospatial_lat_min", "geospatial_lat_max"}) w.dbl(NC_GLOBAL, a, lat);
        for (const char* a : {"geospatial_lon_min", "geospatial_lon_max"}) w.dbl(NC_GLOBAL, a, lon);
        w.text(NC_GLOBAL, "geospatial_lat_units", "degrees_north");
        w.text(NC_GLOBAL, "geospatial_lon_units", "degrees_east");
    }
    // The user's own attributes last, so that they replace ours of the same name.
    // A number a double cannot hold (beyond about 1.8e308, or so small that
    // it would become 0 or lose digits) stays text, as it was given.
    for (const auto& [name, value] : x.attrs) {
        // errno is cleared so that ERANGE can only come from this strtod. Examples: "1.5e3"
        // becomes the double 1500. "1e400" sets ERANGE and stays text. "inf" and "12 m" fail the
        // character check and stay text. "-" leaves end at its start, so it is not a number.
        char* end = nullptr;
        errno = 0;
        const double d = std::strtod(value.c_str(), &end);
        const bool number = !value.empty() && *end == '\0' && errno != ERANGE &&
                            value.find_first_not_of("+-.0123456789eE") == std::string::npos;
        if (number) w.dbl(NC_GLOBAL, name.c_str(), d);
        else w.text(NC_GLOBAL, name.c_str(), utf8Text(value));
    }
    // Ends define mode. Every dimension, variable and attribute is declared above, and every data
    // put comes after this call.
    w.ok(nc_enddef(w.nc));
    if (latLon) {
        w.ok(nc_put_var_double(w.nc, vLat, &lat));
        w.ok(nc_put_var_double(w.nc, vLon, &lon));
        w.ok(nc_put_var_text(w.nc, vStation, stationName.c_str()));
    }
    // crs holds no data of its own; the 0 is only its scalar value.
    if (rd) {
        const int crs = 0;
        w.ok(nc_put_var_int(w.nc, vCrs, &crs));
        w.ok(nc_put_var_double(w.nc, vX, &site->station.x.value));
        w.ok(nc_put_var_double(w.nc, vY, &site->station.y.value));
    }
    // The bounds in pieces, from the days before they go.
    {
        std::vector<double> bounds;
        constexpr size_t PIECE = 4096;
        bounds.reserve(2 * PIECE);
        // Stops at the first error. Time must still be whole here, so this block runs before time
        // is freed by put.
        for (size_t i = 0; i < time.size() && w.status == NC_NOERR; i += PIECE) {
            const size_t m = std::min(PIECE, time.size() - i);
            bounds.clear();
            // Example: a day at 10 gives the bounds row [10, 11].
            for (size_t j = i; j < i + m; ++j) bounds.push_back(time[j]), bounds.push_back(time[j] + 1);
            // Writes rows i to i + m - 1 of time_bnds, both columns, as one hyperslab.
            const size_t start[2] = {i, 0}, count[2] = {m, 2};
            w.ok(nc_put_vara_double(w.nc, vBounds, start, count, bounds.data()));
        }
    }
    // Each column goes as soon as the library holds it: the days' values and
    // the file's image are never both whole in memory.
    auto put = [&](auto& column, auto&& write) {
        if (w.status == NC_NOERR) w.ok(write(column.data()));
        std::remove_reference_t<decltype(column)>().swap(column);
    };
    // Time goes after the bounds, which were built from it.
    put(time, [&](const double* p) { return nc_put_var_double(w.nc, vTime, p); });
    put(record, [&](const int* p) { return nc_put_var_int(w.nc, vRecord, p); });
    put(dateFlag, [&](const signed char* p) { return nc_put_var_schar(w.nc, vDate, p); });
    // Each series' values go to the variable of the same index, flags[k] to flagVars[k] and
    // spreads[k] to spreadVars[k].
    for (size_t k = 0; k < ns; ++k)
        put(values[k], [&](const double* p) { return nc_put_var_double(w.nc, vars[k], p); });
    for (size_t k = 0; k < flagVars.size(); ++k)
        put(flags[k], [&](const signed char* p) { return nc_put_var_schar(w.nc, flagVars[k], p); });
    for (size_t k = 0; k < spreadVars.size(); ++k)
        put(spreads[k], [&](const double* p) { return nc_put_var_double(w.nc, spreadVars[k], p); });
    NC_memio mem{};
    // Closing returns the finished image in mem. The caller owns that memory and releases it with
    // free.
    const int closed = nc_close_memio(w.nc, &mem);
    w.ok(closed);
    if (closed == NC_NOERR && mem.memory) {
        // Handed on in pieces: no second copy of the image.
        const char* bytes = static_cast<const char*>(mem.memory);
        // Example: a 150,000-byte image is handed on as 65,536, 65,536 and 18,928 bytes. A piece
        // that out refuses stops the loop.
        for (size_t at = 0; at < mem.size; at += 65536)
            if (!out(std::string_view(bytes + at, std::min<size_t>(65536, mem.size - at)))) break;
        // Freed whether or not every piece was accepted.
        std::free(mem.memory);
    }
    if (w.status != NC_NOERR) {
        // Running out of memory gets a plain message; every other code gets the library's own
        // text.
        why = w.status == NC_ENOMEM ? "out of memory" : std::string("netCDF: ") + nc_strerror(w.status);
        return false;
    }
    return true;
}

#endif

// Present in both builds: adapts an output file to the callback form by writing each piece to out
// and returning its result.
bool makeNetcdf(ObsReader& f, const ExtraOptions& x, ExportFacts& facts, SpreadFacts& spread, platform::OutFile& out,
                std::string& why) {
    return makeNetcdf(
        f, x, facts, spread, [&](std::string_view bytes) { return out.write(bytes); }, why);
}

}  // namespace tvdata
