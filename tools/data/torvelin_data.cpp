// torvelin-data: check, export and summarise an observation file, and write
// the synthetic sample record.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "data_common.h"
#include "data_export.h"
#include "data_options.h"
#include "data_xlsx.h"
#include "platform/printable.h"
#include "sha256.h"
#include "version.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

const char* const TOOL_HELP =
    "usage: torvelin-data COMMAND [options] [FILE]\n"
    "\n"
    "Works on an observation file of the lysimeter station: fixed 96-byte records,\n"
    "one a day. FILE defaults to TORVELIN.VSs in the current folder.\n"
    "\n"
    "commands:\n"
    "  check [--max N] [--format text|json|csv] [FILE]\n"
    "                           report what the viewer would show wrongly or not at all\n"
    "  csv [-o OUT] [--format wide|long] [--dammed spread] [--meta JSON] [--crlf]\n"
    "      [FILE]\n"
    "                           one CSV row a day (or a value), units in the header,\n"
    "                           gaps as empty cells, a JSON sidecar describing it\n"
    "  xlsx -o OUT.xlsx [FILE]  a workbook for Excel: the days, their columns, the\n"
    "                           water balance per year\n"
    "  netcdf -o OUT.nc [FILE]  a CF-1.8 netCDF-4 file of the days, for xarray and the like\n"
    "  summary [--format text|csv|json] [--year calendar|hydrological]\n"
    "          [--by month] [FILE]\n"
    "                           the water balance per year and tank, and the readings\n"
    "  sample [-o OUT] [--force]  write the synthetic sample record (1 June 1941 to 31 Dec 1961)\n"
    "  repair FILE -o OUT [--max N]  96-byte records from a file saved with line ends\n"
    "\n"
    "FILE must be a regular file; it is read, never written. -o OUT: see csv --help.\n"
    "torvelin-data COMMAND --help tells more about each command.\n"
    "Status: 0 done (check: no faults), 1 the file has faults (check, csv, xlsx,\n"
    "netcdf and summary say which), 2 usage\n"
    "error, a file that cannot be read or written, or one repair cannot tell the\n"
    "records of.\n";

const char* const CHECK_HELP =
    "usage: torvelin-data check [--max N] [--format text|json|csv] [FILE]\n"
    "\n"
    "First the file's layout: a file saved with line ends (a transfer in text mode:\n"
    "about one LF or CRLF a record) or one whose records all hold their date at one\n"
    "other place (bytes added or lost at the start) is said in one line, with the\n"
    "evidence and what to do, as kind 'layout'; its records are then not read one by\n"
    "one (every one would be wrong). Else the tool reads the whole file and reports,\n"
    "one line each, with the record number (from 0), its date and the 1-based\n"
    "positions in the record:\n"
    "  partial  bytes at the end that do not make a whole record (the viewer never reads them)\n"
    "  control  a line break or other control character inside a record\n"
    "  date     a date that is not a real day (YYYYMMDD), or not the day after the\n"
    "           previous record's\n"
    "  weekday  a weekday code (MA DI WO DO VR ZA ZO) that does not match the date\n"
    "  number   a number field that is not blank but reads as 0 (the screens show 0)\n"
    "  flag     a flag outside its set: rainfall and operation flags a digit or blank,\n"
    "           reading flags \"9\" or blank\n"
    "  reading  a reading flagged \"9\" whose field is blank (drawn as 0), a number in a\n"
    "           field whose reading is not flagged (never drawn), or B/C flagged read on a\n"
    "           day without the \"9\" at position 66 (the piezometer chart skips the day)\n"
    "  scale    a note, not a fault: a value the charts draw beyond their scales: rainfall\n"
    "           outside 0 to 40 mm, drain outside 0 to 40 mm, tank piezometers outside\n"
    "           122 to 175 (as read), piezometers A, B, C outside 0 to +375 cm NAP, dune\n"
    "           wells outside +400 to +818 cm NAP\n"
    "Then a count by kind. Values are in their units: rainfall and drain in mm, the\n"
    "piezometers A, B, C and the dune wells in cm NAP.\n"
    "\n"
    "  --max N   at most N lines of each kind (the counts stay whole)\n"
    "  --format json   JSON Lines: one object a finding, as it is found, with kind,\n"
    "            record, date (ISO or null), offset (the byte in the file, from 0),\n"
    "            from and to (positions), field (Rzel, NN1, W116 flag, date, ...), raw\n"
    "            (the bytes as text), value and unit (the field in real units, or null),\n"
    "            message, consequence (what the screens do with it), fix; then one\n"
    "            object of kind \"summary\" with records, first, last, counts by kind,\n"
    "            faults and notes\n"
    "  --format csv    the same columns with a header row (text cells as csv makes\n"
    "            them); the counts go to standard error\n"
    "\n"
    "Status: 0 no faults (notes allowed), 1 faults reported, 2 the file cannot be read.\n";

