// torvelin-data: the options of its commands, and the one reader of them.
#pragma once

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "export/data_export.h"
#include "export/data_extra.h"

namespace tvdata {

// All that a command line says.
struct Options {
    bool help = false;
    std::string out;  // -o OUT
    bool hasOut = false;
    bool force = false;
    long max = LONG_MAX;
    int format = 0;  // check: 0 text, 1 json, 2 csv
    std::vector<std::string> files;
    CsvOptions csv;
    std::string meta;  // csv --meta JSON
    bool hasMeta = false, noMeta = false;
    ExtraOptions extra;
};

// One option: its name, a second name, what it takes, and how it is taken.
struct Option {
    const char* name;   // "--output"
    const char* alias;  // "-o", or null
    // What follows it, as the help names it: null for none; words between '|'
    // are the values it takes ("text|json|csv").
    const char* takes;
    // Takes the value (null when the command line ends before it), `given`
    // the option as written ("-o", "--output", "--output="); false with why.
    bool (*take)(const Option& self, const std::string& given, const std::string* value, Options& o, std::string& why);
};

extern const Option HELP, OUTPUT, FORCE, MAX, CHECK_FORMAT, CSV_FORMAT, CRLF, META, NO_META, DAMMED, ATTR, STATION_LAT,
    STATION_LON, SUMMARY_FORMAT, YEAR, YEAR_START, BY, LEVEL_UNIT, SITE;

// Reads a command's arguments: --help and the options it takes, as --x=VALUE
// or --x VALUE, up to "--"; the rest names FILE when it takes one. False with
// the message in `why`.
bool readOptions(const std::vector<std::string>& args, const std::vector<const Option*>& options, bool takesFile,
                 Options& o, std::string& why);

}  // namespace tvdata
