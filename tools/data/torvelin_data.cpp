// torvelin-data: check, export and summarise an observation file, and write
// the synthetic sample record.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "data_commands.h"
#include "export/data_export.h"
#include "data_options.h"
#include "export/data_site.h"
#include "data_xlsx.h"
#include "platform/printable.h"
#include "export/sha256.h"
#include "version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The text printed for --help, -h or help, and on a double click in a console window of its own;
// help() adds the version line after it. The _WIN32 branch changes only the two netcdf lines, at
// compile time.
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
    "      [--level-unit cm|m] [--site FILE] [FILE]\n"
    "                           one CSV row a day (or a value), units in the header,\n"
    "                           gaps as empty cells, a JSON sidecar describing it\n"
    "  xlsx -o OUT.xlsx [FILE]  a workbook for Excel: the days, their columns, the\n"
    "                           water balance by year, by month, by hydrological year\n"
#ifdef _WIN32
    "  netcdf -o OUT.nc [FILE]  not built for Windows (no netCDF library here): xlsx\n"
    "                           or csv write the same days; netcdf is in the Linux build\n"
#else
    "  netcdf -o OUT.nc [FILE]  a CF-1.8 netCDF-4 file of the days, for xarray and the like\n"
#endif
    "                           (csv, xlsx and netcdf: --level-unit m for levels in\n"
    "                           m NAP, --site FILE for positions, ground levels, screens)\n"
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

// Printed by "check --help" through the commands table. The checks it describes are made by
// tvdata::scanLayout and tvdata::runCheck, not here.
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

// Printed by "csv --help"; the other help texts point here for the -o rules. Those rules are
// enforced in Job::load, Job::open and sameOutput, and by platform::OutFile.
const char* const CSV_HELP =
    "usage: torvelin-data csv [-o OUT] [--format wide|long] [--meta JSON | --no-meta]\n"
    "                         [--crlf] [--level-unit cm|m] [--site FILE] [FILE]\n"
    "\n"
    "Writes one CSV row a day (RFC 4180, UTF-8, LF line ends) with a header row:\n"
    "record (the record number from 0: its 96 bytes start at byte 96 x record),\n"
    "date (ISO), weekday code, rainfall in mm and its flag, then for tanks NN1..NN4\n"
    "the drain in mm, the operation flag digit (+1 pumped, +4 dammed, 8 supplemented,\n"
    "9 no observation) and four columns decoded from it, \"NNk pumped\", \"NNk dammed\",\n"
    "\"NNk supplemented\", \"NNk missing\" (true or false), the piezometers in the\n"
    "tanks as read, piezometers A, B, C and dune wells W116, W194 in cm relative to\n"
    "NAP (m with --level-unit m), and the two Q columns as they stand.\n"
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
    "  --level-unit m  the levels of PbA, PbB, PbC, W116 and W194 in m NAP: the\n"
    "            recorded cm / 100 exactly (598 is 5.98), \"[m NAP]\" in the header;\n"
    "            cm (the default) as recorded\n"
    "  --site FILE  the station's name and position and each well's position,\n"
    "            ground level and screen (a small JSON file, see torvelin-data(1))\n"
    "            in the sidecar's \"site\", levels in the CSV's unit; a file that is\n"
    "            not such a description is refused (status 2, nothing written)\n"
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

// On Windows a paragraph is put in front at compile time. runNetcdf refuses there before it looks
// at any option, so this help is the only part of the command that works in that build.
const char* const NETCDF_HELP =
#ifdef _WIN32
    "netcdf is not built for Windows (no netCDF library here): xlsx or csv write\n"
    "the same days; what follows is the command in the Linux build.\n"
    "\n"