const char* const CSV_HELP =
    "usage: torvelin-data csv [-o OUT] [--format wide|long] [--meta JSON | --no-meta]\n"
    "                         [--crlf] [FILE]\n"
    "\n"
    "Writes one CSV row a day (RFC 4180, UTF-8, LF line ends) with a header row:\n"
    "record (the record number from 0: its 96 bytes start at byte 96 x record),\n"
    "date (ISO), weekday code, rainfall in mm and its flag, then for tanks NN1..NN4\n"
    "the drain in mm, the operation flag digit (+1 pumped, +4 dammed, 8 supplemented,\n"
    "9 no observation) and four columns decoded from it, \"NNk pumped\", \"NNk dammed\",\n"
    "\"NNk supplemented\", \"NNk missing\" (true or false), the piezometers in the\n"
    "tanks as read, piezometers A, B, C and dune wells W116, W194 in cm relative to\n"
    "NAP, and the two Q columns as they stand.\n"
    "\n"
    "On a dammed day the recorded drain is not the day's drain: the water held behind\n"
    "the tap appears on a later day; the dammed column stands beside every such\n"
    "value.\n"
    "\n"
    "A reading whose flag says it was not taken is an empty cell, never 0: a drain with\n"
    "operation flag 9, a piezometer or dune well without its \"9\". A blank field is an\n"
    "empty cell. Values are exact decimals of the field's text (rain \" 1.1\" is 0.11):\n"
    "plain from 1e-7 up to 1e15, beyond that with an exponent and every digit (1e97).\n"
    "Flag columns hold a digit: a blank flag is 0, as the screens read it.\n"
    "\n"
    "Faults of the file are empty cells, each row keeps its place, and one line on\n"
    "stderr counts them (torvelin-data check lists them): a field that is not a\n"
    "number; a flag that is neither a digit nor blank (its pumped..missing cells are\n"
    "empty too); a date that is not a day or not in its place. A date is in its place\n"
    "when it is the day after the last good date plus the records in between, or a\n"
    "later day that the next record confirms (then the days in between are missing\n"
    "from the file: one line on stderr says how many and where).\n"
    "\n"
    "Text cells (weekday, Q columns): a cell that a spreadsheet would take for a\n"
    "formula (it starts with = + - @, a tab or a carriage return and is not a plain\n"
    "number such as -12) gets a leading '. Control bytes (0x00-0x1F, 0x7F-0x9F) are\n"
    "written as \\xNN, a backslash as \\\\.\n"
    "\n"
    "  --format long  one row per record and series instead:\n"
    "            date,record,series,value,unit,flag; series rain, NN1..NN4, Pb1..Pb4,\n"
    "            PbA..PbC, W116, W194; a row wherever the series was read or its\n"
    "            flag is set (a drain with flag 9 has a row with an empty value)\n"
    "  --dammed spread  a column \"NNk drain spread [mm]\" after each tank's drain:\n"
    "            the drain with each dammed run's total spread evenly over its\n"
    "            days. A run: from a day with the dammed bit (flag 4 to 7) through\n"
    "            the next days with it, up to the first with a drain above 0 (the\n"
    "            held water appearing), or the last of them. Shares in 0.01 mm,\n"
    "            the rest one unit each to the first days: a run's sum is the\n"
    "            recorded sum. Runs cut by the file's start or end, or by a day\n"
    "            missing or without a drain value, stay as recorded (stderr counts\n"
    "            them). --format long: rows of series NNk_spread. --dammed\n"
    "            recorded (the default) writes no such column.\n"
    "  --attr NAME=VALUE  an attribute for the sidecar's \"attributes\" (repeatable):\n"
    "            institution, license, references, source, ...\n"
    "  --crlf    CRLF line ends instead of LF\n"
    "  --meta JSON  write a JSON sidecar: every column's name, long name, unit, raw\n"
    "            unit in the file, vertical datum, flag meanings; the source file's\n"
    "            name, size, record count, first and last date and SHA-256; the\n"
    "            fault counts and the tool's version. With -o OUT and no --meta it\n"
    "            is written as OUT.json when OUT is a file; --no-meta writes none.\n"
    "  -o OUT    write to OUT instead of standard output. A new name or an existing\n"
    "            regular file is written under a temporary name in OUT's folder and\n"
    "            renamed over it only when whole, keeping the replaced file's\n"
    "            permissions and owner; a link to a regular file has that file\n"
    "            replaced. A device, a pipe or /dev/stdout is written in place.\n"
    "            OUT may not be FILE itself (through any name or link). The\n"
    "            sidecar follows the same rules.\n"
    "\n"
    "Status: 0 written, 1 written but the file has faults (see above), 2 the file\n"
    "cannot be read or an output cannot be written.\n";

