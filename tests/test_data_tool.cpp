// torvelin-data, run as the built program on small files the tests write.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "UNTLYSI0.h"
#include "export/sha256.h"
#include "support.h"

#if TORVELIN_HAVE_NETCDF
#include <netcdf.h>
#endif

namespace {

using UNTLYSI0::POSNN;

// Builds the shell command line from the built program's path, which the build passes in as
// TORVELIN_DATA, and the arguments as they are given. Nothing is quoted, so a caller quotes a path
// that holds spaces or shell characters itself, as the sidecar test does with its odd file name.
std::string tool(const std::string& args) { return std::string(TORVELIN_DATA) + " " + args; }

using tv::slurp;

// Builds one line of check's tally: two spaces, the kind left-aligned in 8 columns, a space, then
// the count right-aligned in 6. For example, countLine("number", 3) gives "  number        3".
// Tests search for it alone, with "\n" after it, or with "  (1 shown)" after it. snprintf cuts the
// text at 63 characters, and no kind here comes near that.
std::string countLine(const std::string& kind, long n) {
    char b[64];
    std::snprintf(b, sizeof b, "  %-8s %6ld", kind.c_str(), n);
    return b;
}

// Lists the nine kinds that check counts. Each test walks this list and looks for one count line
// per kind, so a kind that check reports but that is missing here is never looked at.
const char* const KINDS[] = {"layout", "partial", "control", "date", "weekday", "number", "flag", "reading", "scale"};

}  // namespace

// The sample command must give the bundled data/TORVELIN.VSs byte for byte, on stdout and through
// -o alike.
TEST(DataSample, IsTheBundledRecordByteForByte) {
    const std::string bundled = slurp(tv::fs::path(TORVELIN_SOURCE_DIR) / "data" / "TORVELIN.VSs");
    // 7519 records of 96 bytes each is 721824 bytes, so the bundled file holds whole records and
    // no partial tail.
    ASSERT_EQ(bundled.size(), 7519u * 96u);
    const tv::Command c = tv::shell(tool("sample"));
    ASSERT_EQ(c.status, 0) << c.err;
    // With == inside EXPECT_TRUE, a failure prints only the message rather than both 721824-byte
    // strings.
    EXPECT_TRUE(c.out == bundled) << "torvelin-data sample no longer writes data/TORVELIN.VSs";

    tv::TempDir dir;
    const tv::Command o = tv::shell(tool("sample -o " + (dir / "S.VSs").string()));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(slurp(dir / "S.VSs") == bundled);
    // After -o, the folder may hold only S.VSs, so any file the writer used on the way must have
    // been renamed or removed.
    EXPECT_EQ(std::distance(tv::fs::directory_iterator(dir.path()), tv::fs::directory_iterator()), 1)
        << "a temporary file was left behind";
}

// check on the bundled record must exit 0 and name its 7519 records and their first and last
// dates.
TEST(DataSample, PassesCheckWithoutFaults) {
    const tv::Command c = tv::shell(tool("check " + std::string(TORVELIN_SOURCE_DIR) + "/data/TORVELIN.VSs"));
    EXPECT_EQ(c.status, 0) << c.out;
    EXPECT_NE(c.out.find("checked 7519 records, 1941-06-01 to 1961-12-31\n"), std::string::npos) << c.out;
    for (const char* k : KINDS) {
        // Every kind but scale must count 0. Scale notes do not make the status 1, as the status-0
        // scale cases below show, so the bundled file is not held to having none.
        if (std::string(k) != "scale") {
            EXPECT_NE(c.out.find(countLine(k, 0) + "\n"), std::string::npos) << k << "\n" << c.out;
        }
    }
}

// One fault a fixture: the line check writes for it, and its count.
TEST(DataCheck, ReportsEachKindOfFaultWithRecordDateAndPositions) {
    // Each case holds one fault. edit changes the four dry days before they are written (null for
    // no change), and tail is appended after the last whole record. kind is the one count expected
    // to be 1, line is check's whole line for the fault, and status is 1 for a fault and 0 for a
    // scale note.
    struct Case {
        const char* what;
        std::function<void(std::vector<tv::Record>&)> edit;
        std::string tail;
        const char* kind;
        std::string line;
        int status;
    };
    // The first case's tail "ZELV 1941" is 9 bytes, less than a 96-byte record. After records 0 to
    // 3, check calls it record 4, positions 1-9, with "(-)" where a date would stand.
    const std::vector<Case> cases = {
        {"partial record", nullptr, "ZELV 1941", "partial",
         "partial  record 4 (-) pos 1-9: 9 bytes after the last whole record; the viewer never reads them", 1},
        {"a day left out", [](auto& v) { v.erase(v.begin() + 2); }, "", "date",
         "date     record 2 (1941-06-04) pos 6-13: 1941-06-04 where 1941-06-03 follows the record before it", 1},
        {"no date", [](auto& v) { v[1].at(6, "19410631"); }, "", "date",
         "date     record 1 (date \"19410631\") pos 6-13: \"19410631\" is not a date (YYYYMMDD)", 1},
        {"weekday", [](auto& v) { v[0].at(15, "MA"); }, "", "weekday",
         "weekday  record 0 (1941-06-01) pos 15-16: \"MA\" does not match the date, a \"ZO\"", 1},
        {"no weekday", [](auto& v) { v[3].at(15, "Mo"); }, "", "weekday",
         "weekday  record 3 (1941-06-04) pos 15-16: \"Mo\" is not a weekday code (MA DI WO DO VR ZA ZO)", 1},
        {"rain not a number", [](auto& v) { v[1].at(17, "12 3"); }, "", "number",
         "number   record 1 (1941-06-02) pos 17-20: rainfall \"12 3\" is not a number; the screens show it as 0", 1},
        {"drain left-aligned", [](auto& v) { v[2].at(32, "15  "); }, "", "number",
         "number   record 2 (1941-06-03) pos 32-35: drain of tank 3 \"15  \" is not a number; the screens show it as 0",
         1},
        {"operation flag", [](auto& v) { v[0].at(41, "x"); }, "", "flag",
         "flag     record 0 (1941-06-01) pos 41: operation flag of NN4 \"x\" is neither a digit nor blank", 1},
        {"rainfall flag", [](auto& v) { v[0].at(21, "*"); }, "", "flag",
         "flag     record 0 (1941-06-01) pos 21: rainfall flag \"*\" is neither a digit nor blank", 1},
        {"reading flag", [](auto& v) { v[1].at(46, "8"); }, "", "flag",
         "flag     record 1 (1941-06-02) pos 46: reading flag of Pb1 \"8\" is neither \"9\" nor blank", 1},
        {"blank rainfall", [](auto& v) { v[1].at(17, "    "); }, "", "reading",
         "reading  record 1 (1941-06-02) pos 17-20: rainfall is blank; the charts draw it as a dry day", 1},
        {"flagged well, blank", [](auto& v) { v[2].at(81, "9"); }, "", "reading",
         "reading  record 2 (1941-06-03) pos 77-80: dune well W116 is flagged as read but its field is blank; the "
         "chart draws it at 0",
         1},
        {"unflagged well", [](auto& v) { v[2].num(82, 4, 500); }, "", "reading",
         "reading  record 2 (1941-06-03) pos 82-86: dune well W194 holds 500 cm NAP (\" 500\") but is not flagged as "
         "read; no chart draws it and csv leaves it empty",
         1},
        {"B without 66", [](auto& v) { v[0].num(67, 4, 150).at(71, "9"); }, "", "reading",
         "reading  record 0 (1941-06-01) pos 71: piezometer B is flagged as read but position 66 is not \"9\"; the "
         "piezometer chart skips it",
         1},
        {"missing drain with a value", [](auto& v) { v[3].num(22, 4, 120).at(26, "9"); }, "", "reading",
         "reading  record 3 (1941-06-04) pos 22-26: drain of tank 1 holds 1.2 mm (\" 120\") but its flag 9 says no "
         "observation; the chart draws it, csv leaves it empty",
         1},
        {"line break", [](auto& v) { v[1].at(5, "\n"); }, "", "control",
         "control  record 1 (1941-06-02) pos 5: control character \"\\x0A\" in the record", 1},
        {"heavy rain", [](auto& v) { v[0].num(17, 4, 401); }, "", "scale",
         "scale    record 0 (1941-06-01) pos 17-20: rainfall 40.1 mm lies above the chart's scale, which ends at 40 mm",
         0},
        {"negative drain", [](auto& v) { v[1].num(27, 4, -5); }, "", "scale",
         "scale    record 1 (1941-06-02) pos 27-30: drain of tank 2 -0.05 mm lies below the chart's scale, which "
         "starts "
         "at 0 mm; no bar is drawn",
         0},
        {"tank piezometer", [](auto& v) { v[1].num(57, 4, 121).at(61, "9"); }, "", "scale",
         "scale    record 1 (1941-06-02) pos 57-60: piezometer in tank 4 121 lies below the chart's scale, which "
         "starts at "
         "122",
         0},
        {"piezometer A", [](auto& v) { v[2].num(62, 4, 376).num(67, 4, 200).num(72, 4, 200).at(66, "9"); }, "", "scale",
         "scale    record 2 (1941-06-03) pos 62-65: piezometer A 376 cm NAP lies above the chart's scale, which ends "
         "at "
         "+375 cm NAP",
         0},
        {"dune well", [](auto& v) { v[3].num(77, 4, 399).at(81, "9"); }, "", "scale",
         "scale    record 3 (1941-06-04) pos 77-80: dune well W116 399 cm NAP lies below the chart's scale, which "
         "starts "
         "at +400 cm NAP",
         0},
    };
    // Each case gets its own fresh folder, so no file from one case reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        auto recs = tv::dryDays(4);
        // Cases with a null edit write the four dry days unchanged, so only the tail can be at
        // fault.
        if (c.edit) c.edit(recs);
        tv::writeObservations(dir.path(), recs, c.tail);
        // check runs with no file argument from inside the folder, so it reads the TORVELIN.VSs
        // that writeObservations put there.
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("check"));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        // The line is searched with its "\n", so it must end where the expected text ends; a
        // longer line with the same start does not match.
        EXPECT_NE(r.out.find(c.line + "\n"), std::string::npos) << r.out;
        // Exactly one kind must count 1 and the other eight must count 0. The count is matched as
        // a prefix, so text after it on the same line does not matter.
        for (const char* k : KINDS)
            EXPECT_NE(r.out.find(countLine(k, std::string(k) == c.kind ? 1 : 0)), std::string::npos) << k << "\n"
                                                                                                     << r.out;
        // The closing line is "1 fault" for the status-1 cases and "clean, 1 note" for the scale
        // cases, which exit 0.
        EXPECT_NE(r.out.find(c.status == 1 ? "\n1 fault\n" : "\nclean, 1 note\n"), std::string::npos) << r.out;
    }
}

