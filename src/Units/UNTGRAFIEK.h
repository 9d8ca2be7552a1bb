// The frame every chart screen runs in, and what the four charts draw alike:
// the window of days, the day's values, the base lines with the listing
// bracket, the bar scales, the bars and the calendar marks of a day.
#pragma once

#include <cstdint>
#include <string_view>

#include "UNTLYSI0.h"
#include "UNTGRAPHICS.h"
#include "UNTPROGDELEN.h"

namespace UNTGRAFIEK {

// ---------------------------------------------------------------------------
// The frame.

// The screen state a chart screen runs on (its unit's variables).
struct GRAFIEKSTAAT {
    int16_t& KLIST;
    int16_t& KLMM;
    bool& VOOR;
    bool& STOP;
    const bool& UIT;
};

// The frame of a chart screen. On entry cell 6 is highlighted, VOOR is true
// and STOP false; then, pass after pass: RECNR is brought within 0 and the
// last first day of a full listing page (with one beep when the upper bound
// holds it back), the window is cleared to Blue with LightGray as drawing
// colour, TEKEN draws the chart(s), COMMANDOBALK(TAAL, KLIST) the bar, and
// the choice loop runs until a cell is confirmed; cells 1 to 4 and 8 to 11
// move RECNR, 6 stops, 5 and 7 set VOOR when WISSELT (the lysimeter pair)
// and only redraw otherwise.
void GRAFIEKSCHERM(int16_t TAAL, GRAFIEKSTAAT S, bool WISSELT, void (*TEKEN)(), void (*COMMANDOBALK)(int16_t, int16_t),
                   void (*KIES)(int16_t&, int16_t, int16_t));

// The option stepping of a chart unit: tells where the program stands (cell
// KK, the pair VOOR), reads a key and steps KK between NN and NX; true when
// the key confirms the cell.
bool KEUZE(int16_t& KK, int16_t NN, int16_t NX, bool VOOR);

// ---------------------------------------------------------------------------
// What the charts draw alike.

// Pixels per tenth of a millimetre of rain: 10 mm is 19 pixels.
constexpr double SCHAAL = 0.19;
// The y of the rainfall base line of a screen's (upper) chart.
constexpr int16_t Y0 = 110;
// Pixels a day: the width of a day's column.
constexpr int16_t DX = 6;

// The values of the day being drawn and where the chart stands. A chart
// keeps its own, with what it reads beyond these, in a struct built on this.
struct DAGWAARDEN {
    double RZEL = 0;     // rainfall at the site, 0.1 mm
    int32_t YRC = 0;     // top of the rainfall bar
    int32_t YDR = 0;     // lower end of the drain bar
    int32_t ADRES = 0;   // the first record the chart reads
    int16_t XX = 0;      // left edge of the day's column; before the first day the axes' left end
    int16_t TELLER = 0;  // days counted, also the empty ones before the file's start
};

// The window of days of every chart: it starts 40 days before RECNR, so that
// RECNR's own column always starts at x = 280. Near the start of the file the
// first columns stay empty and the chart begins further right: ADRES is the
// first record read, XX the x of its column, TELLER the days already counted.
// Positions the file at ADRES.
void DAGVENSTER(DAGWAARDEN& W);

// The two base lines from XX to the chart's right end and the bracket over
// the 24 days of the listing page that starts at RECNR, solid LightGray: its
// uprights from BOVEN down to ONDER, where "listing" stands in its gap. The
// uprights fall on the free first pixel of the columns of RECNR and RECNR + 24,
// so no bar covers them.
void ASSEN(int16_t XX, int32_t YY, int32_t BOVEN, int32_t ONDER);

// N right-aligned in 3 characters, the way the scales label their ticks,
// written into STAL (room for any int).
using STALTEKST = char[12];
std::string_view STR3(int N, STALTEKST& STAL);

// The bar scales left of XX, 19 pixels per 10 mm: the rainfall ticks up from
// YY and the drain ticks down from YY + 10, each of 10 * K mm for K = VAN to 4,
// with its label right-aligned in 3 characters.
void SCHALEN(int16_t XX, int32_t YY, int VAN);
// The y of the rainfall tick and of the drain tick of 10 * K mm.
int32_t REGENSTREEP(int32_t YY, int K);
int32_t DRAINSTREEP(int32_t YY, int K);

// The day's two bars in column W.XX, five pixels wide: the rainfall from YRC
// up to YY, the drain from YY + 10 down to YDR, DRAINPIXELS below the line.
// A value of 0 still fills the line's row; a bar whose length rounds below 0
// gives reversed corners and is not drawn. Sets YRC and YDR.
inline void STAVEN(DAGWAARDEN& W, int32_t YY, double DRAINPIXELS) {
    W.YRC = YY - UNTGRAPHICS::AFRONDEN(W.RZEL * SCHAAL);
    W.YDR = YY + 10 + UNTGRAPHICS::AFRONDEN(DRAINPIXELS);
    WinGraph::Bar(W.XX + 1, W.YRC, W.XX + DX - 1, YY);
    WinGraph::Bar(W.XX + 1, YY + 10, W.XX + DX - 1, W.YDR);
}

// The calendar marks of the day in column XX, after the chart's own marks (here,
// as STAVEN, so that the day loop of every chart keeps them inline): a
// Sunday tick between the base lines, a "*" for rainfall flags 5 to 7, a
// dotted line from YY - 79 down to ONDER with yymm at the first of a month,
// and after the last record of the file a dotted line on the next column's
// edge with "eof" EOFDX pixels right of the day's column.
inline void KALENDER(int16_t XX, int32_t YY, int32_t ONDER, int16_t EOFDX) {
    WinGraph::SetLineStyle(WinGraph::SolidLn, 0, 1);
    if (UNTLYSI0::VELD(UNTLYSI0::POSWEEKDAG, 2) == "ZO") WinGraph::Line(XX + 3, YY + 5, XX + 3, YY + 10);
    const std::string_view VLAG = UNTLYSI0::VELD(UNTLYSI0::POSRVLAG, 1);
    if (VLAG > "4" && VLAG < "8") WinGraph::OutTextXY(XX, YY + 2, "*");
    if (UNTLYSI0::VELD(UNTLYSI0::POSDAG, 2) == "01") {
        WinGraph::SetLineStyle(WinGraph::DottedLn, 0, 1);
        WinGraph::Line(XX, YY - 79, XX, ONDER);
        WinGraph::OutTextXY(XX + 2, YY - 79, UNTLYSI0::VELD(UNTLYSI0::POSMAAND, 4));
    }
    if (UNTLYSI0::EINDE()) {
        WinGraph::SetLineStyle(WinGraph::DottedLn, 0, 1);
        WinGraph::Line(XX + DX, YY - 79, XX + DX, ONDER);
        WinGraph::OutTextXY(XX + EOFDX, YY - 79, "eof");
    }
}

// The days of a chart, one column each from W.XX on, until W.TELLER reaches
// LAATSTE or the file ends, drawn in Yellow: each record is read and its
// rainfall taken, DAG draws the chart's own part of the day (values, bars,
// marks), then the calendar marks follow (KALENDER with ONDER and EOFDX).
// Then the chart says which records it showed (UNTPROGDELEN::TOONT).
template <class DAGFN>
void DAGEN(DAGWAARDEN& W, int16_t LAATSTE, int32_t YY, int32_t ONDER, int16_t EOFDX, DAGFN&& DAG) {
    UNTGRAPHICS::GRKLEUR(WinGraph::Yellow);
    const int16_t VOORAF = W.TELLER;
    do {
        UNTLYSI0::LEESVOLGENDE();
        ++W.TELLER;
        W.RZEL = UNTLYSI0::GETAL(UNTLYSI0::POSRZEL, 4);
        DAG();
        KALENDER(W.XX, YY, ONDER, EOFDX);
        W.XX = static_cast<int16_t>(W.XX + DX);
    } while (W.TELLER < LAATSTE && !UNTLYSI0::EINDE());
    UNTPROGDELEN::TOONT(W.ADRES, W.TELLER - VOORAF);
}

}  // namespace UNTGRAFIEK
