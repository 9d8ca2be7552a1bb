#include "UNTLYSI3.h"

#include <string_view>

#include "UNTLYSI0.h"
#include "Units/UNTGRAFIEK.h"
#include "Units/UNTGRAPHICS.h"
#include "Units/UNTPROGDELEN.h"

namespace UNTLYSI3 {

using namespace WinGraph;
using namespace UNTGRAFIEK;
using UNTGRAPHICS::AFRONDEN;
using UNTGRAPHICS::GRKLEUR;
using UNTLYSI0::GETAL;
using UNTLYSI0::VELD;

int16_t KLIST = 6, KLMM = 6;
bool VOOR = true, STOP = false, UIT = false;

namespace {

const std::string_view SCOMM[4] = {
    "",
    "-4jr  -1jr  -3mnd -23dg        STOP       +23dg +3mnd +1jr  +4jr ",
    "-4yr  -1yr  -3mth -23ds        QUIT       +23ds +3mth +1yr  +4yr ",
    "-4Jr  -1Jr  -3Mon -23Tg        HALT       +23Tg +3Mon +1Jr  +4Jr ",
};

void COMMANDOBALK(int16_t TAAL, int16_t KL) { UNTPROGDELEN::TEKENBALK(SCOMM[TAAL], TAAL, KL, true); }

void KIES(int16_t& KK, int16_t NN, int16_t NX) { UIT = KEUZE(KK, NN, NX, VOOR); }

// ---------------------------------------------------------------------------
// What the piezometer chart and the dune wells chart have in common. Both show
// 93 days around the current record: rainfall bars rising from the base line
// at YY, a strip of 10 pixels with Sunday ticks and rainfall stars, the
// combined drain hanging from the line at YY + 10, and levels relative to NAP
// as letters on a dotted scale that starts at YY + 10 too. The month and end
// lines reach down to the 40 mm drain tick.

// Level scale: 1 cm is SCHAAL * MMPCM = 0.722 pixels.
constexpr double MMPCM = 3.8;
// Days a chart shows at most.
constexpr int16_t LAATSTE = 93;
// How far right of a day's column "eof" stands.
constexpr int16_t EOFDX = 8;

// The day's values of both charts: rainfall and the drain of the four tanks
// with their combined drain. The drain counts 0.01 mm and is drawn at a tenth
// of the rainfall's scale, so 10 mm of drain is 19 pixels too.
struct DRAINDAG : DAGWAARDEN {
    double DRAIN[6] = {};  // 1..4 drain of the tanks, 5 the combined drain
    int16_t POS = 0;       // position in the record of the field being read
};

// How far below the scale's top a level L lies when the top stands for the
// level NAP: the product is formed from left to right and rounded once.
int32_t NAPAFSTAND(double NAP, double L) { return AFRONDEN((NAP - L) * SCHAAL * MMPCM); }

// The y of the scale line of level L.
int32_t PEILLIJN(int16_t YY, double NAP, double L) { return YY + 10 + NAPAFSTAND(NAP, L); }

// The y of a letter for level L: its top 4 pixels above the level's line.
int32_t PEILLETTER(int16_t YY, double NAP, double L) { return YY + 6 + NAPAFSTAND(NAP, L); }

// The scale line of level L from x = XVAN to the chart's right end, then its
// text right of the chart; gives the line's y.
int32_t NIVEAU(int16_t YY, double NAP, double L, int32_t XVAN, std::string_view TEKST) {
    const int32_t VV = PEILLIJN(YY, NAP, L);
    Line(XVAN, VV, 600, VV);
    OutTextXY(600, VV - 4, TEKST);
    return VV;
}

// The bar scales from 10 to 40 mm, solid LightGray, with the rainfall's
// heading at y = REGEN and, in Yellow, the drain's at y = DRAINTEKST.
void BALKSCHALEN(int16_t XX, int16_t YY, int32_t REGEN, int32_t DRAINTEKST) {
    SetLineStyle(SolidLn, 0, 1);
    SCHALEN(XX, YY, 1);
    OutTextXY(XX - 40, REGEN, "(mm) neerslag");
    GRKLEUR(Yellow);
    OutTextXY(XX - 40, DRAINTEKST, "(mm) drain:");
    OutTextXY(XX - 40, DRAINTEKST + 12, "(3*1+2+3+4)/6");
}

// The day's drain of the four tanks and their combined drain (DRAINSAMEN).
void LEESDRAIN(DRAINDAG& W) {
    for (int K = 1; K <= 4; ++K) {
        W.POS = static_cast<int16_t>(UNTLYSI0::POSNN(K));
        W.DRAIN[K] = GETAL(W.POS, 4);
    }
    W.DRAIN[5] = DRAINSAMEN(W.DRAIN[1], W.DRAIN[2], W.DRAIN[3], W.DRAIN[4]);
}

// The day's bars: the combined drain at a tenth of the rainfall's scale.
void BALKEN(DRAINDAG& W, int16_t YY) { STAVEN(W, YY, W.DRAIN[5] * SCHAAL / 10); }

// ---------------------------------------------------------------------------
// The piezometer chart of PEILBUIZENABC: piezometers A, B and C outside the
// tanks as "a", "b" and "c" on the days they were read.
namespace PEILBUIS {

// The level on the scale's top line, y = YY + 10.
constexpr double NAP = 375;

struct : DRAINDAG {
    double PEILB[4] = {};  // 1..3: the levels of A, B and C, cm NAP
    bool PEILDAG = false;  // "9" after the level of A: all three were read
    int32_t YP1 = 0, YP2 = 0, YP3 = 0;
} W;

void MAAKPLAAT(int16_t YY) {
    DAGVENSTER(W);
    ASSEN(W.XX, YY, YY + 30, 430);

    // The level scale, dotted; NAP+150 has only a short line, drawn after its text.
    SetLineStyle(DottedLn, 0, 1);
    NIVEAU(YY, NAP, 0, W.XX, " NAP");
    NIVEAU(YY, NAP, 100, W.XX, "+100");
    NIVEAU(YY, NAP, 200, W.XX, "+200");
    NIVEAU(YY, NAP, 300, 500, "+300");
    const int32_t VV = PEILLIJN(YY, NAP, 150);
    OutTextXY(W.XX - 32, VV - 4, "NAP+150");
    Line(W.XX + 32, VV, W.XX + 92, VV);

    BALKSCHALEN(W.XX, YY, YY - 90, YY + 92);

    DAGEN(W, LAATSTE, YY, YY + 86, EOFDX, [&] {
        LEESDRAIN(W);
        W.PEILDAG = VELD(66, 1) == "9";
        if (W.PEILDAG)
            for (int K = 1; K <= 3; ++K) {
                W.POS = static_cast<int16_t>(UNTLYSI0::POSPBUIT(K));
                W.PEILB[K] = GETAL(W.POS, 4);
            }
        BALKEN(W, YY);
        if (W.PEILDAG) {
            W.YP1 = PEILLETTER(YY, NAP, W.PEILB[1]);
            W.YP2 = PEILLETTER(YY, NAP, W.PEILB[2]);
            W.YP3 = PEILLETTER(YY, NAP, W.PEILB[3]);
            OutTextXY(W.XX - 7, W.YP1, "a");
            OutTextXY(W.XX, W.YP2, "b");
            OutTextXY(W.XX + 7, W.YP3, "c");
        }
    });
}

void PLAAT() { MAAKPLAAT(Y0); }

}  // namespace PEILBUIS

// ---------------------------------------------------------------------------
// The dune wells chart of PEILW116W194: wells W116 and W194 as "v" and "w",
// each on the days it was read, on a scale from +400 to +800.
namespace PEILWELL {

// The level on the scale's top line, y = YY + 10.
constexpr double NAP = 818;
// A well not read that day; no four-character field can hold it.
constexpr double NIETGELEZEN = -9999.0;

struct : DRAINDAG {
    double PEILB[3] = {};  // 1: W116, 2: W194, cm NAP, or NIETGELEZEN
    int32_t YP1 = 0, YP2 = 0;
} W;

// A well's level when its flag is "9", else NIETGELEZEN.
double PUT(int P) { return VELD(P + 4, 1) == "9" ? GETAL(P, 4) : NIETGELEZEN; }

// A legend line with the well's name and letter.
void LEGENDA(int32_t VV, std::string_view NAAM, std::string_view LETTER) {
    Line(550, VV, 598, VV);
    OutTextXY(600, VV - 4, NAAM);
    OutTextXY(600, VV + 6, LETTER);
}

void MAAKPLAAT(int16_t YY) {
    DAGVENSTER(W);
    ASSEN(W.XX, YY, YY + 20, 430);

    GRKLEUR(Yellow);
    SetLineStyle(SolidLn, 0, 1);
    LEGENDA(YY + 10 + 97, "W116", " (v)");
    LEGENDA(YY + 10 + 134, "W194", " (w)");

    // The level scale, dotted; " NAP" heads it above +800, whose line stands
    // at the right end only, and the +700 line keeps clear of the bar scales.
    GRKLEUR(LightGray);
    SetLineStyle(DottedLn, 0, 1);
    const int32_t VV = PEILLIJN(YY, NAP, 800);
    OutTextXY(600, VV - 14, " NAP");
    Line(500, VV, 600, VV);
    OutTextXY(600, VV - 4, "+800");
    NIVEAU(YY, NAP, 700, W.XX + 70, "+700");
    NIVEAU(YY, NAP, 600, W.XX, "+600");
    NIVEAU(YY, NAP, 500, W.XX, "+500");
    NIVEAU(YY, NAP, 400, W.XX, "+400");

    // The headings over the 40 mm rainfall tick and under the 40 mm drain tick.
    BALKSCHALEN(W.XX, YY, REGENSTREEP(YY, 4) - 17, DRAINSTREEP(YY, 4) + 11);

    DAGEN(W, LAATSTE, YY, YY + 86, EOFDX, [&] {
        LEESDRAIN(W);
        W.PEILB[1] = PUT(UNTLYSI0::POSW116);
        W.PEILB[2] = PUT(UNTLYSI0::POSW194);
        BALKEN(W, YY);
        if (W.PEILB[1] != NIETGELEZEN) {
            W.YP1 = PEILLETTER(YY, NAP, W.PEILB[1]);
            OutTextXY(W.XX - 3, W.YP1, "v");
        }
        if (W.PEILB[2] != NIETGELEZEN) {
            W.YP2 = PEILLETTER(YY, NAP, W.PEILB[2]);
            OutTextXY(W.XX + 3, W.YP2, "w");
        }
    });
}

void PLAAT() { MAAKPLAAT(Y0); }

}  // namespace PEILWELL

}  // namespace

void PEILBUIZENABC(int16_t TAAL) {
    UNTPROGDELEN::SCHERM(platform::Place::Piezometers, TAAL);
    GRAFIEKSCHERM(TAAL, {KLIST, KLMM, VOOR, STOP, UIT}, false, PEILBUIS::PLAAT, COMMANDOBALK, KIES);
}

void PEILW116W194(int16_t TAAL) {
    UNTPROGDELEN::SCHERM(platform::Place::Wells, TAAL);
    GRAFIEKSCHERM(TAAL, {KLIST, KLMM, VOOR, STOP, UIT}, false, PEILWELL::PLAAT, COMMANDOBALK, KIES);
}

}  // namespace UNTLYSI3