#endif
    "usage: torvelin-data netcdf -o OUT.nc [--attr NAME=VALUE] [--station-lat DEG\n"
    "                            --station-lon DEG] [--level-unit cm|m] [--site FILE]\n"
    "                            [FILE]\n"
    "\n"
    "Writes the days as a CF-1.8 netCDF-4 file: a time coordinate in days since\n"
    "1941-06-01 (standard calendar), record (the record number), and a\n"
    "variable of doubles in real units per series: rain (mm, standard name\n"
    "lwe_thickness_of_precipitation_amount), NN1..NN4 (drain, mm), Pb1..Pb4 (as\n"
    "read), PbA, PbB, PbC, W116, W194 (cm, vertical_datum NAP, epsg EPSG:5709).\n"
    "Gaps (not read, blank, not a number) hold _FillValue. Flags are byte\n"
    "variables without a fill value, so they stay integers in xarray: rain_flag,\n"
    "NN1_flag..NN4_flag (flag_values -1..9 with flag_meanings); a blank flag is\n"
    "0, one that is not a digit -1 (not_a_digit). date_status is 1 where\n"
    "the recorded date is not a day or not in its place (as csv decides): time is\n"
    "then counted on from the last good date by the records in between. Global\n"
    "attributes name the station, the source file's name, size (an int64) and\n"
    "SHA-256, and\n"
    "the tool's version. NN1_spread..NN4_spread hold the drain with each dammed\n"
    "run spread over its days (as csv --dammed spread); time_bnds the day each\n"
    "daily sum covers (the hour of the reading is not recorded: whole days).\n"
    "\n"
    "  -o OUT.nc  required; written by the rules of csv -o (see csv --help)\n"
    "  --attr NAME=VALUE  a global attribute (repeatable), replacing the tool's\n"
    "            own of that name: institution, license, references, source,\n"
    "            geospatial_lat_min ...; a value that is a number is a double\n"
    "            (one beyond a double's range, as 1e999, stays text)\n"
    "  --station-lat DEG --station-lon DEG  the station's position: the file\n"
    "            becomes a CF timeSeries with lat, lon and a station variable\n"
    "  --level-unit m  the levels of PbA, PbB, PbC, W116 and W194 in m NAP: the\n"
    "            recorded cm / 100 exactly (598 is 5.98), units \"m\";\n"
    "            cm (the default) as recorded\n"
    "  --site FILE  the station's name and position and each well's position,\n"
    "            ground level and screen (a small JSON file, see torvelin-data(1)):\n"
    "            the station's lat and lon as --station-lat/--station-lon (give\n"
    "            them once), its x and y in RD New as x, y and crs; each well's as\n"
    "            attributes of its variable (x, y, lat, lon, ground_level,\n"
    "            screen_top, screen_bottom, levels in the variable's units)\n"
    "\n"
    "The whole file is made in memory (at most about 200 bytes a record) and then\n"
    "written; when memory runs out it says so (status 2) and writes nothing.\n"
    "Status as csv. Without netCDF in the build (on Windows too): status 2 and\n"
    "one line saying so, pointing to xlsx and csv.\n";

// The default of 20 lines named here comes from runRepair, which turns a --max left at LONG_MAX
// into 20.
const char* const REPAIR_HELP =
    "usage: torvelin-data repair FILE -o OUT [--max N]\n"
    "\n"
    "Writes OUT as a file of 96-byte records without line ends from FILE saved with\n"
    "line ends (LF or CRLF, as a transfer in text mode leaves it): each line becomes\n"
    "one record; a shorter line is padded with blanks at its end, a longer one is cut\n"
    "only when what stands after position 96 is blanks, an empty line is left out.\n"
    "It says every line it changed (at most N, 20 unless --max says), then, once\n"
    "OUT is written, the totals: on standard output, on standard error when OUT is\n"
    "written in place (standard output, a device, a pipe).\n"
    "A file of whole 96-byte records without line ends needs nothing: OUT is\n"
    "written the same, with a line saying so.\n"
    "\n"
    "It refuses, with status 2 and nothing written, when it cannot tell the records:\n"
    "no line ends and a size that is not whole records, records shifted as a whole,\n"
    "a line longer than 96 characters that are not blanks, a line of more than 4096;\n"
    "and when there is no record to write (an empty file, or only empty lines).\n"
    "OUT is written as csv -o writes it and may not be FILE itself.\n"
    "Status: 0 written, 2 refused or a file that cannot be read or written.\n";

