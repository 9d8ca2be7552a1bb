// torvelin-data --site FILE (the station's and the wells' positions, ground
// levels and screens) and the one rule for text from outside the record,
// run as the built program on small files the tests write.
#include <algorithm>
#include <fstream>

#include "export/data_common.h"
#include "support.h"

namespace {

std::string tool(const std::string& args) { return std::string(TORVELIN_DATA) + " " + args; }

using tv::slurp;

// A few dry days with a level of PbA and W116 read.
void writeDays(const tv::TempDir& dir) {
    auto recs = tv::dryDays(3);
    for (auto& r : recs) r.at(62, " 598").at(66, "9").at(77, "  30").at(81, "9");
    tv::writeObservations(dir.path(), recs);
}

// The files in `dir`, by name.
std::vector<std::string> names(const tv::TempDir& dir) {
    std::vector<std::string> v;
    for (const auto& e : tv::fs::directory_iterator(dir.path())) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

const char* const GOOD_SITE =
    "\xEF\xBB\xBF{\"station\": {\"name\": \"Zelvantor, veld 3\", \"x\": 103500, \"y\": 500250.5},\n"
    " \"wells\": {\"PbA\": {\"x\": 103510, \"y\": 500260, \"ground_level\": 2.15, \"screen_top\": -1.0,\n"
    "                     \"screen_bottom\": -2.5},\n"
    "           \"W116\": {\"lat\": 52.551, \"lon\": 4.621, \"ground_level\": 8.3, \"screen_top\": 3e0}}}\n";

}  // namespace

// A site file that is not a site description is refused before anything is
// written, with the place or the member that is wrong and what it must be:
// status 2, the old output as it was, no sidecar, no temporary file.
TEST(DataSite, MalformedFilesRefusedWithTheirReasonAndNothingWritten) {
    struct Case {
        const char* what;
        std::string json;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"single quotes", "{\"station\": {\"name\": 'x'}}",
         "line 1, column 22: not JSON here (JSON strings are in double quotes)"},
        {"a name twice", "{\"station\": {\"x\": 1,\n \"x\": 2}}", "line 2, column 2: \"x\" given twice"},
        {"an unknown name", "{\"stations\": {}}", "site.stations: unknown name (site takes station, wells)"},
        {"an unknown well", "{\"wells\": {\"PbD\": {}}}",
         "site.wells.PbD: unknown name (site.wells takes PbA, PbB, PbC, W116, W194)"},
        {"an unknown member of a well", "{\"wells\": {\"PbA\": {\"depth\": 3}}}",
         "site.wells.PbA.depth: unknown name (site.wells.PbA takes x, y, lat, lon, ground_level, screen_top, "
         "screen_bottom)"},
        {"a number as text", "{\"wells\": {\"PbA\": {\"ground_level\": \"2.15\"}}}",
         "site.wells.PbA.ground_level: a string, not a number of metres NAP, -10 to 400"},
        {"a name as a number", "{\"station\": {\"name\": 3}}", "site.station.name: a number, not a string"},
        {"a well as an array", "{\"wells\": {\"W194\": []}}", "site.wells.W194: an array, not an object"},
        {"the whole file an array", "[]", "site: an array, not an object"},
        {"true for a number", "{\"station\": {\"lat\": true, \"lon\": 4}}",
         "site.station.lat: true or false, not a number of degrees north"},
        {"a latitude beyond the pole", "{\"station\": {\"lat\": 90.5, \"lon\": 4}}",
         "site.station.lat is 90.5, not degrees north (WGS 84, EPSG:4326), -90 to 90"},
        {"RD x outside the Netherlands", "{\"wells\": {\"W116\": {\"x\": -5, \"y\": 400000}}}",
         "site.wells.W116.x is -5, not metres east in RD New (EPSG:28992), 0 to 300000"},
        {"ground level in cm, as high as no ground in the Netherlands",
         "{\"wells\": {\"PbB\": {\"ground_level\": 830}}}",
         "site.wells.PbB.ground_level is 830, not metres NAP, -10 to 400"},
        {"a number beyond a double", "{\"wells\": {\"PbC\": {\"screen_top\": 1e999}}}", "a number out of range: 1e999"},
        {"a leading zero", "{\"wells\": {\"PbC\": {\"x\": 0123}}}", "a number with a leading zero"},
        {"x without y", "{\"station\": {\"x\": 103500}}", "site.station: x and y go together"},
        {"lon without lat", "{\"wells\": {\"PbA\": {\"lon\": 4.6}}}", "site.wells.PbA: lat and lon go together"},
        {"the screen upside down", "{\"wells\": {\"PbA\": {\"screen_top\": -2, \"screen_bottom\": -1}}}",
         "site.wells.PbA: screen_bottom -1 lies above screen_top -2"},
        {"the screen above ground", "{\"wells\": {\"PbA\": {\"ground_level\": 1, \"screen_top\": 1.5}}}",
         "site.wells.PbA: screen_top 1.5 lies above ground_level 1"},
        {"Latin-1 bytes", "{\"station\": {\"name\": \"M\xFCnster\"}}", "not valid UTF-8 text (save it as UTF-8)"},
        {"a control character by escape", "{\"station\": {\"name\": \"a\\u0007b\"}}",
         "site.station.name: a name of 1 to 200 characters without control characters"},
        {"a lone surrogate", "{\"station\": {\"name\": \"\\ud800x\"}}", "a high surrogate without its low one"},
        {"text after the value", "{} {}", "line 1, column 4: text after the end of the JSON value"},
        {"an empty file", "", "line 1, column 1: the text ends where a value should be"},
        {"nested too deep", std::string(40, '[') + std::string(40, ']'), "nested too deep"},
        {"a huge file", "{}" + std::string(70000, ' '), "larger than 64 KiB, more than a site description takes"},
    };
    tv::TempDir dir;
    writeDays(dir);
    const std::string in = (dir / "TORVELIN.VSs").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::spit(dir / "site.json", c.json);
        tv::spit(dir / "out.csv", "old");
        const tv::Command r = tv::shell(
            tool("csv -o " + (dir / "out.csv").string() + " --site " + (dir / "site.json").string() + " " + in));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("torvelin-data csv: the site file " + (dir / "site.json").string() + ": "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
        EXPECT_EQ(slurp(dir / "out.csv"), "old");
        EXPECT_EQ(names(dir), (std::vector<std::string>{"TORVELIN.VSs", "out.csv", "site.json"}));
    }
    // The same refusal from xlsx and netcdf, and a site file that is not there.
    tv::spit(dir / "site.json", "{\"wells\": {\"PbA\": {\"x\": 1}}}");
    for (const std::string cmd : {"xlsx", "netcdf"}) {
        SCOPED_TRACE(cmd);
        const tv::Command r = tv::shell(
            tool(cmd + " -o " + (dir / "out.csv").string() + " --site " + (dir / "site.json").string() + " " + in));
        EXPECT_EQ(r.status, 2) << r.err;
        if (r.err.find("without netCDF") == std::string::npos) {
            EXPECT_NE(r.err.find("site.wells.PbA: x and y go together"), std::string::npos) << r.err;
        }
        EXPECT_EQ(slurp(dir / "out.csv"), "old");
    }
    const tv::Command none =
        tv::shell(tool("csv -o " + (dir / "out.csv").string() + " --site " + (dir / "none.json").string() + " " + in));
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("cannot open the site file " + (dir / "none.json").string() + ": "), std::string::npos)
        << none.err;
    EXPECT_EQ(slurp(dir / "out.csv"), "old");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"TORVELIN.VSs", "out.csv", "site.json"}));
}

