// torvelin-data: the options of the corrected drain, the water balance, the
// spreadsheet and the metadata a user adds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data_summary.h"

namespace tvdata {

struct ExtraOptions {
    bool spread = false;  // csv --dammed spread
    std::vector<std::pair<std::string, std::string>> attrs;  // --attr NAME=VALUE
    bool hasLat = false, hasLon = false;
    double lat = 0, lon = 0;  // --station-lat, --station-lon, decimal degrees
    SummaryOptions summary;
    bool yearSet = false, yearStartSet = false, hydrological = false;
};

// Which of them a command takes.
enum ExtraAllow : unsigned {
    EXTRA_DAMMED = 1,   // --dammed recorded|spread
    EXTRA_ATTR = 2,     // --attr NAME=VALUE
    EXTRA_STATION = 4,  // --station-lat, --station-lon
    EXTRA_SUMMARY = 8,  // --format text|csv|json, --year, --year-start, --by
};

// Takes args[i] (and its value) when it is one of the options `allow`
// names: 1 taken (i moved past its value), 0 a bad value (why says it), -1
// not one of them.
int parseExtra(const std::vector<std::string>& args, size_t& i, unsigned allow, ExtraOptions& x, std::string& why);
// What must hold when all options are read; false with why.
bool checkExtra(ExtraOptions& x, std::string& why);

}  // namespace tvdata