// Printed by "summary --help". Its format, year and period options reach tvdata::makeSummary
// through job.o.extra.summary.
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
    "Text also gives the readings of each series per year and two year x month\n"
    "grids of the days with piezometer and dune-well readings, by the same years\n"
    "as the balance (--year, --year-start).\n"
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

// The limit of 1,048,575 days named here is XLSX_MAX_DAYS, which runXlsx checks before any output
// is opened.
const char* const XLSX_HELP =
    "usage: torvelin-data xlsx -o OUT.xlsx [--level-unit cm|m] [--site FILE] [FILE]\n"
    "\n"
    "Writes a workbook (Office Open XML) that Excel, LibreOffice and pandas open\n"
    "in any language: numbers and dates are stored as numbers, never as text, so a\n"
    "decimal comma and a ';' list separator change nothing. Five sheets:\n"
    "  Days           a row a day, the columns of csv --dammed spread: dates as\n"
    "                 dates, values as numbers in their units (in the header), an\n"
    "                 empty cell for a gap, flags as whole numbers, the decoded\n"
    "                 flags as TRUE/FALSE; the header row stays in view\n"
    "  Columns        what every column holds (as the CSV's sidecar says it)\n"
    "  Water balance  per calendar year and tank, as summary --format csv\n"
    "  Balance by month  per month and tank, as summary --by month --format csv\n"
    "  Balance by hydrological year  per year from 1 April and tank, as summary\n"
    "                 --year hydrological --format csv\n"
    "Its parts are deflated by the tool's own deflate: the bytes are the same on\n"
    "every system and run. The file is read once.\n"
    "A sheet holds at most 1,048,575 days.\n"
    "\n"
    "  -o OUT.xlsx  required; written by the rules of csv -o (see csv --help)\n"
    "  --level-unit m  the levels of PbA, PbB, PbC, W116 and W194 in m NAP: the\n"
    "            recorded cm / 100 exactly (598 is 5.98), \"[m NAP]\" in the header;\n"
    "            cm (the default) as recorded\n"
    "  --site FILE  the station's name and position and each well's position,\n"
    "            ground level and screen (a small JSON file, see torvelin-data(1))\n"
    "            in the Columns sheet, beside each well's column\n"
    "\n"
    "Status as csv.\n";

// --force is passed to Job::open as the inverse of keepExisting. Without it an existing regular
// file is refused, but the file that standard output already writes into is not.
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
    // The command name comes from the command line (or is empty for a tool-wide error), so it is
    // shown through printable like the message. With an empty name the line reads "torvelin-data:
    // MSG (see torvelin-data --help)"; with "csv" it reads "torvelin-data csv: MSG (see
    // torvelin-data csv --help)".
    const std::string c = platform::printable(cmd);
    std::fprintf(stderr, "torvelin-data%s%s: %s (see torvelin-data%s%s --help)\n", c.empty() ? "" : " ", c.c_str(),
                 platform::printable(msg).c_str(), c.empty() ? "" : " ", c.c_str());
    // 2 is the usage status that every help text gives.
    return 2;
}

// Only Job::fail calls this, and a Job is built only for a name matched in the commands table, so
// only the message needs printable.
int fail(const std::string& cmd, const std::string& msg) {
    std::fprintf(stderr, "torvelin-data %s: %s\n", cmd.c_str(), platform::printable(msg).c_str());
    return 2;
}

using tvdata::Options;

// Whether two output names lead to one place ("-" is standard output),
// whether or not a file is there yet.
bool sameOutput(const std::string& a, const std::string& b) {
    // Equal strings, both "-" included, are one place without asking the file system.
    if (a == b) return true;
    // Two file names: whether they lead to one file is left to platform::samePlace.
    if (a != "-" && b != "-") return platform::samePlace(a, b);
    // Exactly one of the two is "-". The other name's file id is compared with standard output's,
    // so a name for the file that stdout is redirected into counts as the same place.
    platform::FileInfo i;
    std::string ignored;
    // A name that cannot be looked up is taken as a different place; the later open reports why it
    // cannot be written.
    if (!platform::lookUp(a == "-" ? b : a, i, ignored)) return false;
    const platform::FileInfo out = platform::standardOutput();
    // When either side has no file there yet, the two cannot be the same place.
    return i.kind != platform::FileKind::Missing && out.kind != platform::FileKind::Missing && i.id == out.id;
}