const char* const NETCDF_HELP =
    "usage: torvelin-data netcdf -o OUT.nc [FILE]\n"
    "\n"
    "Writes the days as a CF-1.8 netCDF-4 file (classic model): a time coordinate in\n"
    "days since 1941-06-01 (standard calendar), record (the record number), and a\n"
    "variable of doubles in real units per series: rain (mm, standard name\n"
    "lwe_thickness_of_precipitation_amount), NN1..NN4 (drain, mm), Pb1..Pb4 (as\n"
    "read), PbA, PbB, PbC, W116, W194 (cm, vertical_datum NAP, epsg 5709). Gaps\n"
    "(not read, blank, not a number) hold _FillValue. Flags are byte variables:\n"
    "rain_flag, NN1_flag..NN4_flag (flag_values 0..9 with flag_meanings); a\n"
    "blank flag is 0, one that is not a digit _FillValue. date_status is 1 where\n"
    "the recorded date is not a day or not in its place (as csv decides): time is\n"
    "then counted on from the last good date by the records in between. Global\n"
    "attributes name the station, the source file's name, size and SHA-256, and\n"
    "the tool's version. NN1_spread..NN4_spread hold the drain with each dammed\n"
    "run spread over its days (as csv --dammed spread); time_bnds the day each\n"
    "daily sum covers.\n"
    "\n"
    "  -o OUT.nc  required; written by the rules of csv -o (see csv --help)\n"
    "  --attr NAME=VALUE  a global attribute (repeatable), replacing the tool's\n"
    "            own of that name: institution, license, references, source,\n"
    "            geospatial_lat_min ...; a value that is a number is a double\n"
    "  --station-lat DEG --station-lon DEG  the station's position: the file\n"
    "            becomes a CF timeSeries with lat, lon and a station variable\n"
    "\n"
    "The whole file is made in memory (at most about 200 bytes a record) and then\n"
    "written; when memory runs out it says so (status 2) and writes nothing.\n"
    "Status as csv. Without netCDF in the build (on Windows too): status 2 and\n"
    "one line saying so, pointing to xlsx and csv.\n";

const char* const REPAIR_HELP =
    "usage: torvelin-data repair FILE -o OUT [--max N]\n"
    "\n"
    "Writes OUT as a file of 96-byte records without line ends from FILE saved with\n"
    "line ends (LF or CRLF, as a transfer in text mode leaves it): each line becomes\n"
    "one record; a shorter line is padded with blanks at its end, a longer one is cut\n"
    "only when what stands after position 96 is blanks, an empty line is left out.\n"
    "It says every line it changed (at most N, 20 unless --max says), then the\n"
    "totals: on standard output, on standard error when OUT is written in place\n"
    "(standard output, a device, a pipe).\n"
    "A file of whole 96-byte records without line ends needs nothing: OUT is\n"
    "written the same, with a line saying so.\n"
    "\n"
    "It refuses, with status 2 and nothing written, when it cannot tell the records:\n"
    "no line ends and a size that is not whole records, records shifted as a whole,\n"
    "a line longer than 96 characters that are not blanks, a line of more than 4096.\n"
    "OUT is written as csv -o writes it and may not be FILE itself.\n"
    "Status: 0 written, 2 refused or a file that cannot be read or written.\n";