// Values placed exactly on the ends of the chart scales must give no scale note. They match the
// scale cases above, where one step beyond each end was noted.
TEST(DataCheck, ValuesOnTheScalesEdgesAreClean) {
    tv::TempDir dir;
    auto recs = tv::dryDays(3);
    // Rain of 400 tenths (40.0 mm) and the NN1 drain of 4000 hundredths (40 mm) sit on the 40 mm
    // end that 401 tenths went past. Pb1 at 122, flagged at 46, sits on the start that 121 fell
    // below.
    recs[0].num(17, 4, 400).num(22, 4, 4000).num(42, 4, 122).at(46, "9").num(47, 4, 175).at(51, "9");
    // PbB at 375 sits on the +375 cm NAP end that 376 went past. The flags at 66, 71 and 76 make
    // PbA, PbB and PbC all count as read.
    recs[1].num(62, 4, 0).num(67, 4, 375).num(72, 4, 150).at(66, "9").at(71, "9").at(76, "9");
    // W116 at 400 sits on the +400 cm NAP start that 399 fell below. The digits 5 and 7 at 26 and
    // 21 are valid flags, and "   12" at 87 is right-aligned text, so none of these is a fault.
    recs[2].num(77, 4, 400).at(81, "9").num(82, 4, 818).at(86, "9").at(26, "5").at(21, "7").at(87, "   12");
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("check " + (dir / "TORVELIN.VSs").string()));
    EXPECT_EQ(r.status, 0) << r.out;
    // "\nclean\n" with no ", 1 note" after it means no kind counted anything.
    EXPECT_NE(r.out.find("\nclean\n"), std::string::npos) << r.out;
}

// --max 1 limits each kind to one printed line, but the kind's count still covers every fault
// found.
TEST(DataCheck, MaxCapsTheLinesOfAKindButNotItsCount) {
    tv::TempDir dir;
    auto recs = tv::dryDays(5);
    // An "x" at position 17 makes the rainfall of records 0, 1 and 2 not a number, which gives
    // three number faults.
    for (int i = 0; i < 3; ++i) recs[static_cast<size_t>(i)].at(17, "x");
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("check --max 1 " + (dir / "TORVELIN.VSs").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("number   record 0 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("number   record 1 "), std::string::npos) << r.out;
    // The count line says 3 and then "  (1 shown)", so a reader can tell that lines were held
    // back.
    EXPECT_NE(r.out.find(countLine("number", 3) + "  (1 shown)\n"), std::string::npos) << r.out;
}

// Usage errors and unreadable files must exit 2 with exactly the given stderr, one line ending in
// "\n", and nothing on stdout. Each case runs inside the empty temporary folder, so relative names
// such as x.VSs or x.nc point at nothing there.
TEST(DataTool, UsageAndUnreadableFilesEndWithStatus2AndOneLine) {
    tv::TempDir dir;
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"", "torvelin-data: no command given (see torvelin-data --help)\n"},
        {"bogus", "torvelin-data: unknown command 'bogus' (see torvelin-data --help)\n"},
        {"check --max x",
         "torvelin-data check: option --max needs a whole number of 0 or more, not 'x' (see "
         "torvelin-data check --help)\n"},
        {"csv --frobnicate", "torvelin-data csv: unknown option '--frobnicate' (see torvelin-data csv --help)\n"},
        {"csv -o", "torvelin-data csv: option -o needs a file name (see torvelin-data csv --help)\n"},
        {"sample extra", "torvelin-data sample: unexpected argument 'extra' (see torvelin-data sample --help)\n"},
        {"csv --format tidy",
         "torvelin-data csv: option --format needs wide or long, not 'tidy' (see torvelin-data csv "
         "--help)\n"},
        {"csv --format", "torvelin-data csv: option --format needs wide or long (see torvelin-data csv --help)\n"},
        {"csv --meta", "torvelin-data csv: option --meta needs a file name (see torvelin-data csv --help)\n"},
        {"csv --meta m.json --no-meta",
         "torvelin-data csv: --meta and --no-meta together (see torvelin-data csv "
         "--help)\n"},
        {"check --crlf", "torvelin-data check: unknown option '--crlf' (see torvelin-data check --help)\n"},
        {"netcdf x.VSs", "torvelin-data netcdf: -o FILE.nc is required (see torvelin-data netcdf --help)\n"},
        {"netcdf --format long -o x.nc",
         "torvelin-data netcdf: unknown option '--format' (see torvelin-data netcdf "
         "--help)\n"},
        {"summary a b", "torvelin-data summary: one observation file at a time (see torvelin-data summary --help)\n"},
        // Each option's value as --x VALUE or --x=VALUE; missing at the end of the line.
        {"check --max", "torvelin-data check: option --max needs a number (see torvelin-data check --help)\n"},
        {"check --max=99999999999999999999",
         "torvelin-data check: option --max 99999999999999999999 is too large; the "
         "largest is 9223372036854775807 (see torvelin-data check --help)\n"},
        {"check --format",
         "torvelin-data check: option --format takes text, json or csv, not '' (see torvelin-data "
         "check --help)\n"},
        {"check --format=xml",
         "torvelin-data check: option --format takes text, json or csv, not 'xml' (see "
         "torvelin-data check --help)\n"},
        {"summary --format",
         "torvelin-data summary: option --format takes text, csv or json (see torvelin-data "
         "summary --help)\n"},
        {"summary --format=",
         "torvelin-data summary: option --format takes text, csv or json, not '' (see "
         "torvelin-data summary --help)\n"},
        {"csv --format=", "torvelin-data csv: option --format needs wide or long (see torvelin-data csv --help)\n"},
        {"csv --output=", "torvelin-data csv: option --output= needs a file name (see torvelin-data csv --help)\n"},
        {"csv -o a --output b", "torvelin-data csv: --output given twice (see torvelin-data csv --help)\n"},
        {"csv --dammed",
         "torvelin-data csv: option --dammed takes recorded or spread (see torvelin-data csv --help)\n"},
        {"csv --dammed=",
         "torvelin-data csv: option --dammed takes recorded or spread, not '' (see torvelin-data csv "
         "--help)\n"},
        {"csv --attr=x", "torvelin-data csv: option --attr takes NAME=VALUE, not 'x' (see torvelin-data csv --help)\n"},
        {"csv --attr a=1 --attr=a=2", "torvelin-data csv: --attr a given twice (see torvelin-data csv --help)\n"},
        {"netcdf --station-lat",
         "torvelin-data netcdf: option --station-lat takes degrees north, -90 to 90 (see "
         "torvelin-data netcdf --help)\n"},
        {"netcdf --station-lon=200",
         "torvelin-data netcdf: option --station-lon takes degrees east, -180 to 180, not "
         "'200' (see torvelin-data netcdf --help)\n"},
        {"netcdf --station-lat 1 -o x.nc",
         "torvelin-data netcdf: --station-lat and --station-lon go together (see "
         "torvelin-data netcdf --help)\n"},
        {"summary --year-start=13",
         "torvelin-data summary: option --year-start takes a month, 1 to 12, not '13' (see "
         "torvelin-data summary --help)\n"},
        {"summary --year calendar --year-start 4",
         "torvelin-data summary: --year-start is for --year hydrological (a "
         "calendar year begins in January) (see torvelin-data summary "
         "--help)\n"},
        {"summary --by", "torvelin-data summary: option --by takes year or month (see torvelin-data summary --help)\n"},
        {"sample --force=1", "torvelin-data sample: unknown option '--force=1' (see torvelin-data sample --help)\n"},
        {"check -- -x y", "torvelin-data check: one observation file at a time (see torvelin-data check --help)\n"},
        {"repair x.VSs",
         "torvelin-data repair: -o OUT is missing (repair never writes over its input) (see "
         "torvelin-data repair --help)\n"},
        {"repair -o r.VSs", "torvelin-data repair: the file to repair is missing (see torvelin-data repair --help)\n"},
        {"xlsx x.VSs", "torvelin-data xlsx: -o FILE.xlsx is required (see torvelin-data xlsx --help)\n"},
        {"check " + (dir / "none").string(),
         "torvelin-data check: cannot open " + (dir / "none").string() + ": No such file or directory\n"},
        {"summary " + dir.path().string(),
         "torvelin-data summary: cannot read " + dir.path().string() + ": Is a directory\n"},
    };
    // Status, stderr and stdout are all compared in full, so an extra line or a stray byte on
    // stdout fails the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool(c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // No FILE: TORVELIN.VSs in the current folder, which is not there.
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("csv"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "torvelin-data csv: cannot open TORVELIN.VSs: No such file or directory\n");

    // Each --help must exit 0 and start its stdout with the usage line. rfind(prefix, 0) == 0
    // tests for a start, since a search back from 0 can only match at 0.
    for (const char* cmd : {"--help", "check --help", "csv --help", "summary --help", "sample --help", "repair --help",
                            "netcdf --help"}) {
        const tv::Command h = tv::shell(tool(cmd));
        EXPECT_EQ(h.status, 0) << cmd;
        EXPECT_EQ(h.out.rfind("usage: torvelin-data", 0), 0u) << cmd << "\n" << h.out;
    }
}

