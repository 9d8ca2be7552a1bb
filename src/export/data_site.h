// torvelin-data --site FILE: what the record does not hold and every
// hydrologist adds first, the station's name and position and, for each
// piezometer outside the tanks (PbA, PbB, PbC) and dune well (W116, W194),
// its position, ground level and screen, read from a small JSON file:
//
//   {"station": {"name": "...", "x": 0, "y": 0, "lat": 0, "lon": 0},
//    "wells": {"PbA": {"x": 0, "y": 0, "lat": 0, "lon": 0,
//                      "ground_level": 0, "screen_top": 0, "screen_bottom": 0}, ...}}
//
// x, y in RD New (EPSG:28992, metres), lat, lon in WGS 84 (EPSG:4326,
// degrees), each pair together; levels in m NAP (EPSG:5709). Every member is
// optional; anything else is refused. The reader is strict JSON of its own
// (RFC 8259): no duplicate names, no unknown names, no other types, numbers
// within their ranges, valid UTF-8, at most 64 KiB.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "export/data_export.h"

namespace tvdata {

// A number of the file, kept as its text so that it is written back exactly
// (and shifted to cm by its decimal point, never multiplied).
struct SiteNumber {
    bool given = false;
    std::string text;  // as written in the file, a JSON number
    double value = 0;
};

struct SitePlace {
    SiteNumber x, y;      // RD New (EPSG:28992), m
    SiteNumber lat, lon;  // WGS 84 (EPSG:4326), degrees
};

struct SiteWell : SitePlace {
    bool given = false;
    SiteNumber groundLevel, screenTop, screenBottom;  // m NAP
};

struct Site {
    std::string stationName;  // "" when not given
    SitePlace station;
    // PbA, PbB, PbC, W116, W194.
    std::array<SiteWell, 5> wells;
    static constexpr std::array<const char*, 5> WELLS = {"PbA", "PbB", "PbC", "W116", "W194"};
    // The well of a level series by its name; null for another series or a
    // well the file does not describe.
    const SiteWell* well(std::string_view series) const;
};

// The largest site file read.
constexpr size_t SITE_MAX_BYTES = 65536;

// Reads a site description from JSON text; false with a one-line reason
// (the place in the text, or the member's path and what it must be).
bool parseSite(std::string_view json, Site& site, std::string& why);
// Reads the file `name` (a regular file of at most SITE_MAX_BYTES); false
// with why, "NAME: ..." first.
bool readSite(const std::string& name, Site& site, std::string& why);

// A level of the site in `unit`: the text moved two places for cm
// ("2.15" m is "215" cm), as exactDecimal writes it.
std::string siteLevel(const SiteNumber& n, LevelUnit unit);
// A position of the site as exactDecimal writes it.
std::string siteNumber(const SiteNumber& n);

}  // namespace tvdata