// One run of a command: what its command line said, the observation file it
// reads, the output it writes, and the status when it stops early.
struct Job {
    // A Job is built only after the command name has been matched; readOptions then fills o.
    explicit Job(std::string command) : cmd(std::move(command)) {}
    std::string cmd;
    Options o;
    // Opened by load(). Its id is what open() and load() compare outputs against, so load() must
    // come before open() in every command that reads a file.
    tvdata::ObsReader in;
    // The main output. finish() puts it in place, abandon() drops it, and commitTogether puts it
    // in place along with a CSV sidecar.
    platform::OutFile out;
    // The status of the last fail or usage. The run functions return it after a helper has
    // reported false.
    int status = 0;

    // Records 2 in status as well as returning it, so a helper can print its message and still
    // return just a bool.
    int fail(const std::string& msg) { return status = ::fail(cmd, msg); }
    int usage(const std::string& msg) { return status = ::usage(cmd, msg); }
    // Gives up: a file under OUT's name is never left half written.
    int abandon(const std::string& msg) {
        // The output is aborted before the message is printed, so OUT is dropped even when writing
        // to stderr fails.
        out.abort();
        return fail(msg);
    }
    // OUT as given, "-" for standard output.
    std::string outName() const { return o.hasOut ? o.out : "-"; }

    // Opens the observation file, never one that standard output writes into
    // (whenever the command writes anything there; `reportsOnStdout`: even
    // when -o names a file).
    bool load(bool reportsOnStdout = false) {
        // With no FILE on the command line the default name in UNTLYSI0::FILENAAM is read.
        const std::string name = o.files.empty() ? UNTLYSI0::FILENAAM : o.files[0];
        std::string why;
        // in.open sets the message when the file cannot be opened (the help texts require a
        // regular file); the status is 2.
        if (!in.open(name, why)) return fail(why), false;
        const platform::FileInfo so = platform::standardOutput();
        // Only a regular file can be standard output and the input at once; a terminal or a pipe
        // never has the input's id. repair passes reportsOnStdout because it may write its report
        // to stdout even when -o names a file.
        if ((outName() == "-" || reportsOnStdout) && so.kind == platform::FileKind::Regular && so.id == in.id())
            return fail("will not write to standard output: it is the observation file " + name + " itself"), false;
        return true;
    }

    // Opens `name` ("-" standard output) into `file` by the output rules:
    // never the observation file (when `input`), nor, with `keepExisting`,
    // a file that is there already. False, with the message given, when it
    // may not be written.
    bool open(const std::string& name, platform::OutFile& file, bool input, bool keepExisting = false) {
        std::string why;
        // "-" skips the name checks: standard output is opened as it stands.
        if (name != "-") {
            platform::FileInfo info;
            // A name that cannot be looked up (for example a folder that does not exist) is
            // refused before anything is created.
            if (!platform::lookUp(name, info, why)) return fail("cannot write " + name + ": " + why), false;
            // A name with nothing there yet has no id to compare. An existing one is refused when
            // it is the observation file itself, through any name or link.
            if (input && info.kind != platform::FileKind::Missing && info.id == in.id())
                return fail("will not write " + name + ": it is the observation file " + in.name() +
                            " itself (nothing was written)"),
                       false;
            // A link that leads to nothing yet is counted as a file, so sample without --force
            // refuses it as it refuses an existing regular file.
            const bool regular =
                info.kind == platform::FileKind::Regular || (info.kind == platform::FileKind::Missing && info.link);
            // keepExisting refuses such a file unless it is the one standard output already writes
            // into. Devices and pipes are never refused here, as SAMPLE_HELP says.
            if (keepExisting && regular && !(platform::standardOutput().id == info.id))
                return fail("will not replace " + name + ": it exists (--force replaces it)"), false;
        }
        // Mode::Given leaves the choice between writing under a temporary name and writing in
        // place to OutFile.
        if (!file.open(name, platform::OutFile::Mode::Given, why))
            return fail("cannot write " + name + ": " + why), false;
        return true;
    }
    // The command's own output: OUT or "-", never the observation file.
    bool open() { return open(outName(), out, true); }