// Every option with a value reads the same as --x VALUE and as --x=VALUE.
TEST(DataTool, OptionValuesAfterASpaceOrAnEqualsSign) {
    // Forty days from 1941-06-01 run to 1941-07-10, so the monthly summary has a whole June of 30
    // days, the row its expected start checks.
    tv::TempDir dir;
    auto recs = tv::dryDays(40);
    recs[2].at(15, "XX");  // one fault for check to find
    tv::writeObservations(dir.path(), recs);
    // The file's full path goes last on both command lines, so the two forms differ only in how
    // the options are written.
    const std::string file = (dir / "TORVELIN.VSs").string();
    const struct {
        std::string spaced, joined, starts;
    } cases[] = {
        {"summary --format csv --by month --year hydrological --year-start 10",
         "summary --format=csv --by=month --year=hydrological --year-start=10",
         "year,month,from,to,tank,days,present,missing,complete,partial,rain [mm],drain [mm],rain - drain [mm],dammed "
         "runs,pumped days\n1940/41,6,1941-06-01,1941-06-30,NN1,30,30,0,true,false,"},
        {"check --max 0 --format json", "check --max=0 --format=json", "{\"kind\":\"summary\",\"records\":40,"},
        {"csv --format long --dammed spread --attr source=x --output -",
         "csv --format=long --dammed=spread --attr=source=x -o -",
         "date,record,series,value,unit,flag\n1941-06-01,0,rain,0,mm,0\n"},
    };
    // Only the spaced form is checked against the expected start. The joined form must then match
    // it in stdout, stderr and status, so it is held to the same text. The third pair also
    // compares "--output -" with "-o -", which both write the CSV to stdout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spaced);
        const tv::Command a = tv::shell(tool(c.spaced + " " + file));
        const tv::Command b = tv::shell(tool(c.joined + " " + file));
        // Only the first 400 bytes of stdout go into a failure message, which keeps it readable.
        EXPECT_EQ(a.out.rfind(c.starts, 0), 0u) << a.out.substr(0, 400) << a.err;
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.err, b.err);
        EXPECT_EQ(a.status, b.status);
    }
}

// An option with a value given twice is refused, whichever way each is
// written, before anything is read or written: no value silently wins. A
// flag twice is the same flag, and --attr repeats with another name.
TEST(DataTool, AnOptionWithAValueIsGivenOnce) {
    // The folder holds five dry days as TORVELIN.VSs, so commands that would read the file have
    // one to read; a refusal must come before any reading or writing.
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::dryDays(5));
    const struct {
        std::string args;
        std::string err;
    } cases[] = {
        {"summary --format csv --format json",
         "torvelin-data summary: --format given twice (see torvelin-data summary --help)\n"},
        {"summary --format=csv --format=csv",
         "torvelin-data summary: --format given twice (see torvelin-data summary --help)\n"},
        {"summary --by month --by=year",
         "torvelin-data summary: --by given twice (see torvelin-data summary --help)\n"},
        {"summary --year hydrological --year-start 4 --year-start 10",
         "torvelin-data summary: --year-start given twice (see torvelin-data summary --help)\n"},
        {"summary --year calendar --year hydrological",
         "torvelin-data summary: --year given twice (see torvelin-data summary --help)\n"},
        {"check --max 1 --max=2", "torvelin-data check: --max given twice (see torvelin-data check --help)\n"},
        {"check --format json --format json",
         "torvelin-data check: --format given twice (see torvelin-data check --help)\n"},
        {"csv --format long --format wide", "torvelin-data csv: --format given twice (see torvelin-data csv --help)\n"},
        {"csv --dammed spread --dammed recorded",
         "torvelin-data csv: --dammed given twice (see torvelin-data csv --help)\n"},
        {"csv --meta a.json --meta=b.json", "torvelin-data csv: --meta given twice (see torvelin-data csv --help)\n"},
        {"csv -o a.csv -o b.csv", "torvelin-data csv: -o given twice (see torvelin-data csv --help)\n"},
        {"netcdf -o a.nc --station-lat 52 --station-lon 4 --station-lat=53",
         "torvelin-data netcdf: --station-lat given twice (see torvelin-data netcdf --help)\n"},
        {"netcdf -o a.nc --station-lon 4 --station-lon 5 --station-lat 52",
         "torvelin-data netcdf: --station-lon given twice (see torvelin-data netcdf --help)\n"},
        {"repair TORVELIN.VSs -o a.VSs --max 1 --max 2",
         "torvelin-data repair: --max given twice (see torvelin-data repair --help)\n"},
        {"sample -o a.VSs --output b.VSs",
         "torvelin-data sample: --output given twice (see torvelin-data sample --help)\n"},
    };
    // The input's bytes are kept so that, after every refusal, the file can be shown to be
    // untouched.
    const std::string input = slurp(dir / "TORVELIN.VSs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool(c.args));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        // One entry in the folder, TORVELIN.VSs itself, shows that no output, sidecar or temporary
        // file was created by a refused command.
        EXPECT_EQ(std::distance(tv::fs::directory_iterator(dir.path()), tv::fs::directory_iterator()), 1)
            << "nothing written";
    }
    EXPECT_TRUE(slurp(dir / "TORVELIN.VSs") == input);
    // A flag twice, and --attr of two names, are taken.
    const tv::Command once = tv::shell("cd " + dir.path().string() + " && " + tool("csv --crlf --no-meta --attr a=1"));
    const tv::Command twice = tv::shell("cd " + dir.path().string() + " && " +
                                        tool("csv --crlf --crlf --no-meta --no-meta --attr a=1 --attr b=2"));
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.out.rfind("record,date,weekday,rain [mm]", 0), 0u);
    // A CRLF line end shows that --crlf still took effect when it was given twice.
    EXPECT_NE(twice.out.find("\r\n"), std::string::npos);
    EXPECT_EQ(twice.out, once.out);
}

