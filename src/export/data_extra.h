// What an export or the summary is asked beyond the CSV's own options: the
// options torvelin-data reads into it, and what another caller (the Python
// module) fills in itself.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/data_export.h"
#include "export/data_summary.h"

namespace tvdata {

struct ExtraOptions {
    bool spread = false;                                     // csv --dammed spread
    std::vector<std::pair<std::string, std::string>> attrs;  // --attr NAME=VALUE
    bool hasLat = false, hasLon = false;
    double lat = 0, lon = 0;  // --station-lat, --station-lon, decimal degrees
    SummaryOptions summary;
    bool yearSet = false, yearStartSet = false, hydrological = false;
    LevelUnit levelUnit = LevelUnit::Centimetre;  // --level-unit
    std::string siteFile;                         // --site FILE, read by the command before it writes
    bool hasSite = false;
    std::shared_ptr<const Site> site;  // what the site file says, once read
};

}  // namespace tvdata