// A good site file (with the byte order mark a Windows editor writes) goes
// into the sidecar: the station, each well described, positions as given,
// levels in the CSV's unit shifted by their decimal point (2.15 m is 215 cm,
// never 214.99999999999997), with what x, y and the levels mean.
TEST(DataSite, SidecarGivesTheSiteInTheCsvsUnit) {
    if (!tv::fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    tv::TempDir dir;
    writeDays(dir);
    tv::spit(dir / "site.json", GOOD_SITE);
    const std::string read =
        "/usr/bin/python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))[\"site\"]; w=s[\"wells\"]; "
        "print(s[\"station\"]); print(sorted(w)); print(w[\"PbA\"]); print(w[\"W116\"]); "
        "print(s[\"x_y\"], \"|\", s[\"lat_lon\"], \"|\", s[\"levels\"])' ";
    struct Case {
        std::string options, pba, w116, levels;
    } cases[] = {
        {"", "{'x': 103510, 'y': 500260, 'ground_level': 215, 'screen_top': -100, 'screen_bottom': -250}",
         "{'lat': 52.551, 'lon': 4.621, 'ground_level': 830, 'screen_top': 300}", "cm NAP (EPSG:5709)"},
        {"--level-unit m", "{'x': 103510, 'y': 500260, 'ground_level': 2.15, 'screen_top': -1, 'screen_bottom': -2.5}",
         "{'lat': 52.551, 'lon': 4.621, 'ground_level': 8.3, 'screen_top': 3}", "m NAP (EPSG:5709)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " +
                                        tool("csv -o out.csv --site site.json " + c.options + " TORVELIN.VSs"));
        ASSERT_EQ(r.status, 0) << r.err;
        const tv::Command py = tv::shell(read + (dir / "out.csv.json").string());
        ASSERT_EQ(py.status, 0) << py.err;
        EXPECT_EQ(py.out, "{'name': 'Zelvantor, veld 3', 'x': 103500, 'y': 500250.5}\n['PbA', 'W116']\n" + c.pba +
                              "\n" + c.w116 + "\nRD New (EPSG:28992), metres | WGS 84 (EPSG:4326), degrees | " +
                              c.levels + ": ground_level, and the screen's top and bottom as levels, not depths\n");
    }
}

// The station's position is given once: --station-lat/--station-lon and a
// site file with the station's lat and lon together are refused.
TEST(DataSite, StationPositionGivenOnce) {
    tv::TempDir dir;
    writeDays(dir);
    tv::spit(dir / "site.json", "{\"station\": {\"lat\": 52.5, \"lon\": 4.6}}");
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " +
                                    tool("netcdf -o out.nc --site site.json --station-lat 52 --station-lon 4"));
    EXPECT_EQ(r.status, 2);
    if (r.err.find("without netCDF") != std::string::npos) GTEST_SKIP() << r.err;
    EXPECT_EQ(r.err,
              "torvelin-data netcdf: the station's position is given twice: by --station-lat/--station-lon "
              "and by the site file's station lat and lon (give one) (see torvelin-data netcdf --help)\n");
    EXPECT_FALSE(tv::fs::exists(dir / "out.nc"));
}