// Three days with every kind of cell, plus a 4-byte tail, checked against the exact wide CSV and
// its stderr.
TEST(DataCsv, ThreeDaysWhole) {
    tv::TempDir dir;
    auto recs = tv::dryDays(3);
    // In record 0, rain of 15 tenths is 1.5 mm with flag 5. The NN1 drain of 1000 hundredths is 10
    // mm, and flag 1 is read as pumped. Pb1 127 is flagged at 46, and PbB 140 counts through the 9
    // at 66. W116 600 is flagged at 81. " 1,2 " at 92 is trimmed and quoted for its comma.
    recs[0]
        .num(17, 4, 15)
        .at(21, "5")
        .num(22, 4, 1000)
        .at(26, "1")
        .at(27, "    9")  // missing drain, blank: empty
        .num(32, 4, 120)
        .at(36, "9")  // missing drain with a value: empty all the same
        .num(42, 4, 127)
        .at(46, "9")
        .num(47, 4, 130)  // not flagged: empty
        .num(62, 4, 150)
        .at(66, "9")
        .num(67, 4, 140)  // B goes with the "9" at 66
        .num(77, 4, 600)
        .at(81, "9")
        .num(82, 4, 500)  // not flagged: empty
        .at(87, "   12")
        .at(92, " 1,2 ");
    // Rain "1 2 " is the one field that is not a number. Its rain flag still shows 0, since a
    // blank flag reads as 0.
    recs[1].at(17, "1 2 ").at(92, "\xE9");  // not a number: empty; byte E9 is an e with an accent
    // The NN4 drain of 5 hundredths is 0.05 mm, and flag 4 reads as dammed. Pb4 160 at 57 is
    // flagged at 61. W194 " 1e3", flagged at 86, becomes 1000.
    recs[2].num(37, 4, 5).at(41, "4").at(82, " 1e3").at(86, "9").num(57, 4, 160).at(61, "9");
    // The "ZELV" tail gives 4 bytes after the last whole record. They are reported on stderr and
    // get no row.
    tv::writeObservations(dir.path(), recs, "ZELV");
    // With no -o, the CSV goes to stdout and both stdout and stderr can be compared whole.
    const tv::Command r = tv::shell(tool("csv " + (dir / "TORVELIN.VSs").string()));
    // A field that is not a number and the partial record are faults of the file.
    ASSERT_EQ(r.status, 1) << r.err;
    // Stands for an operation flag that is blank or 0: flag cell 0 and the four decoded cells
    // false.
    const std::string ordinary = "0,false,false,false,false";  // flag (blank reads as 0) and what it says
    EXPECT_EQ(r.out,
              "record,date,weekday,rain [mm],rain flag,"
              "NN1 drain [mm],NN1 flag,NN1 pumped,NN1 dammed,NN1 supplemented,NN1 missing,"
              "NN2 drain [mm],NN2 flag,NN2 pumped,NN2 dammed,NN2 supplemented,NN2 missing,"
              "NN3 drain [mm],NN3 flag,NN3 pumped,NN3 dammed,NN3 supplemented,NN3 missing,"
              "NN4 drain [mm],NN4 flag,NN4 pumped,NN4 dammed,NN4 supplemented,NN4 missing,"
              "Pb1 [reading],Pb2 [reading],Pb3 [reading],Pb4 [reading],PbA [cm NAP],"
              "PbB [cm NAP],PbC [cm NAP],W116 [cm NAP],W194 [cm NAP],Q 87-91 [as recorded],Q 92-96 [as recorded]\n"
              "0,1941-06-01,ZO,1.5,5,10,1,true,false,false,false,,9,false,false,false,true,,9,false,false,false,true,"
              "0," +
                  ordinary +
                  ",127,,,,150,140,,600,,12,\"1,2\"\n"
                  "1,1941-06-02,MA,,0,0," +
                  ordinary + ",0," + ordinary + ",0," + ordinary + ",0," + ordinary +
                  ",,,,,,,,,,,\xC3\xA9\n"
                  "2,1941-06-03,DI,0,0,0," +
                  ordinary + ",0," + ordinary + ",0," + ordinary +
                  ",0.05,4,false,true,false,false,,,,160,,,,,1000,,\n");
    // The partial record has a line of its own and is not part of the tally: "1 fault(s)" counts
    // only the rainfall that is not a number.
    EXPECT_EQ(r.err,
              "torvelin-data csv: the last 4 bytes of " + (dir / "TORVELIN.VSs").string() +
                  " are not a whole record and were left out\n"
                  "torvelin-data csv: 1 fault(s) written as empty cells: 0 date(s) not a day or not in their place, "
                  "1 field(s) not numbers, 0 flag(s) neither a digit nor blank (torvelin-data check lists them)\n");
}

// The output file must be replaced whole or left alone.
TEST(DataCsv, OutputFileIsWholeOrNotThere) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::dryDays(30));
    const std::string in = (dir / "TORVELIN.VSs").string();
    // An old file of the same name is replaced whole.
    std::ofstream(dir / "out.csv") << "old";
    // An existing out.csv holding "old" must be replaced by the new CSV, not appended to.
    tv::Command r = tv::shell(tool("csv -o " + (dir / "out.csv").string() + " " + in));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = slurp(dir / "out.csv");
    // The file written through -o must equal what the same command writes to stdout without -o.
    EXPECT_EQ(written, tv::shell(tool("csv " + in)).out);
    // Thirty records plus the header make 31 line ends.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 31);
    // The observation file, the CSV and its sidecar, and no temporary file.
    EXPECT_EQ(std::distance(tv::fs::directory_iterator(dir.path()), tv::fs::directory_iterator()), 3);
    // The sidecar is named by appending .json to the output's name.
    EXPECT_TRUE(tv::fs::exists(dir / "out.csv.json"));
    // A folder that is not there: status 2, and nothing written.
    r = tv::shell(tool("csv -o " + (dir / "no" / "out.csv").string() + " " + in));
    // When the output's folder does not exist, the command exits 2 and does not create the folder.
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(tv::fs::exists(dir / "no"));
}

TEST(DataSummary, SmallFileWhole) {
    tv::TempDir dir;
    // 30 December 1941 to 2 January 1942.
    auto recs = tv::dryDays(4, 212);
    // 212 days after 1941-06-01 is 1941-12-30 (183 days to 1 December plus 29). Record 0 gets 10
    // mm of rain, an NN1 drain of 2.50 mm with flag 1 and an NN2 drain of 1.00 mm with flag 1. 26
    // + 5 is NN2's flag, five bytes after NN1's.
    recs[0].num(17, 4, 100).num(22, 4, 250).at(26, "1").num(27, 4, 100).at(26 + 5, "1");
    // Record 1 (31 December) gets rain of 5.5 mm, bringing 1941 to 15.5 mm. The 4s at 26 and 31
    // dam NN1 and NN2, and the 8 at 36 marks NN3 as supplemented. Pb1 130 and PbA 200 are flagged
    // as read, which makes December's one piezometer day.
    recs[1].num(17, 4, 55).at(26, "4").at(31, "4").at(36, "8").num(42, 4, 130).at(46, "9").num(62, 4, 200).at(66, "9");
    // Record 2 (1 January) gets an NN1 drain of 12.34 mm with flag 5, pumped and dammed. NN4's
    // field at 37 is blank with the 9 at 41, a missing day, which with 2 January gives NN4 no day
    // present in 1942. W116 600 is flagged.
    recs[2].num(22, 4, 1234).at(26, "5").at(37, "    9").num(77, 4, 600).at(81, "9");
    recs[3].at(17, "abc ").num(82, 4, 500).at(86, "9").num(77, 4, 610);  // W116 not flagged: not a reading
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("summary " + (dir / "TORVELIN.VSs").string()));
    // A rainfall that is not a number, on 2 January, makes the status 1 and leaves that day out of
    // every tank's "present" count.
    ASSERT_EQ(r.status, 1) << "a rainfall that is not a number is a fault: " << r.err;
    EXPECT_EQ(r.out,
              "Water balance (mm) per calendar year and tank: rain and drain over the days present (both read),\n"
              "the drain with its dammed runs spread over their days\n"
              "year tank  days present missing complete     rain    drain rain-drain dammed pumped\n"
              // NN1: the run of 30 and 31 December shows 12.34 mm on its second day: 6.17 a day.
              "1941 NN1    365       2     363 partial      15.5      8.7        6.8      1      1\n"
              // NN2: a run that shows no water holds 0, and is spread as 0.
              "1941 NN2    365       2     363 partial      15.5      1.0       14.5      1      1\n"
              "1941 NN3    365       2     363 partial      15.5      0.0       15.5      0      0\n"
              "1941 NN4    365       2     363 partial      15.5      0.0       15.5      0      0\n"
              // 2 January's rain is not a number: only 1 January is present.
              "1942 NN1    365       1     364 partial       0.0      6.2       -6.2      0      1\n"
              "1942 NN2    365       1     364 partial       0.0      0.0        0.0      0      0\n"
              "1942 NN3    365       1     364 partial       0.0      0.0        0.0      0      0\n"
              "1942 NN4    365       0     365 partial       0.0      0.0        0.0      0      0\n"
              "dammed: dammed runs that begin in the period; pumped: days with the well pumped\n"
              "  1941: partial, the file covers 1941-12-30 to 1941-12-31 only (2 of 365 days)\n"
              "  1942: partial, the file covers 1942-01-01 to 1942-01-02 only (2 of 365 days)\n"
              "\n"
              "Readings by series (rain and drain: days with a value; the others: days read)\n"
              "year   Rzel   NN1   NN2   NN3   NN4   Pb1   Pb2   Pb3   Pb4   PbA   PbB   PbC  W116  W194\n"
              "1941      2     2     2     2     2     1     0     0     0     1     0     0     0     0\n"
              "1942      1     2     2     2     1     0     0     0     0     0     0     0     1     1\n"
              "all       3     4     4     4     3     1     0     0     0     1     0     0     1     1\n"
              "\n"
              "Days with a piezometer reading, in a tank or outside; \".\" where the file has no day of the month\n"
              "year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec\n"
              "1941   .   .   .   .   .   .   .   .   .   .   .   1\n"
              "1942   0   .   .   .   .   .   .   .   .   .   .   .\n"
              "\n"
              "Days with a dune-well reading (W116 or W194); \".\" where the file has no day of the month\n"
              "year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec\n"
              "1941   .   .   .   .   .   .   .   .   .   .   .   0\n"
              "1942   2   .   .   .   .   .   .   .   .   .   .   .\n");
}

