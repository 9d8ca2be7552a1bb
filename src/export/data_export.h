// torvelin-data csv and netcdf: what the two exports share. Every record gets
// its place in time by the same rule, so the CSV, its sidecar and the netCDF
// file agree row for row.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data_common.h"

namespace tvdata {

// The unit of the levels outside the tanks (PbA, PbB, PbC) and of the dune
// wells (W116, W194): cm NAP as recorded, or m NAP, the recorded text with
// its decimal point moved two places (exactly cm / 100).
enum class LevelUnit { Centimetre, Metre };
// "cm" or "m".
const char* unitName(LevelUnit u);
// The vertical datum NAP and RD New as every output spells them.
constexpr const char* EPSG_NAP = "EPSG:5709";
constexpr const char* EPSG_RD_NEW = "EPSG:28992";

struct Site;

struct CsvOptions {
    bool longFormat = false;
    bool crlf = false;
    bool spread = false;  // --dammed spread: a column of each tank's drain with its dammed runs spread
    // --attr NAME=VALUE, in the order given: global attributes the user knows.
    std::vector<std::pair<std::string, std::string>> attrs;
    LevelUnit levelUnit = LevelUnit::Centimetre;  // --level-unit
    // --site: the station's and the wells' positions, ground levels and
    // screens, for the sidecar (null when none was given).
    std::shared_ptr<const Site> site;
    // The rows of records first..last only (all when last < first), as a
    // front end takes the days on its screen; each row as in the whole CSV.
    long first = 0, last = -1;
    // The decimal point of the numbers and the separator between cells (a
    // front end's locale may want ',' and ';', or a tab for the clipboard).
    // A cell holding the separator or a quote is quoted (RFC 4180).
    char decimal = '.', list = ',';
    // The drains' markers (pumped, dammed, ...) as 1 and 0 rather than true
    // and false, which a spreadsheet in another language than English takes
    // as text; for a front end's copy only, never a file's.
    bool digitMarkers = false;
};

// A run of days missing from the file: `days` days from `from` on, before record `record`.
struct Gap {
    long record = 0;
    long from = 0;  // day number
    long days = 0;
};

// What an export found, for stderr, the exit status and the sidecar.
struct ExportFacts {
    long records = 0;
    long badDates = 0;    // dates that are not a day, or not in their place: empty date cells
    long notNumbers = 0;  // number fields that are not numbers: empty cells
    long badFlags = 0;    // rainfall and operation flags that are neither a digit nor blank: empty cells
    long missingDays = 0;
    long gaps = 0;
    std::vector<Gap> firstGaps;  // the first few
    bool dated = false;          // at least one good date
    long firstDay = 0, lastDay = 0;
    size_t tail = 0;
    long faults() const { return badDates + notNumbers + badFlags + gaps + (tail ? 1 : 0); }
};

// The place in time of each record, one record of look-ahead. A date is good
// when it is a real day and either the day after the last good date plus the
// records in between (the day the record stands for), or a later day that the
// next record confirms by holding the day after it (or that is the last
// record): then the days in between are missing from the file. Anything else
// (not a day, a day repeated or going back, a lone jump) is a bad date, and
// the record's day is counted on from the last good date. Before the first
// good date the record's day is that of its number from 1 June 1941 on (the
// layout's rule), and a date is good when it is that day or when the next
// record confirms it (a file may start later).
class DayWalk {
public:
    struct Day {
        long record = 0;
        bool good = false;  // the date as recorded is the record's day
        long day = 0;       // day number (since 1970-01-01): the recorded date, or counted on
    };
    explicit DayWalk(ExportFacts& facts) : facts_(facts) {}
    // The record `rec` (number `number`), given the record after it (empty at the end).
    Day place(long number, std::string_view rec, std::string_view next);

private:
    ExportFacts& facts_;
    bool any_ = false;
    long lastGood_ = 0, lastGoodRecord_ = -1;
};

// Where a CSV's text goes, a piece at a time; false stops the writing.
using CsvSink = std::function<bool(std::string_view)>;

// One line on stderr per kind of finding of an export; "" when there is none.
std::string exportReport(const char* cmd, const ExportFacts& facts, const std::string& fileName);

// Days since 1970 of 1 June 1941, the time origin of the exports.
long originDay();

// The JSON sidecar of a CSV.
struct SourceFacts {
    std::string name, sha256;
    int64_t size = 0;
};
std::string csvSidecar(const CsvOptions& o, const ExportFacts& facts, const SourceFacts& src,
                       const std::string& csvName);

// Makes the netCDF file in memory and writes its bytes to `out` (about 190
// bytes a record at the peak: the days' values, handed to the library one
// variable at a time, then the file's image); false with the reason when the
// library failed or memory ran out. Without netCDF in the build it says so.
// It reads `f` from its first record; the source file's SHA-256 is taken on the way.
// `x` gives the global attributes and the station's position the user knows;
// `spread` gathers what spreading the dammed runs found.
struct ExtraOptions;
struct SpreadFacts;
bool makeNetcdf(ObsReader& f, const ExtraOptions& x, ExportFacts& facts, SpreadFacts& spread, platform::OutFile& out,
                std::string& why);
// The same with the bytes handed to `out` a piece at a time (false stops it).
bool makeNetcdf(ObsReader& f, const ExtraOptions& x, ExportFacts& facts, SpreadFacts& spread,
                const std::function<bool(std::string_view)>& out, std::string& why);
bool haveNetcdf();
// Why there is no netcdf command in this build, and what to use instead.
std::string noNetcdf();

// Each column's description in the sidecar, as (key, text) pairs in order.
std::vector<std::vector<std::pair<std::string, std::string>>> columnDescriptions(const CsvOptions& o);

// The text of a number field of `s` in its real unit (levels in `levels`),
// "" when it is not read, blank, or not a number (then `notNumber` is set).
std::string seriesValue(std::string_view rec, const Series& s, bool& notNumber,
                        LevelUnit levels = LevelUnit::Centimetre);
// Whether `s` is a level in cm NAP in the record (PbA..PbC, W116, W194).
inline bool isLevel(const Series& s) { return s.kind == Kind::OuterPb || s.kind == Kind::Well; }
// The digit of a flag: 0..9, -1 blank, -2 anything else.
int flagDigit(char c);
// A flag column's text of a flag digit: the digit, "0" for a blank flag (as
// the screens read it), "" for anything else.
std::string flagText(int q);

}  // namespace tvdata
