// torvelin-data xlsx: the days, their columns and the yearly water balance as
// an Office Open XML workbook, written by the tool itself: a zip of stored
// XML parts, the same bytes on every system and in every run.
#pragma once

#include <cstdint>
#include <string>

#include "data_spread.h"

namespace tvdata {

// A sheet holds 1,048,576 rows; one is the header.
constexpr long long XLSX_MAX_DAYS = 1048575;

// Reads `f` (twice: once to learn the size and CRC-32 of the days sheet,
// once to write it) and writes the workbook to `out`. False with why when the
// file cannot be read or changed between the two readings.
bool writeXlsx(ObsReader& f, platform::OutFile& out, ExportFacts& facts, SpreadFacts& spread, std::string& why);

// CRC-32 (ISO 3309, the zip's), continued from `crc` (0 to start).
uint32_t crc32(uint32_t crc, const void* data, size_t n);

}  // namespace tvdata
