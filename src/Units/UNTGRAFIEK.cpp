#include "UNTGRAFIEK.h"

#include <cstdio>
#include <string_view>

#include "platform/graph.h"
#include "UNTPROGDELEN.h"

namespace UNTGRAFIEK {

using namespace WinGraph;
using UNTGRAPHICS::AFRONDEN;
using UNTGRAPHICS::GRKLEUR;
using UNTLYSI0::RECNR;

void GRAFIEKSCHERM(int16_t TAAL, GRAFIEKSTAAT S, bool WISSELT, void (*TEKEN)(), void (*BALK)(int16_t, int16_t),
                   void (*KIESFN)(int16_t&, int16_t, int16_t)) {
    S.KLIST = 6;
    S.VOOR = true;
    S.STOP = false;
    // The last first day of a full listing page; a file of fewer than 24
    // records has its only page at record 0.
    const int32_t BOVEN = UNTLYSI0::LAATSTEBEGIN(UNTLYSI0::AANTAL());
    do {
        if (RECNR < 0) RECNR = 0;
        if (RECNR > BOVEN) {
            RECNR = BOVEN;
            UNTPROGDELEN::FLUITEN();
        }
        UNTGRAPHICS::GRSCHERM(LightGray, Blue);
        TEKEN();
        BALK(TAAL, S.KLIST);
        UNTPROGDELEN::KEUZELUS(S.KLIST, S.KLMM, S.UIT, KIESFN);
        // The bounds are applied at the start of the next pass, never here.
        switch (S.KLIST) {
        case 5:
            if (WISSELT) S.VOOR = true;
            break;
        case 6: S.STOP = true; break;
        case 7:
            if (WISSELT) S.VOOR = false;
            break;
        default: RECNR += UNTPROGDELEN::CELSTAP(S.KLIST); break;
        }
    } while (!S.STOP);
}

bool KEUZE(int16_t& KK, int16_t NN, int16_t NX, bool VOOR) {
    UNTPROGDELEN::STAND(KK, VOOR);
    UNTPROGDELEN::LEESKEY(UNTPROGDELEN::KR);
    return UNTPROGDELEN::STAP(UNTPROGDELEN::KR, KK, NN, NX);
}

void DAGVENSTER(DAGWAARDEN& W) {
    W.ADRES = RECNR - 40;
    if (W.ADRES < 0) {
        W.XX = static_cast<int16_t>(40 - DX * W.ADRES);
        W.TELLER = static_cast<int16_t>(-W.ADRES);
        W.ADRES = 0;
    } else {
        W.XX = 40;
        W.TELLER = 0;
    }
    UNTLYSI0::ZOEK(W.ADRES);
}

void ASSEN(int16_t XX, int32_t YY, int32_t BOVEN, int32_t ONDER) {
    GRKLEUR(LightGray);
    SetLineStyle(SolidLn, 0, 1);
    Line(XX, YY, 600, YY);
    Line(XX, YY + 10, 600, YY + 10);
    Line(280, BOVEN, 280, ONDER);
    Line(424, BOVEN, 424, ONDER);
    const int16_t PP = 340;
    Line(280, ONDER, PP - 24, ONDER);
    Line(PP + 32, ONDER, 424, ONDER);
    OutTextXY(PP - 24, ONDER - 4, "listing");
}

std::string_view STR3(int N, STALTEKST& STAL) {
    std::snprintf(STAL, sizeof STAL, "%3d", N);
    return STAL;
}

namespace {

// Pixels per 10 mm on both bar scales.
constexpr double V0 = 19.0;

// The tick of MM millimetres at VV with its label left of XX.
void STREEP(int16_t XX, int32_t VV, int MM) {
    STALTEKST STAL;
    Line(XX - 8, VV, XX - 1, VV);
    OutTextXY(XX - 40, VV - 3, STR3(MM, STAL));
}

}  // namespace

int32_t REGENSTREEP(int32_t YY, int K) { return YY - AFRONDEN(K * V0); }
int32_t DRAINSTREEP(int32_t YY, int K) { return YY + 10 + AFRONDEN(K * V0); }

void SCHALEN(int16_t XX, int32_t YY, int VAN) {
    for (int K = VAN; K <= 4; ++K) {
        STREEP(XX, REGENSTREEP(YY, K), 10 * K);
        STREEP(XX, DRAINSTREEP(YY, K), 10 * K);
    }
}

}  // namespace UNTGRAFIEK
