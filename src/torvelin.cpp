/*
 * Drives the program's interactive front: start-up resets the selection state, a language screen
 * lets the keys move a highlight over three cells, and the main menu hands the chosen entry to its
 * screen and is drawn afresh when that screen returns, until an entry outside 1 to 5 ends the
 * loop. The globals TAAL, KTL, KSP and KMM carry the current language and highlights between the
 * screens and KIES. UIT, set by each KIES call, is what ends both selection loops.
 */
#include "torvelin.h"

#include "UNTLYSI0.h"
#include "UNTLYSI1.h"
#include "UNTLYSI2.h"
#include "UNTLYSI3.h"
#include "Units/UNTGRAPHICS.h"
#include "Units/UNTPROGDELEN.h"

namespace torvelin {

using namespace WinGraph;
using namespace UNTGRAPHICS;
using UNTPROGDELEN::ANAVIGATIE;

int16_t TAAL = 1;
int16_t KTL = 1, KSP = 1, KMM = 1;
bool UIT = false, STOPPEN = false;
char KR = 0;

namespace {
// N spaces; B(3) pads each title by three on both sides.
std::string B(int N) { return std::string(static_cast<size_t>(N), ' '); }
}  // namespace

// Index 0 stays empty so that TAAL (1 to 3) indexes the arrays directly.
const std::string AOPSCHR[4] = {
    "",
    B(3) + "LYSIMETER  WAARNEMINGEN" + B(3),
    B(3) + "LYSIMETER  OBSERVATIONS" + B(3),
    B(3) + "LYSIMETER BEOBACHTUNGEN" + B(3),
};

// The menu: entries 1 to 6, two empty lines, and the legend of the operation
// chart, whose symbols stand in character column 21 (the arrow in 20 and 21)
// with their explanations from column 26.
const std::string ASHOWPR[4][14] = {
    {},
#include "ASHOWPR.inc"
};

const std::string_view ATEKST[4][17] = {
    {},
#include "ATEKST.inc"
};

// The language bar: each name inside its own cell of 12 characters.
const std::string_view SBALK = " Nederlands   English     Deutsch";

// Outlines nothing itself: KK goes to STAND and then, with the key read into KR and the bounds
// NN..NX, to STAP, whose answer in UIT tells the caller whether the choice is made.
void KIES(int16_t& KK, int16_t NN, int16_t NX) {
    UNTPROGDELEN::STAND(KK, true);
    UNTPROGDELEN::LEESKEY(KR);
    UIT = UNTPROGDELEN::STAP(KR, KK, NN, NX);
}

void INITIEER() {
    GRHAALDRIVER();
    GRNAARGRAP();
    KTL = 1;
    TAAL = 1;
    KSP = 1;
    UNTLYSI0::RECNR = 0;
}

namespace {
// Cell K of the language bar: 96 pixels wide from x = 178.
void TAALCEL(int16_t K) {
    const VAK V = TAALVAK(K);
    Rectangle(V.X1, V.Y1, V.X2, V.Y2);
}
// Entry K of the menu.
void MENUREGEL(int16_t K) {
    const VAK V = MENUVAK(K);
    Rectangle(V.X1, V.Y1, V.X2, V.Y2);
}
}  // namespace

void KIESTAAL() {
    GRSCHERM(Yellow, Black);
    SetTextStyle(FNT, 0, 4);
    GRKLEUR(Yellow);
    OutTextXY(90, 10, AOPSCHR[TAAL]);
    SetTextStyle(FNT, 0, 2);
    OutTextXY(244, 40, "Zelvantor 1941-1961");
    GRETIKET(70, 80, 580, 370, Yellow, Blue);
    for (int I = 1; I <= 16; ++I) OutTextXY(96, 88 + 16 * I, ATEKST[TAAL][I]);
    OutTextXY(130, 436, ANAVIGATIE[TAAL]);
    for (;;) {
        GRETIKET(178, 452, 465, 476, Red, Red);
        GRKLEUR(Yellow);
        OutTextXY(178, YBALK, SBALK);
        SetLineStyle(SolidLn, 0, 1);
        TAALCEL(KTL);
        // KMM keeps the cell from before the key, so that its texts and outline can be erased once
        // KTL has moved.
        KMM = KTL;
        UNTPROGDELEN::SCHERM(platform::Place::Language, KTL);
        KIES(KTL, 1, 3);
        // TAAL follows the cell at once, so the redraw below shows the new language, and on UIT
        // the chosen language is already set.
        TAAL = KTL;
        if (UIT) return;
        // Every text is erased by drawing it again in the colour beneath it.
        SetTextStyle(FNT, 0, 4);
        GRKLEUR(Black);
        OutTextXY(90, 10, AOPSCHR[KMM]);
        GRKLEUR(Yellow);
        OutTextXY(90, 10, AOPSCHR[TAAL]);
        SetTextStyle(FNT, 0, 2);
        for (int I = 1; I <= 16; ++I) {
            GRKLEUR(Blue);
            OutTextXY(96, 88 + 16 * I, ATEKST[KMM][I]);
            GRKLEUR(Yellow);
            OutTextXY(96, 88 + 16 * I, ATEKST[TAAL][I]);
        }
        GRKLEUR(Black);
        OutTextXY(130, 436, ANAVIGATIE[KMM]);
        GRKLEUR(Yellow);
        OutTextXY(130, 436, ANAVIGATIE[TAAL]);
        // The bar was filled red, so a red outline over the old cell erases its highlight.
        GRKLEUR(Red);
        TAALCEL(KMM);
        GRKLEUR(Yellow);
        TAALCEL(KTL);
    }
}

void SHOWKEUZE() {
    do {
        GRSCHERM(Yellow, Black);
        SetLineStyle(SolidLn, 0, 1);
        GRETIKET(90, 90, 550, 360, Yellow, Blue);
        STOPPEN = false;
        SetTextStyle(FNT, 0, 4);
        OutTextXY(90, 10, AOPSCHR[TAAL]);
        SetTextStyle(FNT, 0, 2);
        OutTextXY(244, 40, "Zelvantor 1941-1961");
        // Rows 1 to 13 at y = 124, 140, …; entry K sits at 108 + 16K, inside MENUVAK(K), which
        // runs from 104 + 16K to 123 + 16K.
        for (int I = 1; I <= 13; ++I) OutTextXY(120, 108 + 16 * I, ASHOWPR[TAAL][I]);
        OutTextXY(130, 376, ANAVIGATIE[TAAL]);
        // Each pass outlines KSP in yellow and, after the key, redraws the old entry's outline in
        // the panel's blue, which erases it.
        do {
            GRKLEUR(Yellow);
            MENUREGEL(KSP);
            KMM = KSP;
            UNTPROGDELEN::SCHERM(platform::Place::Menu, TAAL);
            KIES(KSP, 1, MXKEUS);
            GRKLEUR(Blue);
            MENUREGEL(KMM);
        } while (!UIT);
        // Entries 1 to 5 open their screens in TAAL; after one returns, the outer loop redraws the
        // whole menu, because STOPPEN was reset at its start. Any other entry ends the loop.
        switch (KSP) {
        case 1: UNTLYSI1::SCHERMLISTING(TAAL); break;
        case 2: UNTLYSI2::GRABEDRIJF(TAAL); break;
        case 3: UNTLYSI2::GRABAKKEN(TAAL); break;
        case 4: UNTLYSI3::PEILBUIZENABC(TAAL); break;
        case 5: UNTLYSI3::PEILW116W194(TAAL); break;
        default: STOPPEN = true; break;
        }
    } while (!STOPPEN);
    UNTPROGDELEN::SCHERM(platform::Place::None, TAAL);
}

// Start-up, language choice, menu and driver shutdown run strictly in this order; the status is
// always 0.
int HOOFDPROGRAMMA() {
    UNTLYSI0::OPSTARTEN();
    INITIEER();
    KIESTAAL();
    SHOWKEUZE();
    GRSCHERM(White, Black);
    GRWISDRIVER();
    return 0;
}

}  // namespace torvelin