const char* const SUMMARY_HELP =
    "usage: torvelin-data summary [--format text|csv|json]\n"
    "           [--year calendar|hydrological] [--year-start MM] [--by year|month]\n"
    "           [-o OUT] [FILE]\n"
    "\n"
    "The water balance per year (or month) and tank: the days of the period, the\n"
    "days present (rainfall and the tank's drain both read), the days missing (the\n"
    "rest, days outside the file included), complete (none missing), partial (the\n"
    "file begins or ends within the period), rain, drain and rain - drain in mm\n"
    "over the days present, the drain with its dammed runs spread over their days\n"
    "(see csv --dammed spread), the dammed runs that begin in the period and the\n"
    "days the well was pumped. Each record counts on the day of its place (as csv\n"
    "places it): a date that is not a day or not in its place is a fault.\n"
    "Text also gives the readings of each series per calendar year and two\n"
    "year x month grids of the days with piezometer and dune-well readings.\n"
    "\n"
    "  --format csv   one row a period and tank: year,[month,]from,to,tank,days,\n"
    "            present,missing,complete,partial,rain [mm],drain [mm],\n"
    "            rain - drain [mm],dammed runs,pumped days\n"
    "  --format json  the same rows in one JSON object, with the faults\n"
    "  --year hydrological  years from 1 April (labelled 1950/51); --year-start MM\n"
    "            another first month\n"
    "  --by month  a row a month and tank\n"
    "  -o OUT    write to OUT instead of standard output (see csv --help)\n"
    "\n"
    "Status: 0 done, 1 the file has faults (stderr says which), 2 the file cannot\n"
    "be read.\n";

const char* const XLSX_HELP =
    "usage: torvelin-data xlsx -o OUT.xlsx [FILE]\n"
    "\n"
    "Writes a workbook (Office Open XML) that Excel, LibreOffice and pandas open\n"
    "in any language: numbers and dates are stored as numbers, never as text, so a\n"
    "decimal comma and a ';' list separator change nothing. Three sheets:\n"
    "  Days           a row a day, the columns of csv --dammed spread: dates as\n"
    "                 dates, values as numbers in their units (in the header), an\n"
    "                 empty cell for a gap, flags as whole numbers, the decoded\n"
    "                 flags as TRUE/FALSE; the header row stays in view\n"
    "  Columns        what every column holds (as the CSV's sidecar says it)\n"
    "  Water balance  per calendar year and tank, as summary --format csv\n"
    "The file is read twice; the bytes are the same on every system and run.\n"
    "A sheet holds at most 1,048,575 days.\n"
    "\n"
    "  -o OUT.xlsx  required; written by the rules of csv -o (see csv --help)\n"
    "\n"
    "Status as csv.\n";

const char* const SAMPLE_HELP =
    "usage: torvelin-data sample [-o OUT] [--force]\n"
    "\n"
    "Writes a synthetic observation record, one record a day from 1 June 1941 to\n"
    "31 December 1961 (7519 records), made from a fixed seed: every run writes the\n"
    "same bytes. It is not the station's data.\n"
    "\n"
    "  -o OUT    write to OUT instead of standard output, as csv does (see csv --help)\n"
    "  --force   replace OUT when it is an existing file; without it sample refuses\n"
    "            (a device, a pipe or /dev/stdout is written all the same)\n";

// Messages name files and repeat arguments: their control characters are
// shown as \xNN, never sent to the terminal.
int usage(const std::string& cmd, const std::string& msg) {
    const std::string c = platform::printable(cmd);
    std::fprintf(stderr, "torvelin-data%s%s: %s (see torvelin-data%s%s --help)\n", c.empty() ? "" : " ", c.c_str(),
                 platform::printable(msg).c_str(), c.empty() ? "" : " ", c.c_str());
    return 2;
}