namespace {

// The cells of one CSV line (RFC 4180: quoted cells may hold commas and doubled quotes).
struct CellCase {
    const char* what;
    int pos;  // where the text goes in the record
    std::string text;
    std::string column;  // its heading
    std::string cell;    // as the CSV must hold it, unquoted
};

// Each case in a record of its own; the CSV's row of that record, cell
// `column`. `status`: 1 when a case is a fault of the file; `options` for csv.
void expectCells(const std::vector<CellCase>& cases, int status = 0, const std::string& options = "") {
    // One dry-day record is written per case, with the case's text at its position. csv runs, with
    // options when given. Then each case's row, in order, must hold the expected text in the
    // column with that heading.
    tv::TempDir dir;
    auto recs = tv::dryDays(static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        recs[i].at(cases[i].pos, cases[i].text);
        // Readings of the piezometers and wells count when flagged "9".
        if (cases[i].pos >= 42 && cases[i].pos <= 82) recs[i].at(cases[i].pos + 4, "9");
        // PbA, PbB and PbC (62, 67, 72) also need the "9" at 66, as the "B without 66" check case
        // shows. For PbB this sets both 71 and 66.
        if (cases[i].pos >= 62 && cases[i].pos <= 72) recs[i].at(66, "9");
    }
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("csv " + options + " " + (dir / "TORVELIN.VSs").string()));
    ASSERT_EQ(r.status, status) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    const auto header = tv::csvCells(line);
    // There are 40 columns: record, date, weekday, rain and its flag (5), six for each of the four
    // tanks (24), Pb1 to Pb4, PbA to PbC, W116 and W194 (9), and the two Q fields.
    ASSERT_EQ(header.size(), 40u) << line;
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(std::getline(lines, line));
        // A row may hold no CR at all: --crlf is not given, and a CR from the record must appear
        // as \x0D inside its cell.
        ASSERT_EQ(line.find('\r'), std::string::npos) << "LF line ends, no CR but in a cell's \\x0D";
        const auto v = tv::csvCells(line);
        ASSERT_EQ(v.size(), 40u) << line;
        // The column is found by its heading, so the cases do not depend on column order. A
        // missing heading gives header.size(), which the next assert catches.
        const size_t column = static_cast<size_t>(std::find(header.begin(), header.end(), c.column) - header.begin());
        ASSERT_LT(column, header.size()) << c.column;
        EXPECT_EQ(v[column], c.cell) << line;
    }
}

}  // namespace

// The value of a field, its decimal point moved in its own text: no double's
// rounding noise ever reaches the CSV.
TEST(DataCsv, ValuesAreExactDecimals) {
    // Rain fields are in tenths of a millimetre and drains in hundredths, so the point moves one
    // or two places in the field's text: " 0.9" in hundredths gives 0.009, and "1E99" gives 1e97.
    // 1e14 is written out in digits while 1e15 keeps an exponent. 1e-6 tenths gives 0.0000001, but
    // 1e-7 gives 1e-8.
    expectCells({
        {"rain 1.1 tenths", 17, " 1.1", "rain [mm]", "0.11"},
        {"rain 2.50 tenths", 17, "2.50", "rain [mm]", "0.25"},
        {"rain -0", 17, "  -0", "rain [mm]", "0"},
        {"rain 1e-6 tenths", 17, "1e-6", "rain [mm]", "0.0000001"},
        {"rain 1e-7 tenths", 17, "1e-7", "rain [mm]", "1e-8"},
        {"drain 0.9 hundredths", 22, " 0.9", "NN1 drain [mm]", "0.009"},
        {"drain 1.25 hundredths", 22, "1.25", "NN1 drain [mm]", "0.0125"},
        {"drain 1E99", 27, "1E99", "NN2 drain [mm]", "1e97"},
        {"drain -0.5", 32, "-0.5", "NN3 drain [mm]", "-0.005"},
        {"drain 9999", 37, "9999", "NN4 drain [mm]", "99.99"},
        {"drain with leading zeros", 37, "0012", "NN4 drain [mm]", "0.12"},
        {"piezometer 1e14", 42, "1e14", "Pb1 [reading]", "100000000000000"},
        {"piezometer 1e15", 47, "1e15", "Pb2 [reading]", "1e15"},
        {"piezometer A +7.0", 62, "+7.0", "PbA [cm NAP]", "7"},
        {"well .5", 77, "  .5", "W116 [cm NAP]", "0.5"},
        {"well 15E1", 82, "15E1", "W194 [cm NAP]", "150"},
    });
}

// --level-unit m: the levels outside the tanks and of the dune wells in m
// NAP, the field's decimal point moved two places (30 cm is 0.3, never
// 0.30000000000000004), the unit in their header; the other series as
// they are.
TEST(DataCsv, LevelsInMetresAreExactDecimals) {
    // Going from cm to m moves the point two more places: "+7.0" gives 0.07, "-125" gives -1.25,
    // "1e15" gives 10000000000000 and "1e-6" gives 1e-8. Rain stays in mm, and the tank piezometer
    // Pb1 stays a reading.
    expectCells(
        {
            {"piezometer A +7.0", 62, "+7.0", "PbA [m NAP]", "0.07"},
            {"piezometer A 30", 62, "  30", "PbA [m NAP]", "0.3"},
            {"piezometer B 598", 67, " 598", "PbB [m NAP]", "5.98"},
            {"piezometer C -125", 72, "-125", "PbC [m NAP]", "-1.25"},
            {"well .5", 77, "  .5", "W116 [m NAP]", "0.005"},
            {"well 15E1", 82, "15E1", "W194 [m NAP]", "1.5"},
            {"well 1e15", 77, "1e15", "W116 [m NAP]", "10000000000000"},
            {"well 1e-6", 82, "1e-6", "W194 [m NAP]", "1e-8"},
            {"well -0", 82, "  -0", "W194 [m NAP]", "0"},
            {"rain stays in mm", 17, " 1.1", "rain [mm]", "0.11"},
            {"a tank piezometer stays as read", 42, "1234", "Pb1 [reading]", "1234"},
        },
        0, "--level-unit m");
}

