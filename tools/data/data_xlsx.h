// torvelin-data xlsx: the days, their columns and the water balance by
// calendar year, by month and by hydrological year as an Office Open XML
// workbook, written by the tool itself: a zip of XML parts deflated by the
// project's own deflate (output/deflate.h), the same bytes on every system
// and in every run.
#pragma once

#include <cstdint>
#include <string>

#include "export/data_spread.h"

namespace tvdata {

// A sheet holds 1,048,576 rows; one is the header.
constexpr long long XLSX_MAX_DAYS = 1048575;

// What a caller chooses of the workbook.
struct XlsxOptions {
    LevelUnit levelUnit = LevelUnit::Centimetre;  // the levels of PbA..W194
    // The station's and the wells' positions, ground levels and screens, for
    // the Columns sheet (null when none was given).
    std::shared_ptr<const Site> site;
};

// Reads `f` once and writes the workbook to `out`, the days sheet as it
// reads. False with why when the file cannot be read or the workbook would
// pass what a zip without its 64-bit extension holds.
bool writeXlsx(ObsReader& f, const XlsxOptions& o, platform::OutFile& out, ExportFacts& facts, SpreadFacts& spread,
               std::string& why);

}  // namespace tvdata