int fail(const std::string& cmd, const std::string& msg) {
    std::fprintf(stderr, "torvelin-data %s: %s\n", cmd.c_str(), platform::printable(msg).c_str());
    return 2;
}

struct Options {
    bool help = false;
    std::string out;
    bool hasOut = false;
    bool force = false;
    long max = LONG_MAX;
    int format = 0;  // check: 0 text, 1 json, 2 csv
    std::vector<std::string> files;
    tvdata::CsvOptions csv;
    std::string meta;
    bool hasMeta = false, noMeta = false;
    tvdata::ExtraOptions extra;
};

struct Allowed {
    bool out = false, max = false, file = false, force = false, format = false, csv = false;
    unsigned extra = 0;  // tvdata::ExtraAllow
};

// Parses the options a command allows; false with the message in `why`.
bool parse(const std::vector<std::string>& args, Allowed allow, Options& o, std::string& why) {
    bool endOfOptions = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!endOfOptions && allow.extra && a.rfind("--", 0) == 0) {
            const int taken = tvdata::parseExtra(args, i, allow.extra, o.extra, why);
            if (taken == 0) return false;
            if (taken == 1) continue;
        }
        if (!endOfOptions && a == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && (a == "--help" || a == "-h")) {
            o.help = true;
        } else if (!endOfOptions && allow.force && a == "--force") {
            o.force = true;
        } else if (!endOfOptions && allow.out && (a == "-o" || a == "--output" || a.rfind("--output=", 0) == 0)) {
            std::string v;
            if (a.rfind("--output=", 0) == 0) v = a.substr(9);
            else if (i + 1 < args.size()) v = args[++i];
            else return why = "option " + a + " needs a file name", false;
            if (v.empty()) return why = "option " + a + " needs a file name", false;
            if (o.hasOut) return why = "only one output file", false;
            o.out = v;
            o.hasOut = true;
        } else if (!endOfOptions && allow.csv && a == "--crlf") {
            o.csv.crlf = true;
        } else if (!endOfOptions && allow.csv && a == "--no-meta") {
            o.noMeta = true;
        } else if (!endOfOptions && allow.csv && (a == "--format" || a.rfind("--format=", 0) == 0 || a == "--meta" ||
                                                  a.rfind("--meta=", 0) == 0)) {
            const bool format = a.rfind("--format", 0) == 0;
            const std::string opt = format ? "--format" : "--meta";
            std::string v;
            if (a.size() > opt.size()) v = a.substr(opt.size() + 1);
            else if (i + 1 < args.size()) v = args[++i];
            if (v.empty()) return why = "option " + opt + (format ? " needs wide or long" : " needs a file name"), false;
            if (format && v != "wide" && v != "long") return why = "option --format needs wide or long, not '" + v + "'", false;
            if (format) o.csv.longFormat = v == "long";
            else o.meta = v, o.hasMeta = true;
        } else if (!endOfOptions && allow.max && (a == "--max" || a.rfind("--max=", 0) == 0)) {
            std::string v;
            if (a.rfind("--max=", 0) == 0) v = a.substr(6);
            else if (i + 1 < args.size()) v = args[++i];
            else return why = "option --max needs a number", false;
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            if (digits && errno == ERANGE)
                return why = "option --max " + v + " is too large; the largest is " + std::to_string(LONG_MAX), false;
            if (v.empty() || *end != '\0' || errno != 0 || n < 0)
                return why = "option --max needs a whole number of 0 or more, not '" + v + "'", false;
            o.max = n;
        } else if (!endOfOptions && allow.format && (a == "--format" || a.rfind("--format=", 0) == 0)) {
            std::string v;
            if (a.rfind("--format=", 0) == 0) v = a.substr(9);
            else if (i + 1 < args.size()) v = args[++i];
            if (v != "text" && v != "json" && v != "csv")
                return why = "option --format takes text, json or csv, not '" + v + "'", false;
            o.format = v == "text" ? 0 : v == "json" ? 1 : 2;
        } else if (!endOfOptions && a.size() > 1 && a[0] == '-') {
            return why = "unknown option '" + a + "'", false;
        } else {
            if (!allow.file) return why = "unexpected argument '" + a + "'", false;
            o.files.push_back(a);
        }
    }
    if (o.files.size() > 1) return why = "one observation file at a time", false;
    if (o.noMeta && o.hasMeta) return why = "--meta and --no-meta together", false;
    return tvdata::checkExtra(o.extra, why);
}