    // Reads --site FILE, when given, before anything is written; false, with
    // the message given (status 2), when it cannot be read or is not a site
    // description.
    bool site() {
        // A reference, so the Site that is read stays in job.o.extra, where runCsv, runNetcdf and
        // runXlsx take it from.
        tvdata::ExtraOptions& x = o.extra;
        // Without --site nothing is read and x.site stays as readOptions left it.
        if (!x.hasSite) return true;
        // Shared, so the csv options, the netCDF options and XlsxOptions can all hold the same
        // Site without copying it.
        auto site = std::make_shared<tvdata::Site>();
        std::string why;
        // Each caller calls site() before open(), so a bad site file ends with status 2 before any
        // output exists.
        if (!tvdata::readSite(x.siteFile, *site, why)) return fail(why), false;
        x.site = site;
        return true;
    }

    // Puts the output in place; false, with the message given, when any of it failed.
    bool finish() {
        // commit puts OUT in place (the rename over OUT for a file, or the flush for a stream) and
        // reports any write error that came before it.
        std::string why;
        if (out.commit(why)) return true;
        // The message names the file, or says "to standard output" when there was no -o.
        const std::string name = outName() != "-" ? o.out : "to standard output";
        return fail("cannot write " + name + ": " + why), false;
    }
};

// What an export says on standard error once its output is in place; 1 when
// the file has faults.
int told(const tvdata::ExportFacts& facts, const std::string& report, const std::string& spread) {
    // Printed only after the output is in place, so a run that could not write never prints these
    // counts. spread is empty for csv without --dammed spread.
    std::fputs(report.c_str(), stderr);
    std::fputs(spread.c_str(), stderr);
    // 1 when the file has faults, even though everything was written.
    return facts.faults() > 0 ? 1 : 0;
}

// No observation file is read, so input is false. keepExisting holds unless --force was given.
int runSample(Job& job) {
    if (!job.open(job.outName(), job.out, false, !job.o.force)) return job.status;
    // The whole sample is handed to the output at once; nothing is under OUT's name until finish()
    // commits it.
    job.out.write(tvdata::makeSample());
    return job.finish() ? 0 : job.status;
}

int runCheck(Job& job) {
    // load before open: open compares OUT with the input's id.
    if (!job.load() || !job.open()) return job.status;
    tvdata::Layout layout;
    std::string why;
    // The layout is scanned by name, apart from the reader. A file that cannot be scanned ends
    // with status 2 before any finding is written.
    if (!tvdata::scanLayout(job.in.name(), layout, why)) return job.fail(why);
    // tvdata::runCheck's result is the status: 0 with no faults, 1 with faults.
    const int found = tvdata::runCheck(job.in, job.o.max, job.out, job.o.format, layout);
    if (!job.finish()) return job.status;
    // A read error still gives status 2, even after the report was put in place.
    if (!job.in.error().empty()) return job.fail(job.in.error());
    return found;
}