// The long format and the sidecar name the unit the levels are in; cm
// unless --level-unit m.
TEST(DataCsv, LevelUnitNamedWhereverTheLevelsAre) {
    // The sidecar is read with Python's json module, so without /usr/bin/python3 the test cannot
    // run and is skipped.
    if (!tv::fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    tv::TempDir dir;
    auto recs = tv::dryDays(2);
    // W116 598 cm, flagged at 81, on the second record, so its row in the long format is record 1
    // of 1941-06-02.
    recs[1].at(77, " 598").at(81, "9");
    tv::writeObservations(dir.path(), recs);
    for (const std::string unit : {"cm", "m"}) {
        SCOPED_TRACE(unit);
        const std::string in = (dir / "TORVELIN.VSs").string();
        const tv::Command r = tv::shell(tool("csv --format long --level-unit " + unit + " " + in));
        ASSERT_EQ(r.status, 0) << r.err;
        // The long row holds date, record, series, the value in the chosen unit (598 or 5.98), the
        // unit with NAP, and an empty flag.
        EXPECT_NE(
            r.out.find("\n1941-06-02,1,W116," + std::string(unit == "m" ? "5.98" : "598") + "," + unit + " NAP,\n"),
            std::string::npos)
            << r.out;
        const tv::Command w =
            tv::shell(tool("csv -o " + (dir / "w.csv").string() + " --level-unit " + unit + " " + in));
        ASSERT_EQ(w.status, 0) << w.err;
        // Python indexes the sidecar's columns by name. The heading carries the unit, so "W116 [m
        // NAP]" exists only under --level-unit m.
        const tv::Command py = tv::shell(
            "/usr/bin/python3 -c 'import json,sys; c={x[\"name\"]: x for x in "
            "json.load(open(sys.argv[1]))[\"columns\"]}; "
            "a=c[\"W116 [" +
            unit + " NAP]\"]; print(a[\"unit\"], a[\"raw_unit\"], a[\"vertical_datum\"], a[\"epsg\"])' " +
            (dir / "w.csv.json").string());
        // unit follows the option, while raw_unit stays cm, as recorded. The datum and its EPSG
        // code do not change.
        EXPECT_EQ(py.out, unit + " cm NAP EPSG:5709\n") << py.err;
    }
}

// Text that a spreadsheet would run as a formula is neutralised with a
// leading '; control bytes are shown as \xNN and a backslash as \\; numbers
// stay numbers.
TEST(DataCsv, TextCellsAreSafeInSpreadsheetsAndTerminals) {
    // A leading =, @, + or - gets a ' in front, unless the trimmed cell is a number ("  -12", "
    // +12"). Tab, CR, NUL, ESC, BEL and the C1 byte 9B become \xNN in upper case, and a leading
    // tab still gets its '. A backslash is doubled so that it cannot be read as the start of \xNN.
    // Byte E9 is read as ISO 8859-1 and written as UTF-8 C3 A9.
    expectCells({
        {"formula", 87, "=1+1", "Q 87-91 [as recorded]", "'=1+1"},
        {"function", 92, "@SUM(", "Q 92-96 [as recorded]", "'@SUM("},
        {"plus", 87, "+A1*9", "Q 87-91 [as recorded]", "'+A1*9"},
        {"minus, not a number", 87, "-1+1", "Q 87-91 [as recorded]", "'-1+1"},
        {"a negative number", 87, "  -12", "Q 87-91 [as recorded]", "-12"},
        {"a signed number", 92, "  +12", "Q 92-96 [as recorded]", "+12"},
        {"escape sequence", 92, "\x1b[2J", "Q 92-96 [as recorded]", "\\x1B[2J"},
        {"bell and NUL", 87, std::string("a\x07\0b", 4), "Q 87-91 [as recorded]", "a\\x07\\x00b"},
        {"leading tab", 92, "\t=1", "Q 92-96 [as recorded]", "'\\x09=1"},
        {"leading carriage return", 87, "\r1", "Q 87-91 [as recorded]", "'\\x0D1"},
        {"backslash", 87, "a\\b", "Q 87-91 [as recorded]", "a\\\\b"},
        {"C1 control byte", 92, "\x9b", "Q 92-96 [as recorded]", "\\x9B"},
        {"comma, quoted", 87, "1,=2", "Q 87-91 [as recorded]", "1,=2"},
        {"a weekday that is one", 15, "@x", "weekday", "'@x"},
        {"escapes as weekday", 15, "\x1b\x1b", "weekday", "\\x1B\\x1B"},
        {"ISO 8859-1 letter", 87, "caf\xe9", "Q 87-91 [as recorded]", "caf\xC3\xA9"},
    });
}

// What pandas could not read as a date or an integer is an empty cell: a
// date that is not a day (even one that a spreadsheet would run), a flag
// that is not a digit, with the decoded cells of an operation flag.
TEST(DataCsv, FaultsOfTheFileAreEmptyCells) {
    // Every case must leave its cell empty, with status 1. The blank date in the last case still
    // gives record 6, its row number.
    expectCells(
        {
            {"a date that is a formula", 6, "=1+1    ", "date", ""},
            {"a date that is not a day", 6, "19410631", "date", ""},
            {"rain flag", 21, "=", "rain flag", ""},
            {"operation flag", 26, "-", "NN1 flag", ""},
            {"operation flag, pumped", 31, "x", "NN2 pumped", ""},
            {"operation flag, missing", 36, "*", "NN3 missing", ""},
            {"the row keeps its place", 6, "        ", "record", "6"},
        },
        1);
}

namespace {

// Takes 8 characters, the width of the date field that check reports as positions 6-13, from the
// text of dry day n. The tests write them back at position 6 to move or repeat dates.
std::string dateText(int n) {
    const std::string d = tv::day(n).text.substr(5, 8);
    return d;
}

const std::string FAULTS_HEAD = "torvelin-data csv: ";

// The stderr expected when the only faults are date cells: for example, emptied(2) gives "2
// fault(s) ... 2 date(s) ..." with the other counts 0.
std::string emptied(int dates) {
    return FAULTS_HEAD + std::to_string(dates) + " fault(s) written as empty cells: " + std::to_string(dates) +
           " date(s) not a day or not in their place, 0 field(s) not numbers, 0 flag(s) neither a digit nor blank "
           "(torvelin-data check lists them)\n";
}

}  // namespace

// Every row keeps its place and its record number; a date cell holds the
// record's date only where it is a day in its place, so that pandas reads the
// column as dates. A run of missing days is said on stderr.
TEST(DataCsv, DatesInTheirPlaceAndMissingDays) {
    // dates holds each record's 8-character date as written, and cells holds the date column csv
    // must give. status and err hold the exit status and the full stderr.
    struct Case {
        const char* what;
        std::vector<std::string> dates;  // as recorded, one a record
        std::vector<std::string> cells;  // the date column
        int status;
        std::string err;
    };
    const std::string d0 = "1941-06-01", d1 = "1941-06-02", d2 = "1941-06-03", d3 = "1941-06-04";
    // Going by these cases, a date is kept when it is a day that follows the date before it. A
    // jump forward is kept when the next record carries on from it ("days missing"), and is then
    // reported as a gap. A jump that the next record goes back from is emptied ("a lone jump").
    // The gap report names at most three gaps before "...".
    const std::vector<Case> cases = {
        {"whole", {dateText(0), dateText(1), dateText(2)}, {d0, d1, d2}, 0, ""},
        {"not a day", {dateText(0), dateText(1), "19421350", dateText(3)}, {d0, d1, "", d3}, 1, emptied(1)},
        {"a day repeated", {dateText(0), dateText(1), dateText(1), dateText(3)}, {d0, d1, "", d3}, 1, emptied(1)},
        {"a day going back", {dateText(0), dateText(1), dateText(2), dateText(0)}, {d0, d1, d2, ""}, 1, emptied(1)},
        {"a lone jump is a slip of the pen",
         {dateText(0), "19410701", dateText(2), dateText(3)},
         {d0, "", d2, d3},
         1,
         emptied(1)},
        {"two bad dates, and the count goes on",
         {dateText(0), "xxxxxxxx", "        ", dateText(3)},
         {d0, "", "", d3},
         1,
         emptied(2)},
        {"the first date wrong", {"19410605", dateText(1), dateText(2)}, {"", d1, d2}, 1, emptied(1)},
        {"a file that starts later",
         {dateText(100), dateText(101), dateText(102)},
         {"1941-09-09", "1941-09-10", "1941-09-11"},
         0,
         ""},
        {"days missing",
         {dateText(0), dateText(1), dateText(5), dateText(6)},
         {d0, d1, "1941-06-06", "1941-06-07"},
         1,
         FAULTS_HEAD + "3 day(s) missing from the file in 1 gap(s): 1941-06-03..1941-06-05 before record 2 "
                       "(torvelin-data check lists them)\n"},
        {"a day missing before the last record",
         {dateText(0), dateText(1), dateText(2), dateText(4)},
         {d0, d1, d2, "1941-06-05"},
         1,
         FAULTS_HEAD + "1 day(s) missing from the file in 1 gap(s): 1941-06-04 before record 3 (torvelin-data check "
                       "lists them)\n"},
        {"four gaps, the first three named",
         {dateText(0), dateText(2), dateText(3), dateText(5), dateText(6), dateText(8), dateText(9), dateText(11),
          dateText(12)},
         {d0, "1941-06-03", d3, "1941-06-06", "1941-06-07", "1941-06-09", "1941-06-10", "1941-06-12", "1941-06-13"},
         1,
         FAULTS_HEAD + "4 day(s) missing from the file in 4 gap(s): 1941-06-02 before record 1, 1941-06-05 before "
                       "record 3, 1941-06-08 before record 5, ... (torvelin-data check lists them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        auto recs = tv::dryDays(static_cast<int>(c.dates.size()));
        // Position 6 is the date field, so each record gets its case's date in place of the dry
        // day's.
        for (size_t i = 0; i < recs.size(); ++i) recs[i].at(6, c.dates[i]);
        tv::writeObservations(dir.path(), recs);
        const tv::Command r = tv::shell(tool("csv " + (dir / "TORVELIN.VSs").string()));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(tv::csvColumn(r.out, "date"), c.cells);
        std::vector<std::string> numbers;
        // The record column must run 0 to n-1 whatever happens to the dates, since every row keeps
        // its place.
        for (size_t i = 0; i < c.dates.size(); ++i) numbers.push_back(std::to_string(i));
        EXPECT_EQ(tv::csvColumn(r.out, "record"), numbers);
    }
}

// Every operation digit, blank and a stray byte, as the flag column and the
// four columns decoded from it; the drain beside a dammed 0 stays 0, and a
// missing day's drain is empty.
TEST(DataCsv, OperationFlagsDecoded) {
    // Cases show the decoding of each digit. 1, 3, 5 and 7 are pumped, 4 to 7 are dammed, 8 is
    // supplemented, 9 is missing with an empty drain, and 0, 2 and blank set nothing. 'x' empties
    // the flag and its four decoded cells and is the one flag fault.
    const struct {
        char flag;
        const char* cells;  // drain, flag, pumped, dammed, supplemented, missing
    } cases[] = {
        {' ', "0,0,false,false,false,false"}, {'0', "0,0,false,false,false,false"}, {'1', "0,1,true,false,false,false"},
        {'2', "0,2,false,false,false,false"}, {'3', "0,3,true,false,false,false"},  {'4', "0,4,false,true,false,false"},
        {'5', "0,5,true,true,false,false"},   {'6', "0,6,false,true,false,false"},  {'7', "0,7,true,true,false,false"},
        {'8', "0,8,false,false,true,false"},  {'9', ",9,false,false,false,true"},   {'x', "0,,,,,"},
    };
    tv::TempDir dir;
    auto recs = tv::dryDays(static_cast<int>(std::size(cases)));
    // Each record gets its case's flag at the byte four after POSNN(3), the NN3 position that the
    // NN3 columns below are read for.
    for (size_t i = 0; i < recs.size(); ++i) recs[i].at(POSNN(3) + 4, std::string(1, cases[i].flag));
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("csv " + (dir / "TORVELIN.VSs").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, FAULTS_HEAD +
                         "1 fault(s) written as empty cells: 0 date(s) not a day or not in their place, 0 "
                         "field(s) not numbers, 1 flag(s) neither a digit nor blank (torvelin-data check "
                         "lists them)\n");
    std::vector<std::vector<std::string>> got;
    for (const char* name :
         {"NN3 drain [mm]", "NN3 flag", "NN3 pumped", "NN3 dammed", "NN3 supplemented", "NN3 missing"})
        got.push_back(tv::csvColumn(r.out, name));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string("flag '") + cases[i].flag + "'");
        std::string row;
        // A column shorter than the cases gives "?", so the mismatch shows in the row instead of
        // reading past the column's end.
        for (size_t k = 0; k < got.size(); ++k) row += (k ? "," : "") + (i < got[k].size() ? got[k][i] : "?");
        EXPECT_EQ(row, cases[i].cells);
        // The other tanks are untouched.
        EXPECT_EQ(tv::csvColumn(r.out, "NN2 flag")[i], "0");
    }
}

