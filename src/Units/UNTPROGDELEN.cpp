/*
 * Holds where the program stands for front ends and draws the shared command bar. SCHERM records
 * the screen and language and clears the shown records, and TOONT records the records a screen
 * draws. STAND merges both with the highlighted cell and the file position into one
 * platform::Standing for platform::program::stand.
 */
#include "UNTPROGDELEN.h"

#include "UNTLYSI0.h"
#include "platform/crt.h"
#include "platform/graph.h"
#include "platform/program.h"
#include "UNTGRAPHICS.h"

namespace UNTPROGDELEN {

using namespace WinGraph;
using namespace WinCrt;
using UNTGRAPHICS::GRETIKET;
using UNTGRAPHICS::GRKLEUR;

char KR = 0;

const std::string_view ANAVIGATIE[4] = {
    "",
    " navigeren met pijltoetsen,  bevestigen met KEY ",
    "navigation with arrow-key, confirmation with KEY",
    "navigation mit Pfeiltasten,  accordieren mit KEY",
};

void LEESKEY(char& CH) {
    while (KeyPressed()) ReadKey();
    CH = ReadKey();
    while (CH == 0) CH = ReadKey();
}

namespace {
platform::Place WAARNU = platform::Place::None;
int16_t TAALNU = 1;
int32_t EERSTENU = 0, AANTALNU = 0;
}  // namespace

void SCHERM(platform::Place WAAR, int16_t TAAL) {
    WAARNU = WAAR;
    TAALNU = TAAL;
    EERSTENU = 0;
    AANTALNU = 0;
}

void TOONT(int32_t EERSTE, int32_t AANTAL) {
    EERSTENU = EERSTE;
    AANTALNU = AANTAL;
}

void STAND(int16_t CEL, bool VOOR) {
    using platform::Place;
    platform::Standing S;
    S.place = WAARNU;
    // On the language screen the highlighted cell is the language being chosen; elsewhere it is
    // the one SCHERM recorded.
    S.language = WAARNU == Place::Language ? CEL : TAALNU;
    S.cell = CEL;
    // Places after Listing count on from it in enum order, so Listing gives entry 1, the next
    // place 2.
    S.menuEntry = WAARNU == Place::Menu       ? CEL
                  : WAARNU == Place::Language ? 1
                                              : static_cast<int>(WAARNU) - static_cast<int>(Place::Listing) + 1;
    S.view = VOOR ? 1 : 2;
    S.record = UNTLYSI0::RECNR;
    S.records = UNTLYSI0::AANTAL();
    S.lastStart = UNTLYSI0::LAATSTEBEGIN(S.records);
    S.first = EERSTENU;
    S.count = AANTALNU;
    S.dated = UNTLYSI0::DATUMVAN(S.record, S.date);
    platform::program::stand(S);
}

void FLUITEN() { Beep(); }

bool STAP(char CH, int16_t& KK, int16_t NN, int16_t NX) {
    switch (CH) {
    case 'H':
    // Stepping back from NN wraps to NX: with NN 1 and NX 11, KK 1 becomes 11.
    case 'K': KK = KK > NN ? static_cast<int16_t>(KK - 1) : NX; return false;
    case 'M':
    case 'P': KK = KK < NX ? static_cast<int16_t>(KK + 1) : NN; return false;
    default: return true;
    }
}

void BALKCEL(int16_t K) {
    const VAK V = BALKVAK(K);
    Rectangle(V.X1, V.Y1, V.X2, V.Y2);
}

void TEKENBALK(std::string_view SCOMM, int16_t TAAL, int16_t KLIST, bool RESETLIJN) {
    if (RESETLIJN) SetLineStyle(SolidLn, 0, 1);
    // The box ends at 583, the right edge of cell 11 (55 + 48 * 11).
    GRETIKET(56, YCOMM - 4, 583, YCOMM + 12, Red, Red);
    GRKLEUR(Yellow);
    OutTextXY(60, YCOMM, SCOMM);
    // TAAL indexes the help lines directly, so it must be 1 to 3; entry 0 is empty.
    OutTextXY(130, 466, ANAVIGATIE[TAAL]);
    BALKCEL(KLIST);
}

}  // namespace UNTPROGDELEN