// Text from outside the record (a file name, a value the user gave) by one
// rule in the sidecar's JSON and in the workbook's XML and the netCDF
// file's attributes: valid UTF-8 kept, other bytes read as ISO 8859-1,
// control characters escaped, in JSON as \u00XX, elsewhere as \xNN.
TEST(DataText, OneRuleForTextFromOutside) {
    struct Case {
        const char* what;
        std::string raw, text, json;
    } cases[] = {
        {"Latin-1", "M\xFCnster 1950.VSs", "M\xC3\xBCnster 1950.VSs", "\"M\xC3\xBCnster 1950.VSs\""},
        {"UTF-8 kept", "M\xC3\xBCnster", "M\xC3\xBCnster", "\"M\xC3\xBCnster\""},
        {"a control byte",
         "a\x01"
         "b\x7F",
         "a\\x01b\\x7F", "\"a\\u0001b\\u007f\""},
        {"a Windows path", "C:\\data\\x.VSs", "C:\\data\\x.VSs", "\"C:\\\\data\\\\x.VSs\""},
        {"an overlong NUL: Latin-1", "\xC0\x80", "\xC3\x80\\x80", "\"\xC3\x80\\u0080\""},
        {"an encoded surrogate: Latin-1", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\\x80", "\"\xC3\xAD\xC2\xA0\\u0080\""},
        {"beyond U+10FFFF: Latin-1", "\xF4\x90\x80\x80", "\xC3\xB4\\x90\\x80\\x80",
         "\"\xC3\xB4\\u0090\\u0080\\u0080\""},
        {"C1 in UTF-8",
         "a\xC2\x85"
         "b",
         "a\\x85b", "\"a\\u0085b\""},
        {"the line separator",
         "a\xE2\x80\xA8"
         "b",
         "a\\u2028b", "\"a\\u2028b\""},
        {"U+FFFE, no XML character", "\xEF\xBF\xBE", "\\uFFFE", "\"\\ufffe\""},
        {"four bytes kept", "\xF0\x9F\x8C\xA7", "\xF0\x9F\x8C\xA7", "\"\xF0\x9F\x8C\xA7\""},
        {"a quote", "a\"b", "a\"b", "\"a\\\"b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tvdata::utf8Text(c.raw), c.text);
        EXPECT_EQ(tvdata::jsonString(c.raw, true), c.json);
    }
}
