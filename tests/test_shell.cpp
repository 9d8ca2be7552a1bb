// The language screen and the main menu, through the whole program run headless.
#include "UNTLYSI0.h"
#include "Units/UNTPROGDELEN.h"
#include "support.h"
#include "torvelin.h"

using namespace WinGraph;
using tv::Frame;

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override { tv::writeObservations(dir.path(), tv::days(60)); }
    tv::Run run(const std::string& keys) { return tv::run(dir.path(), keys); }
    tv::TempDir dir;
};

std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The texts as the screens must show them, word for word (index 1 Dutch,
// 2 English, 3 German).
const std::string TITLE[4] = {"", B(3) + "LYSIMETER  WAARNEMINGEN" + B(3), B(3) + "LYSIMETER  OBSERVATIONS" + B(3),
                              B(3) + "LYSIMETER BEOBACHTUNGEN" + B(3)};
const std::string NAVIGATION[4] = {"", " navigeren met pijltoetsen,  bevestigen met KEY ",
                                   "navigation with arrow-key, confirmation with KEY",
                                   "navigation mit Pfeiltasten,  accordieren mit KEY"};
// The first line of the introduction.
const std::string INTRODUCTION[4] = {"", "De lysimeterwaarnemingen bergen nogal wat cmplicaties. De",
                                     "The lysimeterobservations are hiding some complications.",
                                     "Die Lysimeterbeobachtungen sind nicht ohne Probleme. Der"};
// Menu lines 1 to 13: the six entries, two empty lines, the legend.
const std::string MENU[4][14] = {
    {},
    {"", "Schermlisting van de waarnemingen", "Het lysimeterbedrijf", "Waterhuishouding van de vier lysimers",
     "De drie peilbuizen buiten de bakken", "Peilbuizen W116 en W194 in de duinen", "Stoppen", "", "",
     B(20) + "Lysimeterbedrijf:" + B(11), B(19) + "<-    meetput leeggepompt" + B(4),
     B(20) + "$    stuw in bak opgetreden" + B(1), B(20) + "*    aangevulde waarneming" + B(2),
     B(20) + "\xA8    geen waarneming" + B(8)},
    {"", "Screen-listing of the observations", "Technical management of the lysimeters",
     "Observed water movements within the lysimeters", "Phreatic levels within the lysimetersite",
     "Phreatic levels at W116 and W194 in the dunes", "Quit", "", "", B(20) + "Technical management:" + B(7),
     B(19) + "<-    pumping occurred" + B(2), B(20) + "$    stow within lysimeter" + B(2),
     B(20) + "*    completed observation" + B(2), B(20) + "\xA8    no observation" + B(9)},
    {"", "Schirmpr\x84sentation der Beobachtungen", "Das Lysimeterbetrieb", "Beobachtete Wasserhaushalt der Lysimeter",
     "Phreatisch Flach im Lysimetergel\x84nde", "Phreatisch Flach am W116 und W194 in die D\x81nen", "Abstellen", "",
     "", B(20) + "Lysimeterbetrieb:" + B(11), B(19) + "<-    Keller leergepumpt" + B(1),
     B(20) + "$    stau im Lysimeter" + B(6), B(20) + "*    angef\x81llte Beobachtung" + B(1),
     B(20) + "\xA8    kein Beobachtung" + B(7)},
};

// Everything of the language screen in language `taal` with cell `cell` highlighted.
void expectLanguageScreen(const Frame& f, int taal, int cell) {
    EXPECT_TRUE(tv::textAt(f, 90, 10, TITLE[taal], Yellow, Black, 2));
    EXPECT_TRUE(tv::textAt(f, 244, 40, "Zelvantor 1941-1961", Yellow, Black));
    EXPECT_TRUE(tv::outlineIs(f, 70, 80, 580, 370, Yellow));
    EXPECT_TRUE(tv::textAt(f, 96, 104, INTRODUCTION[taal], Yellow, Blue));
    // Lines 2 to 16 of the introduction: text on every line, within the text's columns.
    for (int i = 2; i <= 16; ++i) {
        const int y = 88 + 16 * i;
        EXPECT_GT(tv::count(f, 96, y, 96 + 58 * 8 - 1, y + 15, Yellow), 0) << "introduction line " << i;
        EXPECT_EQ(tv::count(f, 71, y, 95, y + 15, Yellow) + tv::count(f, 96 + 58 * 8, y, 579, y + 15, Yellow), 0)
            << "introduction line " << i;
    }
    EXPECT_TRUE(tv::boxIs(f, 71, 81, 579, 103, Blue));
    EXPECT_TRUE(tv::textAt(f, 130, 436, NAVIGATION[taal], Yellow, Black));
    EXPECT_TRUE(tv::textAt(f, 178, 460, " Nederlands   English     Deutsch", Yellow));
    for (int k = 1; k <= 3; ++k) {
        const int x1 = 178 + 96 * (k - 1), x2 = 177 + 96 * k;
        const uint8_t c = k == cell ? Yellow : Red;
        EXPECT_TRUE(tv::pixelIs(f, x1 + 5, 452, c)) << "cell " << k;
        EXPECT_TRUE(tv::pixelIs(f, x1 + 5, 476, c)) << "cell " << k;
        if (k == cell) {
            EXPECT_TRUE(tv::outlineIs(f, x1, 452, x2, 476, Yellow));
        }
    }
    EXPECT_TRUE(tv::pixelIs(f, 180, 454, Red)) << "the bar is filled Red";
    EXPECT_TRUE(tv::pixelIs(f, 177, 460, Black));
    EXPECT_TRUE(tv::pixelIs(f, 466, 460, Black));
}

// Everything of the main menu in language `taal` with entry `entry` highlighted.
// Taking a highlight away paints its outline Blue, over the lowest pixels of
// the line above it; `text` checks the lines of a freshly drawn menu.
void expectMenu(const Frame& f, int taal, int entry, bool text = true) {
    EXPECT_TRUE(tv::textAt(f, 90, 10, TITLE[taal], Yellow, Black, 2));
    EXPECT_TRUE(tv::textAt(f, 244, 40, "Zelvantor 1941-1961", Yellow, Black));
    EXPECT_TRUE(tv::outlineIs(f, 90, 90, 550, 360, Yellow));
    EXPECT_TRUE(tv::boxIs(f, 91, 91, 549, 119, Blue));
    // On the menu as it first opens, every line but the highlighted first
    // (whose outline crosses its lowest pixels) stands on clean Blue.
    for (int i = 1; i <= 13 && text; ++i)
        EXPECT_TRUE(tv::textAt(f, 120, 108 + 16 * i, MENU[taal][i], Yellow, entry == 1 && i > 1 ? int{Blue} : -1));
    EXPECT_TRUE(tv::textAt(f, 130, 376, NAVIGATION[taal], Yellow, Black));
    for (int k = 1; k <= 6; ++k) {
        const uint8_t c = k == entry ? Yellow : Blue;
        EXPECT_TRUE(tv::pixelIs(f, 110, 114 + 16 * k, c)) << "entry " << k;
        EXPECT_TRUE(tv::pixelIs(f, 517, 114 + 16 * k, c)) << "entry " << k;
        if (k == entry) {
            EXPECT_TRUE(tv::outlineIs(f, 110, 104 + 16 * k, 517, 123 + 16 * k, Yellow));
        }
    }
}

TEST_F(Shell, LanguageScreenOpensInDutchAndFollowsTheHighlight) {
    const tv::Run r = run("left right right right left*2 enter");
    ASSERT_EQ(r.frames.size(), 8u);
    expectLanguageScreen(r.frames[0], 1, 1);
    expectLanguageScreen(r.frames[1], 3, 3);  // Left on Nederlands: Deutsch
    expectLanguageScreen(r.frames[2], 1, 1);  // Right on Deutsch: back to Nederlands
    EXPECT_TRUE(tv::sameFrame(r.frames[2], r.frames[0])) << "no trace of German may remain";
    expectLanguageScreen(r.frames[3], 2, 2);
    expectLanguageScreen(r.frames[4], 3, 3);
    EXPECT_TRUE(tv::sameFrame(r.frames[4], r.frames[1]));
    EXPECT_TRUE(tv::sameFrame(r.frames[5], r.frames[3]));
    EXPECT_TRUE(tv::sameFrame(r.frames[6], r.frames[0]));
    expectMenu(r.frames[7], 1, 1);
    EXPECT_EQ(r.reason, "keys ran out");
}

TEST_F(Shell, ConfirmingKeysOnTheLanguageScreen) {
    struct Case {
        const char* keys;
        int taal;
    } cases[] = {
        {"enter", 1}, {"esc", 1},         {"h", 1},   {"close", 1}, {"ctrl-right", 1},
        {"f1", 1},    {"right space", 2}, {"M x", 2}, {"K 7", 3},   {"up alt-f4", 3},
    };
    for (const Case& c : cases) {
        const tv::Run r = run(c.keys);
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(torvelin::TAAL, c.taal);
        expectMenu(r.last(), c.taal, 1);
    }
}

TEST_F(Shell, MenuHighlightWrapsAndMovesWithArrowsAndCapitals) {
    const tv::Run r = run(tv::toMenu(1) + "up down down P H right left K");
    const int want[] = {1, 6, 1, 2, 3, 2, 3, 2, 1};
    ASSERT_EQ(r.frames.size(), 10u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        expectMenu(r.frames[i + 1], 1, want[i], i == 0);
    }
}

TEST_F(Shell, MenuComesBackWholeAfterEachPresentation) {
    for (int entry = 1; entry <= 5; ++entry) {
        SCOPED_TRACE(entry);
        // Open the entry, confirm STOP at once, and be back on the menu.
        const tv::Run r = run(tv::toMenu(3) + "down*" + std::to_string(entry - 1) + " enter enter");
        expectMenu(r.frames[r.frames.size() - 3], 3, entry, entry == 1);
        expectMenu(r.last(), 3, entry);
        EXPECT_EQ(r.reason, "keys ran out");
    }
}

TEST_F(Shell, StopEntryPaintsTheWindowBlackClosesItAndEndsNormally) {
    const tv::Run r = run(tv::toMenu(1) + "up enter right left");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.reason, "") << "the program ended by itself";
    EXPECT_EQ(r.frames.size(), 3u) << "no key is read after the stop entry";
    const Frame after{platform::pixels(), 0};
    EXPECT_EQ(tv::count(after, 0, 0, 639, 479, Black), 640 * 480);
    EXPECT_TRUE(r.windowOpened);
}

TEST_F(Shell, KeysTypedWhileTheMenuIsDrawnAreDropped) {
    const tv::Run r = run(tv::toMenu(1) + "ahead:down ahead:down down ahead:down ahead:enter");
    ASSERT_EQ(r.frames.size(), 3u);
    expectMenu(r.frames[1], 1, 1);
    expectMenu(r.frames[2], 1, 2, false);
}

}  // namespace