// The long format gives one row per series with something to say. W116 gets no row because it is
// not flagged, and Pb2 to Pb4 are never read. Record 1's date 19411350 is not a day, so its date
// cells are empty. NN2's flag "x" leaves that flag cell empty, and rain "1 2 " leaves the value
// empty with flag 0. That is three faults, one of each counted kind.
TEST(DataCsv, LongFormatWhole) {
    tv::TempDir dir;
    auto recs = tv::dryDays(2);
    recs[0]
        .num(17, 4, 15)
        .at(26, "4")
        .at(32, "    9")
        .num(42, 4, 127)
        .at(46, "9")
        .num(62, 4, 150)
        .num(67, 4, 140)
        .num(72, 4, 130)
        .at(66, "9")
        .num(82, 4, 500)
        .at(86, "9")
        .num(77, 4, 600);  // W116 not flagged: no row
    recs[1].at(6, "19411350").at(31, "x").at(17, "1 2 ");
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("csv --format long " + (dir / "TORVELIN.VSs").string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "date,record,series,value,unit,flag\n"
              "1941-06-01,0,rain,1.5,mm,0\n"
              "1941-06-01,0,NN1,0,mm,4\n"
              "1941-06-01,0,NN2,0,mm,0\n"
              "1941-06-01,0,NN3,,mm,9\n"
              "1941-06-01,0,NN4,0,mm,0\n"
              "1941-06-01,0,Pb1,127,reading,\n"
              "1941-06-01,0,PbA,150,cm NAP,\n"
              "1941-06-01,0,PbB,140,cm NAP,\n"
              "1941-06-01,0,PbC,130,cm NAP,\n"
              "1941-06-01,0,W194,500,cm NAP,\n"
              ",1,rain,,mm,0\n"
              ",1,NN1,0,mm,0\n"
              ",1,NN2,0,mm,\n"
              ",1,NN3,0,mm,0\n"
              ",1,NN4,0,mm,0\n");
    EXPECT_EQ(r.err, FAULTS_HEAD +
                         "3 fault(s) written as empty cells: 1 date(s) not a day or not in their place, 1 "
                         "field(s) not numbers, 1 flag(s) neither a digit nor blank (torvelin-data check "
                         "lists them)\n");
}

// A CR inside a Q field must not be taken for a line end in either line-end mode.
TEST(DataCsv, LineEndsLfUnlessCrlf) {
    tv::TempDir dir;
    auto recs = tv::dryDays(3);
    recs[1].at(87, "a\rb");  // a carriage return of the record is a cell's \x0D, never a line end
    tv::writeObservations(dir.path(), recs);
    const std::string in = (dir / "TORVELIN.VSs").string();
    // Both layouts are checked, since each writes its own rows.
    for (const std::string format : {"wide", "long"}) {
        SCOPED_TRACE(format);
        const std::string lf = tv::shell(tool("csv --format " + format + " " + in)).out;
        const std::string crlf = tv::shell(tool("csv --crlf --format=" + format + " " + in)).out;
        EXPECT_EQ(lf.find('\r'), std::string::npos);
        ASSERT_FALSE(lf.empty());
        EXPECT_EQ(lf.back(), '\n');
        std::string back;  // CRLF made LF again
        // Every CR must come right before an LF and every LF right after a CR. With the CRs
        // dropped, the --crlf output must equal the LF output byte for byte.
        for (size_t i = 0; i < crlf.size(); ++i) {
            if (crlf[i] == '\r') {
                EXPECT_EQ(crlf[i + 1], '\n') << "a CR that does not end a line at byte " << i;
                continue;
            }
            if (crlf[i] == '\n') {
                EXPECT_EQ(crlf[i - 1], '\r') << "a lone LF at byte " << i;
            }
            back += crlf[i];
        }
        EXPECT_EQ(back, lf);
    }
}