int runCsv(Job& job) {
    Options& o = job.o;
    // The spread choice and the attributes are copied before site(), and the level unit and the
    // site after it, so o.csv.site is the Site that site() just read, or null.
    o.csv.spread = o.extra.spread;
    o.csv.attrs = o.extra.attrs;
    if (!job.site()) return job.status;
    o.csv.levelUnit = o.extra.levelUnit;
    o.csv.site = o.extra.site;
    // The site file is read before the observation file and OUT are opened, so a refused site file
    // leaves nothing written.
    if (!job.load() || !job.open()) return job.status;
    // The sidecar: --meta, else OUT.json beside a file that -o replaces.
    const std::string meta = o.noMeta ? "" : o.hasMeta ? o.meta : o.hasOut && job.out.replaces() ? o.out + ".json" : "";
    platform::OutFile sidecar;
    if (!meta.empty()) {
        // For example --meta - while the CSV goes to standard output, or --meta naming OUT itself;
        // both are refused before anything is written.
        if (sameOutput(meta, job.outName()))
            return job.fail("will not write the sidecar " + meta +
                            ": it is the CSV's own output (nothing was written)");
        // The sidecar is held to the same rules as OUT, the check against the observation file
        // included.
        if (!job.open(meta, sidecar, true)) return job.status;
    }
    tvdata::Sha256 hash;
    // The hash is attached before writeCsv reads the file; its hex digest goes into the sidecar
    // afterwards.
    job.in.hashInto(&hash);
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    // Faults of the file do not stop the export: writeCsv counts them in facts and spread, and
    // they become status 1 in told().
    tvdata::writeCsv(job.in, job.out, o.csv, facts, spread);
    // A read error drops the CSV and stops before the sidecar is written or committed; the status
    // is 2.
    if (!job.in.error().empty()) return job.abandon(job.in.error());
    if (meta.empty()) {
        if (!job.finish()) return job.status;
    } else {
        // The CSV and its sidecar are put in place together or not at all.
        sidecar.write(tvdata::csvSidecar(o.csv, facts, {job.in.name(), hash.hex(), job.in.size()}, job.outName()));
        std::string why;
        // Both outputs are committed as one step, so OUT never stands without its sidecar or the
        // sidecar without OUT; why names the file that failed.
        if (!platform::OutFile::commitTogether(job.out, job.outName() != "-" ? o.out : "to standard output", sidecar,
                                               meta, why))
            return job.fail("cannot write " + why);
    }
    // The spread report is made only when --dammed spread asked for the column.
    return told(facts, tvdata::exportReport("csv", facts, job.in.name()),
                o.csv.spread ? tvdata::spreadReport("csv", spread) : "");
}

int runNetcdf(Job& job) {
    // The first test, so a build without netCDF says so whatever else the command line holds.
    if (!tvdata::haveNetcdf()) return job.fail(tvdata::noNetcdf());
    // -o is required here, unlike csv, which may write to standard output.
    if (!job.o.hasOut) return job.usage("-o FILE.nc is required");
    if (!job.site()) return job.status;
    const tvdata::ExtraOptions& x = job.o.extra;
    // A usage error (status 2) when --station-lat was given and the site file gives the station's
    // lat as well. The help asks for the position only once.
    if (x.hasLat && x.site && x.site->station.lat.given)
        return job.usage(
            "the station's position is given twice: by --station-lat/--station-lon and by the "
            "site file's station lat and lon (give one)");
    if (!job.load() || !job.open()) return job.status;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    std::string why;
    // makeNetcdf builds the whole file in memory before writing it; when it fails, OUT is dropped
    // with its reason.
    if (!tvdata::makeNetcdf(job.in, job.o.extra, facts, spread, job.out, why)) return job.abandon(why);
    if (!job.finish()) return job.status;
    return told(facts, tvdata::exportReport("netcdf", facts, job.in.name()), tvdata::spreadReport("netcdf", spread));
}

