// The piezometer chart and the dune wells chart.
#pragma once

#include <cstdint>

namespace UNTLYSI3 {

// The combined drain of the four tanks that both charts draw, (3 * tank 1 +
// tanks 2, 3 and 4) / 6, formed as the sum of the four and then (2 * tank 1
// + sum) / 6; in the unit of the drains given (the record's hundredths of a
// millimetre).
constexpr double DRAINSAMEN(double D1, double D2, double D3, double D4) {
    double SOM = 0;
    SOM += D1;
    SOM += D2;
    SOM += D3;
    SOM += D4;
    return (2 * D1 + SOM) / 6;
}

// The screen state of this unit's two screens.
extern int16_t KLIST, KLMM;
extern bool VOOR, STOP, UIT;

// Menu entry 4; returns when the user confirms STOP.
void PEILBUIZENABC(int16_t TAAL);
// Menu entry 5; returns when the user confirms STOP.
void PEILW116W194(int16_t TAAL);

}  // namespace UNTLYSI3