// The sidecar read by Python's json module: every column of the CSV, in its
// order; units, datum and raw units; the source file with its SHA-256 as
// sha256sum has it, also under a name that JSON must escape.
TEST(DataCsv, SidecarDescribesTheColumnsAndTheSource) {
    if (!tv::fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    tv::TempDir dir;
    auto recs = tv::dryDays(4);
    recs[3].at(6, dateText(5));  // a gap of 2 days
    recs[1].at(17, "?");         // not a number
    // A tail of "xy" gives 2 partial bytes, so the size is 4 × 96 + 2 = 386. The date moved to
    // 06-06 leaves 06-04 and 06-05 missing, which is 2 days in 1 gap.
    tv::writeObservations(dir.path(), recs, "xy");
    // The name holds a double quote, a backslash and byte 01, all of which the sidecar's JSON must
    // escape. It is compared with the name Python is given.
    const tv::fs::path in = dir / "q\"b\\c\x01.VSs";
    tv::fs::rename(dir / "TORVELIN.VSs", in);
    // Single quotes keep the shell from acting on those characters. The name holds no single quote
    // that would end them.
    const std::string q = "'" + in.string() + "'";
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("csv -o out.csv " + q));
    EXPECT_EQ(r.status, 1) << r.err;
    // sha256sum prints the hex digest first, so its first 64 characters are the digest the sidecar
    // must carry.
    const std::string sum = tv::shell("sha256sum < " + q).out.substr(0, 64);
    const tv::Command py = tv::shell(
        "/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); s=d[\"source\"]; f=d[\"faults\"]; "
        "c={x[\"name\"]: x for x in d[\"columns\"]}; "
        "print(s[\"name\"] == sys.argv[2], s[\"sha256\"], s[\"size\"], s[\"records\"], s[\"first_date\"], "
        "s[\"last_date\"]); "
        "print(\",\".join(x[\"name\"] for x in d[\"columns\"])); "
        "print(f[\"dates\"], f[\"not_numbers\"], f[\"flags\"], f[\"missing_days\"], f[\"gaps\"], "
        "f[\"partial_bytes\"]); "
        "a=c[\"PbA [cm NAP]\"]; print(a[\"unit\"], a[\"vertical_datum\"], a[\"epsg\"], a[\"raw_unit\"]); "
        "print(c[\"rain [mm]\"][\"unit\"], c[\"rain [mm]\"][\"raw_unit\"], c[\"NN1 drain [mm]\"][\"raw_unit\"]); "
        "print(c[\"NN4 flag\"][\"flag_meanings\"][\"4\"], c[\"NN4 flag\"][\"flag_meanings\"][\"9\"], "
        "c[\"NN2 dammed\"][\"type\"], \"later day\" in d[\"dammed\"]); "
        "print(d[\"generator\"].startswith(\"torvelin-data \"), d[\"format\"], d[\"line_end\"], d[\"csv\"])' " +
        (dir / "out.csv.json").string() + " " + q);
    ASSERT_EQ(py.status, 0) << py.err;
    std::string header = slurp(dir / "out.csv");
    header = header.substr(0, header.find('\n'));
    // The fault counts: 0 dates, 1 field not a number (the "?" rain), 0 flags, 2 missing days, 1
    // gap and 2 partial bytes. last_date is 1941-06-06, the moved date.
    EXPECT_EQ(py.out, "True " + sum + " 386 4 1941-06-01 1941-06-06\n" + header +
                          "\n0 1 0 2 1 2\n"
                          "cm NAP EPSG:5709 cm\n"
                          "mm 0.1 mm 0.01 mm\n"
                          "tap closed: drain dammed no observation boolean True\n"
                          "True wide LF out.csv\n");
}

// Known answers (FIPS 180-4 examples), and every length over two blocks
// against the system's sha256sum, fed in pieces of every size.
TEST(DataSha256, KnownAnswersAndBlockEdges) {
    // The input is hashed in pieces of `piece` bytes, with std::min cutting the last one short.
    // For the empty string add is never called and hex alone must give the known digest.
    auto hash = [](const std::string& s, size_t piece) {
        tvdata::Sha256 h;
        for (size_t i = 0; i < s.size(); i += piece) h.add(s.data() + i, std::min(piece, s.size() - i));
        return h.hex();
    };
    EXPECT_EQ(hash("", 1), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hash("abc", 1), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 5),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hash(std::string(1000000, 'a'), 4096),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    tv::TempDir dir;
    std::string s;
    // A block is 64 bytes, and padding adds at least 9 (the 0x80 byte and an 8-byte length). So 55
    // bytes fit one block while 56 need two, and 119 and 120 sit on the next such edge. Lengths 0
    // to 130, in pieces of 1, 7, 63, 64 and 200, cover those edges.
    for (size_t n = 0; n <= 130; ++n) {
        SCOPED_TRACE(n);
        // The file holds the current s of length n, so sha256sum hashes the same bytes that hash()
        // gets.
        std::ofstream(dir / "x", std::ios::binary) << s;
        const std::string want = tv::shell("sha256sum < " + (dir / "x").string()).out.substr(0, 64);
        for (size_t piece : {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{200}})
            EXPECT_EQ(hash(s, piece), want);
        // The next byte depends on n, so strings of different lengths are not all repeats of one
        // letter.
        s += static_cast<char>('a' + n * 37 % 251);
    }
}

// The netCDF file itself is read by xarray in tests/python_exports.py; here:
// what the command writes where, and a build without the library.
TEST(DataNetcdf, WritesANetcdf4FileByTheOutputRules) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::dryDays(3));
    std::ofstream(dir / "out.nc") << "old";
    // No file argument, so netcdf reads TORVELIN.VSs in the folder.
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("netcdf -o out.nc"));
    // A build without the library must refuse with status 2 and leave out.nc as it was.
    if (!TORVELIN_HAVE_NETCDF) {
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "torvelin-data netcdf: this torvelin-data was built without netCDF (Debian: libnetcdf-dev)\n");
        EXPECT_EQ(slurp(dir / "out.nc"), "old");
        return;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(slurp(dir / "out.nc").substr(0, 8), "\x89HDF\r\n\x1a\n") << "netCDF-4 is an HDF5 file";
    // The folder may hold only TORVELIN.VSs and out.nc: netcdf writes no sidecar, and any
    // temporary file is gone.
    EXPECT_EQ(std::distance(tv::fs::directory_iterator(dir.path()), tv::fs::directory_iterator()), 2)
        << "no sidecar, no temporary file";
    // A file that cannot be read leaves OUT as it was.
    std::ofstream(dir / "out.nc") << "old";
    // An input that cannot be opened must give status 2 without touching out.nc.
    const tv::Command bad = tv::shell(tool("netcdf -o " + (dir / "out.nc").string() + " " + (dir / "none").string()));
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(slurp(dir / "out.nc"), "old");
}

// --attr NAME=VALUE in netCDF: a number a double holds is a double; one
// beyond a double's range (it would be inf, or 0 for a tiny one, or lose its
// digits as a subnormal) stays text, byte for byte as given, as does
// anything that is not a number. Read back with the netCDF library.
TEST(DataNetcdf, AttributeNumbersBeyondADoubleStayText) {
#if !TORVELIN_HAVE_NETCDF
    GTEST_SKIP() << "built without netCDF";
#else
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::dryDays(3));
    // text is true where the value must come back as a text attribute byte for byte, and number is
    // the double expected otherwise. "0e-999" is exactly zero, so it is a double, while "4e-320"
    // would be subnormal and stays text.
    const struct {
        const char* name;
        const char* value;
        bool text;
        double number;
    } cases[] = {
        {"big", "1e999", true, 0},
        {"below", "-1e999", true, 0},
        {"just_beyond", "1.7976931348623159e308", true, 0},
        {"tiny", "1e-999", true, 0},
        {"subnormal", "4e-320", true, 0},
        {"largest", "1.7976931348623157e308", false, 1.7976931348623157e308},
        {"smallest_normal", "2.2250738585072014e-308", false, 2.2250738585072014e-308},
        {"zero_exponent", "0e-999", false, 0},
        {"half", "-0.5", false, -0.5},
        {"code", "1e5x", true, 0},
    };
    std::string args = "netcdf -o out.nc";
    // All attributes go on one command line as --attr NAME=VALUE. No value holds a space or a
    // shell character.
    for (const auto& c : cases) args += std::string(" --attr ") + c.name + "=" + c.value;
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool(args));
    ASSERT_EQ(r.status, 0) << r.err;
    int nc = -1;
    // NC_NOWRITE opens the written file read-only, and nc receives its id.
    ASSERT_EQ(nc_open((dir / "out.nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nc_type type = NC_NAT;
        size_t length = 0;
        // nc_inq_att gives each global attribute's type and length. For text, the length is the
        // number of characters.
        ASSERT_EQ(nc_inq_att(nc, NC_GLOBAL, c.name, &type, &length), NC_NOERR);
        if (c.text) {
            ASSERT_EQ(type, NC_CHAR);
            // A netCDF text attribute has no terminating NUL, so the string is sized to the length
            // first and then filled.
            std::string got(length, '\0');
            ASSERT_EQ(nc_get_att_text(nc, NC_GLOBAL, c.name, got.data()), NC_NOERR);
            EXPECT_EQ(got, c.value);
        } else {
            ASSERT_EQ(type, NC_DOUBLE);
            ASSERT_EQ(length, 1u);
            // got starts at 1, a value no double case expects, so a read that left it unset fails
            // the comparison.
            double got = 1;
            ASSERT_EQ(nc_get_att_double(nc, NC_GLOBAL, c.name, &got), NC_NOERR);
            // The exact comparison needs no tolerance: the text parsed by the program and the
            // literal here must give the same double.
            EXPECT_EQ(got, c.number);
        }
    }
    // The file is closed only after every case. An ASSERT that ends a case early leaves it open
    // until the test process ends.
    nc_close(nc);
#endif
}