int runRepair(Job& job) {
    // Both FILE and -o are required: repair reads FILE and never writes over it.
    if (job.o.files.empty()) return job.usage("the file to repair is missing");
    if (!job.o.hasOut) return job.usage("-o OUT is missing (repair never writes over its input)");
    // reportsOnStdout is true because the report may go to stdout even when -o names a file, which
    // must then not be the input.
    if (!job.load(true) || !job.open()) return job.status;
    tvdata::Layout layout;
    std::string why;
    if (!tvdata::scanLayout(job.in.name(), layout, why)) return job.fail(why);
    // When OUT replaces a file the report goes to standard output. When OUT is written in place
    // (stdout, a device, a pipe) it goes to stderr, so it never mixes into the records.
    std::FILE* report = job.out.replaces() ? stdout : stderr;
    // LONG_MAX is what --max holds when it was not given; repair then shows at most 20 changed
    // lines, as REPAIR_HELP says.
    const long lines = job.o.max == LONG_MAX ? 20 : job.o.max;
    std::string totals;
    // The per-line report is written as runRepair goes; the totals come back in `totals`. A
    // refusal drops OUT with its reason.
    if (tvdata::runRepair(job.in.name(), layout, job.out, lines, report, totals, why) != 0) return job.abandon(why);
    if (!job.finish()) return job.status;
    // Said only now that OUT is in place.
    std::fputs(totals.c_str(), report);
    // errno is cleared so that an error in the report is seen here and not lost; a failing flush
    // or stream error gives status 2 after OUT is already in place.
    errno = 0;
    if (std::fflush(report) != 0 || std::ferror(report)) return job.fail("cannot write the report: write error");
    return 0;
}

int runSummary(Job& job) {
    if (!job.load() || !job.open()) return job.status;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    // The summary is built whole in memory and handed to the output only after the read has been
    // checked, so a read error leaves nothing under OUT's name.
    const std::string text = tvdata::makeSummary(job.in, job.o.extra.summary, facts, spread);
    if (!job.in.error().empty()) return job.abandon(job.in.error());
    job.out.write(text);
    if (!job.finish()) return job.status;
    return told(facts, tvdata::summaryReport(facts, job.in.name()), tvdata::spreadReport("summary", spread));
}

int runXlsx(Job& job) {
    if (!job.o.hasOut) return job.usage("-o FILE.xlsx is required");
    // The site file and the observation file are opened before OUT, so a refusal here creates no
    // output.
    if (!job.site() || !job.load()) return job.status;
    // Whole records only: trailing bytes that do not make a record are not counted. A file of
    // exactly 1,048,576 records is one more than a sheet takes below its header, so it is refused.
    const long long records = job.in.size() / UNTLYSI0::RECLEN;
    if (records > tvdata::XLSX_MAX_DAYS)
        return job.fail(job.in.name() + " holds " + tvdata::thousands(records) + " records; a sheet holds at most " +
                        tvdata::thousands(tvdata::XLSX_MAX_DAYS) + " days (use csv or netcdf)");
    if (!job.open()) return job.status;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    std::string why;
    // Only the level unit and the site reach the workbook; the other extra options are not used by
    // xlsx.
    const tvdata::XlsxOptions options{job.o.extra.levelUnit, job.o.extra.site};
    // A workbook beyond the plain zip limits, or a read error, drops OUT with its reason.
    if (!tvdata::writeXlsx(job.in, options, job.out, facts, spread, why)) return job.abandon(why);
    if (!job.finish()) return job.status;
    return told(facts, tvdata::exportReport("xlsx", facts, job.in.name()), tvdata::spreadReport("xlsx", spread));
}

// The commands: a name, the options it takes besides --help, whether it
// takes FILE, its help and what it does.
struct Command {
    // The word after torvelin-data that selects this entry.
    const char* name;
    // The options readOptions accepts for the command besides --help; any other option is a usage
    // error.
    std::vector<const tvdata::Option*> options;
    // False for sample, which reads no observation file, so readOptions can refuse a FILE given to
    // it.
    bool takesFile;
    const char* help;
    int (*run)(Job&);
};

