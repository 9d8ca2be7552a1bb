#include "UNTLYSI0.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/halt.h"
#include "platform/file.h"
#include "platform/printable.h"
#include "platform/program.h"

namespace UNTLYSI0 {

RECTYPE REC{};
std::array<char, RECLEN> SREC{};
int32_t RECNR = 0;
int32_t XRECNR = -1;

const std::string_view SKOP1 = "CMET jjjjmmdd    Rzel  NN1  NN2  NN3  NN4  Pb1  Pb2  Pb3  Pb4";
const std::string_view SFOR1 = "    .    1    .    2    .    3    .    4    .    5    .    6 ";
const std::string_view SKOP2 = "CMET jjjjmmdd    Rzel  >>>  PbA  PbB  PbC W116 W194    Q    Q";
const std::string_view SFOR2 = "    .    1    .    2   >>>   .    7    .    8    .    9    . ";

namespace {

platform::RecordFile F;  // the open file
int32_t N = 0;           // records counted at start-up
int32_t POSITIE = 0;     // record number of the next read

// The records of one positioning are read in blocks: one system call brings
// as many records as a chart reads after it positions the file. Every
// positioning empties the block, so each pass reads the file again.
constexpr int32_t BLOK = 96;
std::array<char, BLOK * RECLEN> BLOKDATA;
int32_t BLOKEERSTE = 0;  // record number of the first record in the block
int32_t BLOKAANTAL = 0;  // complete records in the block

[[noreturn]] void STOPFOUT(const std::string& TEKST) {
    // The folder's name may hold control characters: shown, never sent to the terminal.
    std::fprintf(stderr, "torvelin: %s\n", platform::printable(TEKST).c_str());
    throw platform::Halt{1, platform::HaltReason::FileError};
}

std::string BESTAND() {
    const std::string& GETOOND = platform::program::observationFileShown();
    if (!GETOOND.empty()) return "observation file " + GETOOND;
    if (NAAM() == FILENAAM) return std::string("observation file ") + FILENAAM + " in " + MAP();
    return "observation file " + NAAM();
}

// What to do about a missing FILENAAM, in the front end's words; "; ..." or "".
std::string ADVIES() {
    const std::string* GEGEVEN = platform::program::missingFileAdvice();
    if (!GEGEVEN)
        return std::string("; start the viewer in the folder that holds ") + FILENAAM +
               " (make run opens the bundled sample)";
    return GEGEVEN->empty() ? std::string() : "; " + *GEGEVEN;
}

[[noreturn]] void OPENFOUT(const std::string& WAAROM) { STOPFOUT("cannot open " + BESTAND() + ": " + WAAROM); }

[[noreturn]] void LEESFOUT(int32_t NR, const std::string& WAAROM) {
    STOPFOUT("cannot read record " + std::to_string(NR) + " of " + BESTAND() + ": " + WAAROM);
}

// Scans the number rule's grammar from I; returns the end of the number, or
// npos when there is no number there.
size_t SCAN(std::string_view T, size_t I) {
    if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
    size_t CIJFERS = 0;
    while (I < T.size() && T[I] >= '0' && T[I] <= '9') ++I, ++CIJFERS;
    if (I < T.size() && T[I] == '.') {
        ++I;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') ++I, ++CIJFERS;
    }
    if (CIJFERS == 0) return std::string_view::npos;
    if (I < T.size() && (T[I] == 'e' || T[I] == 'E')) {
        ++I;
        if (I < T.size() && (T[I] == '+' || T[I] == '-')) ++I;
        size_t EXP = 0;
        while (I < T.size() && T[I] >= '0' && T[I] <= '9') ++I, ++EXP;
        if (EXP == 0) return std::string_view::npos;
    }
    return I;
}

// For a number by the rule, without its sign, that a double cannot hold:
// true when it is too large, false when too small. Its first digit other than
// 0 stands for a power of ten of at least 0 exactly when it is too large.
bool TEGROOT(std::string_view R) {
    size_t I = 0;
    int64_t MACHT = 0;  // power of ten of the first digit other than 0
    bool GEVONDEN = false;
    for (; I < R.size() && R[I] >= '0' && R[I] <= '9'; ++I) {
        if (GEVONDEN) ++MACHT;
        else if (R[I] != '0') GEVONDEN = true;
    }
    if (!GEVONDEN && I < R.size() && R[I] == '.') {
        MACHT = -1;
        for (++I; I < R.size() && R[I] == '0'; ++I) --MACHT;
    }
    const size_t E = R.find_first_of("eE");
    int64_t EXP = 0;
    bool MIN = false;
    if (E != std::string_view::npos) {
        size_t J = E + 1;
        if (J < R.size() && (R[J] == '+' || R[J] == '-')) MIN = R[J++] == '-';
        // Far beyond any double; the digits count no further.
        for (; J < R.size() && R[J] >= '0' && R[J] <= '9'; ++J)
            EXP = EXP < 1'000'000'000'000 ? EXP * 10 + (R[J] - '0') : EXP;
    }
    return MACHT + (MIN ? -EXP : EXP) >= 0;
}

size_t BEGIN(std::string_view T) {
    size_t I = 0;
    while (I < T.size() && (T[I] == ' ' || T[I] == '\t')) ++I;
    return I;
}

}  // namespace

std::string MAP() { return platform::currentFolder(); }

const std::string& NAAM() {
    // FILENAAM is short enough to be held without the heap: start-up allocates nothing.
    static const std::string EIGEN = FILENAAM;
    const std::string& GENOEMD = platform::program::observationFileNamed();
    return GENOEMD.empty() ? EIGEN : GENOEMD;
}

void OPENEN() {
    // A pipe by that name opens without waiting for a writer and counts as a
    // file of no records; a folder is refused.
    std::string WAAROM;
    if (!F.open(NAAM(), WAAROM)) {
        if (!platform::exists(NAAM())) {
            // Say what to do about it, too.
            const std::string ANDERS = NAAM() == FILENAAM ? platform::otherLetterCase(FILENAAM) : std::string();
            if (!ANDERS.empty())
                WAAROM +=
                    "; this folder holds " + ANDERS + ", which differs only in letter case: rename it to " + FILENAAM;
            else if (NAAM() == FILENAAM) WAAROM += ADVIES();
        }
        OPENFOUT(WAAROM);
    }
    F.label(BESTAND);
    POSITIE = 0;
    BLOKAANTAL = 0;
}

void OPSTARTEN() {
    OPENEN();
    // At most the records the file layer counts (a 32-bit count); no real
    // file comes near that many.
    N = F.records();
    if (N == 0) STOPFOUT(BESTAND() + " holds no complete 96-byte record");
    XRECNR = N - 1;
    SREC.fill(' ');
}

int32_t AANTAL() { return N; }

bool DATUMVAN(int32_t NR, char (&DATUM)[8]) {
    if (NR < 0 || NR >= N || !F.isOpen()) return false;
    return F.dateField(NR, DATUM);
}

void ZOEK(int32_t NR) {
    if (NR < 0 || NR > N) STOPFOUT("cannot seek to record " + std::to_string(NR) + " of " + BESTAND());
    POSITIE = NR;
    BLOKAANTAL = 0;
}

namespace {
// Fills the block from record POSITIE on, with up to BLOK records and no
// further than the last record counted at start-up. A file that has become
// shorter gives the records it still holds; the first missing one fails with
// the file layer's message.
void VULBLOK() {
    const int32_t WIL = N - POSITIE < BLOK ? N - POSITIE : BLOK;
    int32_t GELEZEN = 0;
    std::string WAAROM;
    // A read that fails after whole records came keeps those.
    if (!F.read(POSITIE, WIL, BLOKDATA.data(), GELEZEN, WAAROM) && GELEZEN == 0) STOPFOUT(WAAROM);
    BLOKEERSTE = POSITIE;
    BLOKAANTAL = GELEZEN;
}
}  // namespace

void LEESVOLGENDE() {
    // The screens read no further than the last record counted at start-up.
    if (POSITIE >= N) LEESFOUT(POSITIE, "it lies after the last record");
    if (POSITIE < BLOKEERSTE || POSITIE >= BLOKEERSTE + BLOKAANTAL) VULBLOK();
    const size_t I = static_cast<size_t>(POSITIE - BLOKEERSTE) * RECLEN;
    std::memcpy(REC.DATA.data(), BLOKDATA.data() + I, RECLEN);
    ++POSITIE;
    SREC = REC.DATA;
}

bool EINDE() { return POSITIE >= N; }

std::string_view VELD(int P, int L) { return std::string_view(SREC.data() + (P - 1), static_cast<size_t>(L)); }

double GETAL(int P, int L) { return LEESGETAL(VELD(P, L)); }

int16_t CIJFER(int P) {
    const char C = SREC[P - 1];
    return (C >= '0' && C <= '9') ? static_cast<int16_t>(C - '0') : int16_t{0};
}

bool ISGETAL(std::string_view T) { return SCAN(T, BEGIN(T)) == T.size(); }

double LEESGETAL(std::string_view T) {
    size_t I = BEGIN(T);
    if (SCAN(T, I) != T.size()) return 0.0;
    bool NEG = false;
    if (T[I] == '+' || T[I] == '-') NEG = T[I++] == '-';
    // Whole numbers of up to 15 digits, the usual field, are exact as they are counted.
    if (T.size() - I <= 15) {
        int64_t HEEL = 0;
        size_t J = I;
        for (; J < T.size() && T[J] >= '0' && T[J] <= '9'; ++J) HEEL = HEEL * 10 + (T[J] - '0');
        if (J == T.size()) return NEG ? -static_cast<double>(HEEL) : static_cast<double>(HEEL);
    }
    // The nearest double, by strtod (correctly rounded in glibc and in the
    // browser build's musl alike, which has no from_chars for doubles). A
    // number beyond a double comes back infinite, or 0 although it has a
    // digit other than 0; a denormal comes back as itself.
    // strtod reads the decimal point of the C locale in force, which a front
    // end or a library it loads may have set (a comma in de_DE): the file's
    // point is handed over as that one, so "12.5" is 12.5 under any locale.
    const std::string_view R(T.data() + I, T.size() - I);
    const char* PUNT = std::localeconv()->decimal_point;
    const std::string_view KOMMA = PUNT && *PUNT ? std::string_view(PUNT) : std::string_view(".");
    const size_t P = R.find('.');
    const size_t LENGTE = P == std::string_view::npos ? R.size() : R.size() - 1 + KOMMA.size();
    char KORT[128];
    std::string LANG;
    char* C = KORT;
    if (LENGTE >= sizeof KORT) {
        LANG.resize(LENGTE);
        C = LANG.data();
    }
    if (P == std::string_view::npos) {
        std::memcpy(C, R.data(), R.size());
    } else {
        std::memcpy(C, R.data(), P);
        std::memcpy(C + P, KOMMA.data(), KOMMA.size());
        std::memcpy(C + P + KOMMA.size(), R.data() + P + 1, R.size() - P - 1);
    }
    C[LENGTE] = '\0';
    char* EIND = nullptr;
    double W = std::strtod(C, &EIND);
    if (EIND != C + LENGTE) return 0.0;
    if (std::isinf(W) || (W == 0.0 && R.find_first_of("123456789") < R.find_first_of("eE"))) {
        // Too large or too small for a double: which, the power of ten of the
        // number tells, not the sign of its exponent (1000...0e-5 with
        // hundreds of digits is still too large).
        W = TEGROOT(R) ? HUGE_VAL : 0.0;
    }
    return NEG ? -W : W;
}

}  // namespace UNTLYSI0
