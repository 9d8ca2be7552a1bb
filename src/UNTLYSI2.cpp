#include "UNTLYSI2.h"

#include <string_view>

#include "UNTLYSI0.h"
#include "Units/UNTGRAFIEK.h"
#include "Units/UNTGRAPHICS.h"
#include "Units/UNTPROGDELEN.h"

namespace UNTLYSI2 {

using namespace WinGraph;
using namespace UNTGRAFIEK;
using UNTGRAPHICS::AFRONDEN;
using UNTGRAPHICS::GRKLEUR;

int16_t KLIST = 6, KLMM = 6;
bool VOOR = true, STOP = false, UIT = false;

namespace {

const std::string_view SCOMM[4] = {
    "",
    "-4jr  -1jr  -3mnd -23dg L1,L4  STOP L2,L3 +23dg +3mnd +1jr  +4jr ",
    "-4yr  -1yr  -3mth -23ds L1,L4  QUIT L2,L3 +23ds +3mth +1yr  +4yr ",
    "-4Jr  -1Jr  -3Mon -23Tg L1,L4  HALT L2,L3 +23Tg +3Mon +1Jr  +4Jr ",
};

void COMMANDOBALK(int16_t TAAL, int16_t KL) { UNTPROGDELEN::TEKENBALK(SCOMM[TAAL], TAAL, KL, true); }

void KIES(int16_t& KK, int16_t NN, int16_t NX) { UIT = KEUZE(KK, NN, NX, VOOR); }

// ---------------------------------------------------------------------------
// What the two lysimeter charts have in common. A chart shows a window of days
// around RECNR: the rainfall as a bar rising from the upper baseline YY, the
// drain as a bar hanging from the baseline 10 pixels lower, and under them the
// marks of the day. The month and end lines stop at the drain baseline.

// The YY of the lower chart, 220 pixels below the upper one.
constexpr int32_t YONDER = 330;

// The title, the baselines with the listing bracket under the drain band, and
// the left-hand scales: rain and drain, both 0 to 40 mm.
void KOP(int16_t POS, int32_t YY, int16_t X0) {
    static constexpr std::string_view TITEL[4] = {"LYSIMETER-1", "LYSIMETER-2", "LYSIMETER-3", "LYSIMETER-4"};
    GRKLEUR(Yellow);
    OutTextXY(X0 - 32, YY - 103, TITEL[(POS - 22) / 5]);
    ASSEN(X0, YY, YY + 20, YY + 94);
    SCHALEN(X0, YY, 0);
    OutTextXY(X0 - 40, YY - 89, "(mm)");
    OutTextXY(X0 - 40, YY + 90, "(mm) drain");
}

// The two charts of a pass: lysimeter 1 above and 4 below, or 2 and 3.
template <void (*MAAKPLAAT)(int16_t, int32_t)>
void PLATEN() {
    if (VOOR) {
        MAAKPLAAT(22, Y0);
        MAAKPLAAT(37, YONDER);
    } else {
        MAAKPLAAT(27, Y0);
        MAAKPLAAT(32, YONDER);
    }
}

// ---------------------------------------------------------------------------
// The operation chart: 96 days, the drain of the lysimeter and under it the
// markers of how the measuring well was run, from the drain's flag digit.
namespace BEDRIJF {

struct : DAGWAARDEN {
    double DRAIN = 0;  // the lysimeter's drain times 6.3
    int16_t QQ = 0;    // the drain's flag digit
    char CP = ' ';     // first marker
    char CS = ' ';     // second marker
} W;

// The markers by flag digit: 1 adds the pumped well (character 27), 4 adds
// damming ("$"), 2 adds nothing here; 8 is a supplemented observation ("*")
// and 9 a day without observation (byte 168).
constexpr char MERKP[10] = {' ', 27, ' ', 27, ' ', 27, ' ', 27, '*', ' '};
constexpr char MERKS[10] = {' ', ' ', ' ', ' ', '$', '$', '$', '$', ' ', static_cast<char>(0xA8)};

void MAAKPLAAT(int16_t POS, int32_t YY) {
    DAGVENSTER(W);
    KOP(POS, YY, W.XX);
    DAGEN(W, 96, YY, YY - 10, 10, [&] {
        W.DRAIN = UNTLYSI0::GETAL(POS, 4);
        W.QQ = UNTLYSI0::CIJFER(POS + 4);
        W.DRAIN = W.DRAIN * 6.3;
        W.CP = MERKP[W.QQ];
        W.CS = MERKS[W.QQ];
        STAVEN(W, YY, W.DRAIN * SCHAAL / 63);
        OutTextXY(W.XX, W.YDR + 16, std::string_view(&W.CP, 1));
        OutTextXY(W.XX, W.YDR + 26, std::string_view(&W.CS, 1));
    });
}

}  // namespace BEDRIJF

// ---------------------------------------------------------------------------
// The water-balance chart: 93 days, the drain of the lysimeter and the water
// standing on its tank bottom, read from the tank's piezometer, against a
// right-hand scale in centimetres.
namespace BAKKEN {

// With SCHAAL, pixels per unit of the piezometer value: 2.85.
constexpr double MMPCM = 15;

struct : DAGWAARDEN {
    double DRAIN = 0;      // the lysimeter's drain
    double PEILB = 0;      // the tank's piezometer, on the days it was read
    bool PEILDAG = false;  // "9" after the piezometer: read that day
    int32_t YPB = 0;       // top of the "o"
} W;

void MAAKPLAAT(int16_t POS, int32_t YY) {
    DAGVENSTER(W);
    const int16_t X0 = W.XX;
    KOP(POS, YY, X0);
    // The drain band closes at 40 mm.
    Line(X0, YY + 86, 600, YY + 86);
    // Water on the tank bottom, 0 to 25 cm upwards from the bottom of the drain band.
    STALTEKST STAL;
    const double V0 = 15.2;
    for (int16_t PP = 0; PP <= 5; ++PP) {
        const int32_t VV = YY + 10 + AFRONDEN(76.0 - V0 * PP);
        Line(592, VV, 600, VV);
        OutTextXY(600, VV - 3, STR3(5 * PP, STAL));
    }
    OutTextXY(456, YY + 90, "water op bakbodem (cm)");
    DAGEN(W, 93, YY, YY - 10, 8, [&] {
        W.DRAIN = UNTLYSI0::GETAL(POS, 4);
        W.PEILDAG = UNTLYSI0::VELD(POS + 24, 1) == "9";
        if (W.PEILDAG) W.PEILB = UNTLYSI0::GETAL(POS + 20, 4);
        STAVEN(W, YY, W.DRAIN * 0.19 / 10);
        if (W.PEILDAG) {
            // A value of 150 puts the top of the "o" at YY + 6; a mark that
            // would stand higher is lifted by the 10 pixels between the baselines.
            W.YPB = YY + 6 + AFRONDEN((150 - W.PEILB) * SCHAAL * MMPCM);
            if (W.YPB >= YY + 6) OutTextXY(W.XX, W.YPB, "o");
            else OutTextXY(W.XX, W.YPB - 10, "o");
        }
    });
}

}  // namespace BAKKEN

}  // namespace

void GRABEDRIJF(int16_t TAAL) {
    UNTPROGDELEN::SCHERM(platform::Place::Operation, TAAL);
    GRAFIEKSCHERM(TAAL, {KLIST, KLMM, VOOR, STOP, UIT}, true, PLATEN<BEDRIJF::MAAKPLAAT>, COMMANDOBALK, KIES);
}

void GRABAKKEN(int16_t TAAL) {
    UNTPROGDELEN::SCHERM(platform::Place::Balance, TAAL);
    GRAFIEKSCHERM(TAAL, {KLIST, KLMM, VOOR, STOP, UIT}, true, PLATEN<BAKKEN::MAAKPLAAT>, COMMANDOBALK, KIES);
}

}  // namespace UNTLYSI2