const std::vector<Command>& commands() {
    using namespace tvdata;
    // Built once on first use. command() searches it in this order, and names are unique, so at
    // most one entry matches.
    static const std::vector<Command> table = {
        {"check", {&MAX, &CHECK_FORMAT}, true, CHECK_HELP, runCheck},
        {"csv",
         {&OUTPUT, &CSV_FORMAT, &DAMMED, &ATTR, &META, &NO_META, &CRLF, &LEVEL_UNIT, &SITE},
         true,
         CSV_HELP,
         runCsv},
        {"xlsx", {&OUTPUT, &LEVEL_UNIT, &SITE}, true, XLSX_HELP, runXlsx},
        {"netcdf", {&OUTPUT, &ATTR, &STATION_LAT, &STATION_LON, &LEVEL_UNIT, &SITE}, true, NETCDF_HELP, runNetcdf},
        {"summary", {&OUTPUT, &SUMMARY_FORMAT, &YEAR, &YEAR_START, &BY}, true, SUMMARY_HELP, runSummary},
        {"sample", {&OUTPUT, &FORCE}, false, SAMPLE_HELP, runSample},
        {"repair", {&OUTPUT, &MAX}, true, REPAIR_HELP, runRepair},
    };
    return table;
}

// Help on standard output; status 2 when it could not be written.
// Writes a help text, or the version line alone when `text` is null; every
// help text ends with the version.
int help(const char* text) {
    // A null text prints only the version line, which --version uses.
    if (text) std::printf("%s\n", text);
    std::printf("%s\n", torvelin_version::line("torvelin-data").c_str());
    // errno is cleared so the message shows strerror only when the failed write set errno, and
    // "write error" otherwise.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "torvelin-data: cannot write to standard output: %s\n",
                 errno ? std::strerror(errno) : "write error");
    return 2;
}

int command(std::vector<std::string> args) {
    // No arguments: a usage error (status 2) with no command name in the message.
    if (args.empty()) return usage("", "no command given");
    const std::string cmd = args[0];
    // These aliases count only as the first argument; after a command, --help is parsed by
    // readOptions.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return help(TOOL_HELP);
    if (cmd == "--version") return help(nullptr);
    for (const Command& c : commands()) {
        if (cmd != c.name) continue;
        // The command name is removed so readOptions sees only that command's options and FILE.
        args.erase(args.begin());
        Job job{cmd};
        std::string why;
        // --help is honoured only when readOptions accepted the whole command line; otherwise the
        // usage error wins.
        if (!tvdata::readOptions(args, c.options, c.takesFile, job.o, why)) return usage(cmd, why);
        if (job.o.help) return help(c.help);
        return c.run(job);
    }
    // The unknown name comes from the command line; usage() shows it through printable.
    return usage("", "unknown command '" + cmd + "'");
}

// Whether the tool was started in a console window of its own, as when it is
// double-clicked in Explorer (no other process shares the console) with its
// input and output in that window: what it says would vanish with the window
// the moment it ends. Never so on other systems, nor from a Command Prompt, a
// script or with a redirection.
bool ownConsoleWindow() {
#ifdef _WIN32
    // Room for two ids is enough: GetConsoleProcessList returns how many processes share the
    // console, and exactly 1 means no shell shares it.
    DWORD processes[2];
    DWORD mode;
    // Both standard input and standard output must be console handles; with a redirection
    // GetConsoleMode fails and the tool behaves as it does from a prompt.
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
#else
    return false;
#endif
}

int run(int argc, char** argv) {
    try {
        // argv[0] is skipped; command() takes the rest.
        return command(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // Running out of memory, for example while netcdf builds its whole file, ends with status
        // 2 and one line.
        std::fputs("torvelin-data: out of memory\n", stderr);
    } catch (const std::exception& e) {
        // Any other standard exception is reported by its what() text, also with status 2.
        std::fprintf(stderr, "torvelin-data: %s\n", e.what());
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // From a prompt, a script or another system, main is run() alone and ends without waiting.
    if (!ownConsoleWindow()) return run(argc, argv);
    // In a window of its own: the help when nothing was asked (a double
    // click), then the window stays until Enter is pressed.
    const int status = argc > 1 ? run(argc, argv) : help(TOOL_HELP);
    // stderr is flushed before the prompt so that messages stand above it.
    std::fflush(stderr);
    std::fputs("\nPress Enter to close this window.\n", stdout);
    std::fflush(stdout);
    // Reads up to the first newline or end of input, so a closed input never leaves the window
    // waiting.
    for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
    return status;
}
