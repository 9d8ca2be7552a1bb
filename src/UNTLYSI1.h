// The listing screen: the observation records as text, 24 days a page.
#pragma once

#include <cstdint>

namespace UNTLYSI1 {

// Rows of a page.
constexpr int32_t REGELS = 24;

// The last record a screen can start on: the first day of the last full
// page (the charts are held to the same bound, so that a page and a chart's
// listing bracket stay within the file); 0 for a file of fewer than REGELS
// records, whose only page starts at record 0. AANTAL: records in the file.
constexpr int32_t LAATSTEBEGIN(int32_t AANTAL) { return AANTAL > REGELS ? AANTAL - REGELS : 0; }

// Menu entry 1; returns when the user confirms STOP.
void SCHERMLISTING(int16_t TAAL);

}  // namespace UNTLYSI1