// Opens the observation file, never one that standard output writes into
// (whenever the command writes anything there: repair its report, -o or not).
bool load(const std::string& cmd, const Options& o, tvdata::ObsReader& f, int& status) {
    const std::string name = o.files.empty() ? UNTLYSI0::FILENAAM : o.files[0];
    std::string why;
    if (!f.open(name, why)) {
        status = fail(cmd, why);
        return false;
    }
    const platform::FileInfo out = platform::standardOutput();
    if ((!o.hasOut || o.out == "-" || cmd == "repair") && out.kind == platform::FileKind::Regular && out.id == f.id()) {
        status = fail(cmd, "will not write to standard output: it is the observation file " + name + " itself");
        return false;
    }
    return true;
}

// Opens OUT by the output rules; false, with the message given, when it may not be written.
bool openOutput(const std::string& cmd, const Options& o, const tvdata::ObsReader* input, platform::OutFile& out,
                int& status) {
    const std::string name = o.hasOut ? o.out : "-";
    std::string why;
    if (name != "-") {
        platform::FileInfo info;
        if (!platform::lookUp(name, info, why)) {
            status = fail(cmd, "cannot write " + name + ": " + why);
            return false;
        }
        if (input && info.kind != platform::FileKind::Missing && info.id == input->id()) {
            status = fail(cmd, "will not write " + name + ": it is the observation file " + input->name() +
                                   " itself (nothing was written)");
            return false;
        }
        const bool file = info.kind == platform::FileKind::Regular || (info.kind == platform::FileKind::Missing && info.link);
        if (cmd == "sample" && !o.force && file && !(platform::standardOutput().id == info.id)) {
            status = fail(cmd, "will not replace " + name + ": it exists (--force replaces it)");
            return false;
        }
    }
    if (!out.open(name, platform::OutFile::Mode::Given, why)) {
        status = fail(cmd, "cannot write " + name + ": " + why);
        return false;
    }
    return true;
}

// Whether two output names lead to one place ("-" is standard output),
// whether or not a file is there yet.
bool sameOutput(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (a != "-" && b != "-") return platform::samePlace(a, b);
    platform::FileInfo i;
    std::string ignored;
    if (!platform::lookUp(a == "-" ? b : a, i, ignored)) return false;
    const platform::FileInfo out = platform::standardOutput();
    return i.kind != platform::FileKind::Missing && out.kind != platform::FileKind::Missing && i.id == out.id;
}

// Puts the output in place; false, with the message given, when any of it failed.
bool finishOutput(const std::string& cmd, const Options& o, platform::OutFile& out, int& status) {
    std::string why;
    if (out.commit(why)) return true;
    const std::string name = o.hasOut && o.out != "-" ? o.out : "standard output";
    status = fail(cmd, "cannot write " + (o.hasOut && o.out != "-" ? name : "to " + name) + ": " + why);
    return false;
}

// Help on standard output; status 2 when it could not be written.
// Writes a help text, or the version line alone when `text` is null; every
// help text ends with the version.
int help(const char* text) {
    if (text) std::printf("%s\n", text);
    std::printf("%s\n", torvelin_version::line("torvelin-data").c_str());
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "torvelin-data: cannot write to standard output: %s\n",
                 errno ? std::strerror(errno) : "write error");
    return 2;
}

int command(std::vector<std::string> args) {
    if (args.empty()) return usage("", "no command given");
    const std::string cmd = args[0];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return help(TOOL_HELP);
    if (cmd == "--version") return help(nullptr);
    args.erase(args.begin());
    Options o;
    std::string why;
    int status = 0;
    platform::OutFile out;

    if (cmd == "sample") {
        if (!parse(args, {.out = true, .force = true}, o, why)) return usage(cmd, why);
        if (o.help) return help(SAMPLE_HELP);
        if (!openOutput(cmd, o, nullptr, out, status)) return status;
        out.write(tvdata::makeSample());
        return finishOutput(cmd, o, out, status) ? 0 : status;
    }
    if (cmd == "check") {
        if (!parse(args, {.max = true, .file = true, .format = true}, o, why)) return usage(cmd, why);
        if (o.help) return help(CHECK_HELP);
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status) || !openOutput(cmd, o, &f, out, status)) return status;
        tvdata::Layout layout;
        if (!tvdata::scanLayout(f.name(), layout, why)) return fail(cmd, why);
        const int found = tvdata::runCheck(f, o.max, out, o.format, layout);
        if (!finishOutput(cmd, o, out, status)) return status;
        if (!f.error().empty()) return fail(cmd, f.error());
        return found;
    }
    if (cmd == "csv") {
        if (!parse(args, {.out = true, .file = true, .csv = true, .extra = tvdata::EXTRA_DAMMED | tvdata::EXTRA_ATTR}, o,
                   why))
            return usage(cmd, why);
        if (o.help) return help(CSV_HELP);
        o.csv.spread = o.extra.spread;
        o.csv.attrs = o.extra.attrs;
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status) || !openOutput(cmd, o, &f, out, status)) return status;
        // The sidecar: --meta, else OUT.json beside a file that -o replaces.
        Options mo = o;
        mo.out = o.noMeta ? "" : o.hasMeta ? o.meta : o.hasOut && out.replaces() ? o.out + ".json" : "";
        mo.hasOut = true;
        platform::OutFile meta;
        if (!mo.out.empty()) {
            if (sameOutput(mo.out, o.hasOut ? o.out : "-"))
                return fail(cmd, "will not write the sidecar " + mo.out + ": it is the CSV's own output (nothing was written)");
            if (!openOutput(cmd, mo, &f, meta, status)) return status;
        }
        tvdata::Sha256 hash;
        f.hashInto(&hash);
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        tvdata::writeCsv(f, out, o.csv, facts, spread);
        if (!f.error().empty()) {
            // A file under OUT's name is never left half written.
            out.abort();
            return fail(cmd, f.error());
        }
        if (mo.out.empty()) {
            if (!finishOutput(cmd, o, out, status)) return status;
        } else {
            // The CSV and its sidecar are put in place together or not at all.
            meta.write(tvdata::csvSidecar(o.csv, facts, {f.name(), hash.hex(), f.size()}, o.hasOut ? o.out : "-"));
            if (!platform::OutFile::commitTogether(out, o.hasOut && o.out != "-" ? o.out : "to standard output", meta,
                                                   mo.out, why))
                return fail(cmd, "cannot write " + why);
        }
        std::fputs(tvdata::exportReport("csv", facts, f.name()).c_str(), stderr);
        if (o.csv.spread) std::fputs(tvdata::spreadReport("csv", spread).c_str(), stderr);
        return facts.faults() > 0 ? 1 : 0;
    }
    if (cmd == "netcdf") {
        if (!parse(args, {.out = true, .file = true, .extra = tvdata::EXTRA_ATTR | tvdata::EXTRA_STATION}, o, why))
            return usage(cmd, why);
        if (o.help) return help(NETCDF_HELP);
        if (!tvdata::haveNetcdf()) return fail(cmd, tvdata::noNetcdf());
        if (!o.hasOut) return usage(cmd, "-o FILE.nc is required");
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status) || !openOutput(cmd, o, &f, out, status)) return status;
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        if (!tvdata::makeNetcdf(f, o.extra, facts, spread, out, why)) {
            out.abort();
            return fail(cmd, why);
        }
        if (!finishOutput(cmd, o, out, status)) return status;
        std::fputs(tvdata::exportReport("netcdf", facts, f.name()).c_str(), stderr);
        std::fputs(tvdata::spreadReport("netcdf", spread).c_str(), stderr);
        return facts.faults() > 0 ? 1 : 0;
    }
    if (cmd == "repair") {
        if (!parse(args, {.out = true, .max = true, .file = true}, o, why)) return usage(cmd, why);
        if (o.help) return help(REPAIR_HELP);
        if (o.files.empty()) return usage(cmd, "the file to repair is missing");
        if (!o.hasOut) return usage(cmd, "-o OUT is missing (repair never writes over its input)");
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status) || !openOutput(cmd, o, &f, out, status)) return status;
        tvdata::Layout layout;
        if (!tvdata::scanLayout(f.name(), layout, why)) return fail(cmd, why);
        std::FILE* report = out.replaces() ? stdout : stderr;
        const int done = tvdata::runRepair(f.name(), layout, out, o.max == LONG_MAX ? 20 : o.max, report, why);
        if (done != 0) {
            out.abort();
            return fail(cmd, why);
        }
        if (!finishOutput(cmd, o, out, status)) return status;
        errno = 0;
        if (std::fflush(report) != 0 || std::ferror(report)) return fail(cmd, "cannot write the report: write error");
        return 0;
    }
    if (cmd == "summary") {
        if (!parse(args, {.out = true, .file = true, .extra = tvdata::EXTRA_SUMMARY}, o, why)) return usage(cmd, why);
        if (o.help) return help(SUMMARY_HELP);
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status) || !openOutput(cmd, o, &f, out, status)) return status;
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        const std::string text = tvdata::makeSummary(f, o.extra.summary, facts, spread);
        if (!f.error().empty()) {
            out.abort();
            return fail(cmd, f.error());
        }
        out.write(text);
        if (!finishOutput(cmd, o, out, status)) return status;
        std::fputs(tvdata::summaryReport(facts, f.name()).c_str(), stderr);
        std::fputs(tvdata::spreadReport("summary", spread).c_str(), stderr);
        return facts.faults() > 0 ? 1 : 0;
    }
    if (cmd == "xlsx") {
        if (!parse(args, {.out = true, .file = true}, o, why)) return usage(cmd, why);
        if (o.help) return help(XLSX_HELP);
        if (!o.hasOut) return usage(cmd, "-o FILE.xlsx is required");
        tvdata::ObsReader f;
        if (!load(cmd, o, f, status)) return status;
        if (f.size() / UNTLYSI0::RECLEN > tvdata::XLSX_MAX_DAYS)
            return fail(cmd, f.name() + " holds " + tvdata::thousands(f.size() / UNTLYSI0::RECLEN) +
                                 " records; a sheet holds at most " + tvdata::thousands(tvdata::XLSX_MAX_DAYS) +
                                 " days (use csv or netcdf)");
        if (!openOutput(cmd, o, &f, out, status)) return status;
        tvdata::ExportFacts facts;
        tvdata::SpreadFacts spread;
        if (!tvdata::writeXlsx(f, out, facts, spread, why)) {
            out.abort();
            return fail(cmd, why);
        }
        if (!finishOutput(cmd, o, out, status)) return status;
        std::fputs(tvdata::exportReport("xlsx", facts, f.name()).c_str(), stderr);
        std::fputs(tvdata::spreadReport("xlsx", spread).c_str(), stderr);
        return facts.faults() > 0 ? 1 : 0;
    }
    return usage("", "unknown command '" + cmd + "'");
}

// Whether the tool was started in a console window of its own, as when it is
// double-clicked in Explorer (no other process shares the console) with its
// input and output in that window: what it says would vanish with the window
// the moment it ends. Never so on other systems, nor from a Command Prompt, a
// script or with a redirection.
bool ownConsoleWindow() {
#ifdef _WIN32
    DWORD processes[2];
    DWORD mode;
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
#else
    return false;
#endif
}

int run(int argc, char** argv) {
    try {
        return command(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fputs("torvelin-data: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "torvelin-data: %s\n", e.what());
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ownConsoleWindow()) return run(argc, argv);
    // In a window of its own: the help when nothing was asked (a double
    // click), then the window stays until Enter is pressed.
    const int status = argc > 1 ? run(argc, argv) : help(TOOL_HELP);
    std::fflush(stderr);
    std::fputs("\nPress Enter to close this window.\n", stdout);
    std::fflush(stdout);
    for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
    return status;
}
