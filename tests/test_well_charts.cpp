// The piezometer chart (menu entry 4) and the dune wells chart (entry 5), run
// headless on small observation files and checked pixel by pixel.
#include <functional>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace WinGraph;

constexpr int YY = 110;

// Keys from the start into each chart; the chart opens on record 0.
const std::string PIEZO = tv::toMenu() + "down*3 enter ";
const std::string WELLS = tv::toMenu() + "down*4 enter ";
// Cell 9, +3mnd: record 91 at x = 280, the axes from x = 40.
const std::string AT91 = "right*3 enter ";

// `count` days from record 0, with `edit` applied to them, as the observation file.
tv::Run chart(const std::string& keys, int count = 200,
              const std::function<void(std::vector<tv::Record>&)>& edit = nullptr) {
    std::vector<tv::Record> recs = tv::days(count);
    if (edit) edit(recs);
    tv::TempDir dir;
    tv::writeObservations(dir.path(), recs);
    return tv::run(dir.path(), keys);
}

// LightGray pixels on row y from x1 to x2, apart from the bracket's uprights.
int greyOnRow(const tv::Frame& f, int y, int x1, int x2) {
    int n = tv::count(f, x1, y, x2, y, LightGray);
    for (int x : {280, 424}) n -= x >= x1 && x <= x2 && f.at(x, y) == LightGray;
    return n;
}

// A dotted LightGray line on row y from x1 to x2 (two pixels on, two off),
// and nothing of it from `from` up to x1.
::testing::AssertionResult dottedRow(const tv::Frame& f, int y, int x1, int x2, int from) {
    if (auto r = tv::pixelIs(f, x1, y, LightGray); !r) return r;
    if (auto r = tv::pixelIs(f, x1 + 1, y, LightGray); !r) return r;
    if (auto r = tv::pixelIs(f, x1 + 2, y, Blue); !r) return r;
    const int on = greyOnRow(f, y, x1, x2);
    if (on < (x2 - x1) / 2 - 2 || on > (x2 - x1) / 2 + 3)
        return ::testing::AssertionFailure() << "row " << y << ": " << on << " LightGray pixels from " << x1 << " to "
                                             << x2 << "; saved as " << tv::saveFrame(f, "row" + std::to_string(y));
    if (x1 > from && greyOnRow(f, y, from, x1 - 1) != 0)
        return ::testing::AssertionFailure() << "row " << y << ": the line starts before x = " << x1 << "; saved as "
                                             << tv::saveFrame(f, "row" + std::to_string(y));
    return ::testing::AssertionSuccess();
}

// The rows 0 to 441 of two frames, all but the command bar, are the same.
::testing::AssertionResult sameChart(const tv::Frame& a, const tv::Frame& b) {
    return tv::sameBox(a, b, 0, 0, 639, 441);
}

// Observation days without month starts, so that no month line crosses the scales.
void noMonths(std::vector<tv::Record>& recs) {
    for (tv::Record& r : recs) r.at(12, "15");
}

// The bar scales with their ticks and labels, the base lines and the bracket;
// `top` is where the bracket's uprights start.
void checkAxes(const tv::Frame& f, int XX, int top) {
    EXPECT_TRUE(tv::pixelIs(f, XX, YY, LightGray));
    EXPECT_TRUE(tv::pixelIs(f, XX, YY + 10, LightGray));
    EXPECT_TRUE(tv::pixelIs(f, 600, YY, LightGray));
    EXPECT_TRUE(tv::pixelIs(f, 601, YY + 10, Blue));
    if (XX > 40) {
        EXPECT_TRUE(tv::pixelIs(f, XX - 1, YY, Blue));
        EXPECT_TRUE(tv::pixelIs(f, XX - 1, YY + 10, Blue));
    }
    const char* const STAL[5] = {"", " 10", " 20", " 30", " 40"};
    for (int k = 1; k <= 4; ++k) {
        for (int VV : {YY - 19 * k, YY + 10 + 19 * k}) {
            EXPECT_TRUE(tv::boxIs(f, XX - 8, VV, XX - 1, VV, LightGray)) << "tick " << k;
            EXPECT_TRUE(tv::pixelIs(f, XX - 9, VV, Blue)) << "tick " << k;
            EXPECT_TRUE(tv::textAt(f, XX - 40, VV - 3, STAL[k], LightGray)) << "tick " << k;
        }
    }
    // The drain texts stand over the left upright when the window starts at record 0.
    EXPECT_TRUE(tv::boxIs(f, 280, top, 280, YY + 90, LightGray));
    EXPECT_TRUE(tv::boxIs(f, 280, YY + 130, 280, 430, LightGray));
    EXPECT_TRUE(tv::boxIs(f, 424, top, 424, 430, LightGray));
    EXPECT_TRUE(tv::pixelIs(f, 280, top - 1, Blue));
    EXPECT_TRUE(tv::pixelIs(f, 424, top - 1, Blue));
    EXPECT_TRUE(tv::boxIs(f, 280, 430, 316, 430, LightGray));
    EXPECT_TRUE(tv::boxIs(f, 372, 430, 424, 430, LightGray));
    EXPECT_TRUE(tv::textAt(f, 316, 426, "listing", LightGray));
}

struct Window {
    const char* name;
    std::string keys;
    int XX;
};

const Window WINDOWS[] = {{"record 0", "", 280}, {"record 91", AT91, 40}};

// A place across the chart: `d` pixels right of the axes (at XX) or of the
// window's left edge.
struct Across {
    bool axes;
    int d;
    int at(int XX) const { return axes ? XX + d : d; }
};
constexpr Across AXES{true, 0};
constexpr Across left(int d) { return {false, d}; }
constexpr Across right(int d) { return {true, d}; }

// What each well chart puts around its bars, whatever the window.
struct Scales {
    const char* name;
    const std::string& entry;
    size_t frames;  // at least this many frames to reach the window
    int top;        // checkAxes' top row
    struct Text {
        Across x;
        int dy;  // from YY
        const char* text;
        uint8_t colour;
    };
    std::vector<Text> texts;
    struct Dotted {
        int dy;
        Across x1, from;  // the line from x1 to 600, nothing of it from `from` up to x1
    };
    std::vector<Dotted> dotted;
};

const Scales SCALES[] = {
    {"piezometers",
     PIEZO,
     6,
     YY + 30,
     {
         {right(-40), -90, "(mm) neerslag", LightGray},
         {right(-40), 92, "(mm) drain:", Yellow},
         {right(-40), 104, "(3*1+2+3+4)/6", Yellow},
         // The level scale: 375 cm on the drain line, 0.722 pixels a centimetre.
         {left(600), 277, " NAP", LightGray},
         {left(600), 205, "+100", LightGray},
         {left(600), 132, "+200", LightGray},
         {left(600), 60, "+300", LightGray},
         {right(-32), 168, "NAP+150", LightGray},
     },
     {
         {281, AXES, left(0)},
         {209, AXES, left(0)},
         {136, AXES, left(0)},
         {64, left(500), AXES},
     }},
    {"dune wells",
     WELLS,
     7,
     YY + 20,
     {
         {right(-40), -93, "(mm) neerslag", LightGray},
         {right(-40), 97, "(mm) drain:", Yellow},
         {right(-40), 109, "(3*1+2+3+4)/6", Yellow},
         // The legend, whatever the window.
         {left(600), 103, "W116", Yellow},
         {left(600), 113, " (v)", Yellow},
         {left(600), 140, "W194", Yellow},
         {left(600), 150, " (w)", Yellow},
         // The level scale: 818 cm on the drain line.
         {left(600), 9, " NAP", LightGray},
         {left(600), 19, "+800", LightGray},
         {left(600), 91, "+700", LightGray},
         {left(600), 163, "+600", LightGray},
         {left(600), 236, "+500", LightGray},
         {left(600), 308, "+400", LightGray},
     },
     {
         {23, left(500), AXES},
         {95, right(70), AXES},
         {167, AXES, left(0)},
         {240, AXES, left(0)},
         {312, AXES, left(0)},
     }},
};

TEST(WellCharts, ScalesLinesAndTextsStandWhereTheChartPutsThem) {
    for (const Scales& c : SCALES)
        for (const Window& w : WINDOWS) {
            SCOPED_TRACE(std::string(c.name) + ", " + w.name);
            const tv::Run r = chart(c.entry + w.keys, 200, noMonths);
            ASSERT_GE(r.frames.size(), c.frames);
            const tv::Frame& f = r.last();
            const int XX = w.XX;
            checkAxes(f, XX, c.top);
            for (const Scales::Text& t : c.texts)
                EXPECT_TRUE(tv::textAt(f, t.x.at(XX), YY + t.dy, t.text, t.colour)) << t.text;
            for (const Scales::Dotted& d : c.dotted)
                EXPECT_TRUE(dottedRow(f, YY + d.dy, d.x1.at(XX), 600, d.from.at(XX)));
            if (&c.entry == &PIEZO) {
                // The short line of NAP+150, and nothing of it right of its text.
                EXPECT_TRUE(dottedRow(f, YY + 172, XX + 32, XX + 92, XX + 24));
                EXPECT_EQ(greyOnRow(f, YY + 172, XX + 93, 639), 0);
            } else {
                // The legend's lines, solid Yellow.
                EXPECT_TRUE(tv::boxIs(f, 550, YY + 107, 598, YY + 107, Yellow));
                EXPECT_TRUE(tv::pixelIs(f, 549, YY + 107, Blue));
                EXPECT_TRUE(tv::boxIs(f, 550, YY + 144, 598, YY + 144, Yellow));
            }
        }
}

// Rainfall bars rise from YY, the combined drain (3 * tank 1 + tanks 2 to 4) / 6
// hangs from YY + 10; 19 pixels per 10 mm, rounded half to even.
struct Bars {
    const char* rain;
    const char* drain[4];
    int top;     // top of the rainfall bar, -1 when none is drawn
    int bottom;  // bottom of the drain bar, -1 when none is drawn
};

const Bars BARS[] = {
    {"  50", {"    ", "    ", "    ", "    "}, YY - 10, YY + 10},  // 9.5 pixels: 10; a blank drain is one row
    {" 150", {"1000", "1000", "1000", "1000"}, YY - 28, YY + 29},  // 28.5 pixels: 28; drain 1000: the 10 mm tick
    {" 100", {" 600", "   0", "    ", "    "}, YY - 19, YY + 16},  // drain 300: 5.7 pixels
    {"9e99", {"9e99", "9e99", "9e99", "9e99"}, 0, 441},            // far beyond the window: clipped
    {"-9e9", {"-9e9", "   0", "   0", "   0"}, -1, -1},            // below zero: no bar
    {"  -5", {"-100", "    ", "    ", "    "}, -1, -1},            // -0.95 pixels: a length of -1
};

TEST(WellCharts, RainfallAndCombinedDrainBars) {
    // Records 100 to 105, at x = 334 to 364 with record 91 at x = 280.
    const auto edit = [](std::vector<tv::Record>& recs) {
        for (size_t i = 0; i < std::size(BARS); ++i) {
            tv::Record& r = recs[100 + i];
            r.at(17, BARS[i].rain);
            for (int k = 1; k <= 4; ++k) r.at(5 * k + 17, BARS[i].drain[k - 1]);
        }
    };
    for (const std::string& entry : {PIEZO, WELLS}) {
        const tv::Run r = chart(entry + AT91, 200, edit);
        ASSERT_FALSE(r.frames.empty());
        const tv::Frame& f = r.last();
        for (size_t i = 0; i < std::size(BARS); ++i) {
            SCOPED_TRACE("entry " + std::string(entry == PIEZO ? "4" : "5") + ", rainfall " + BARS[i].rain);
            const int XX = 334 + 6 * static_cast<int>(i);
            const Bars& b = BARS[i];
            if (b.top >= 0) {
                EXPECT_TRUE(tv::boxIs(f, XX + 1, b.top, XX + 5, YY, Yellow));
                if (b.top > 0) {
                    EXPECT_EQ(tv::count(f, XX + 1, 0, XX + 5, b.top - 1, Yellow), 0);
                }
            } else {
                EXPECT_EQ(tv::count(f, XX + 1, 0, XX + 5, YY, Yellow), 0);
                EXPECT_TRUE(tv::pixelIs(f, XX + 1, YY, LightGray));
            }
            if (b.bottom >= 0) {
                EXPECT_TRUE(tv::boxIs(f, XX + 1, YY + 10, XX + 5, b.bottom, Yellow));
                if (b.bottom < 441) {
                    EXPECT_TRUE(tv::pixelIs(f, XX + 1, b.bottom + 1, Blue));
                }
            } else {
                EXPECT_TRUE(tv::pixelIs(f, XX + 1, YY + 10, LightGray));
            }
            EXPECT_EQ(tv::count(f, XX, YY - 80, XX, YY + 100, Yellow), 0);  // the gap between the bars
        }
    }
}

// A record with its levels, written into the file.
struct Levels {
    int record;
    std::vector<std::pair<int, const char*>> fields;  // position, text
};

void put(std::vector<tv::Record>& recs, const std::vector<Levels>& levels) {
    for (const Levels& l : levels)
        for (const auto& [pos, text] : l.fields) recs[static_cast<size_t>(l.record)].at(pos, text);
}

// Each chart's levels as letters: a letter's top is 4 pixels above its
// level's line; record 91 stands at x = 280.
struct Letters {
    const char* name;
    const std::string& entry;
    std::vector<Levels> drawn;
    std::vector<Levels> hidden;  // numbers on days their level was not read: nothing drawn
    struct Letter {
        int x, dy;  // dy from YY
        const char* letter;
    };
    std::vector<Letter> letters;
};

const Letters LETTERS[] = {
    {"piezometers, on piezometer days only",
     PIEZO,
     {
         {91, {{62, " 100"}, {66, "9"}, {67, "   0"}, {72, " 125"}}},  // c: 180.5 pixels below 375, rounded to 180
         {92, {{62, " 300"}, {66, "9"}, {67, "    "}, {71, "8"}, {72, " 150"}, {76, "x"}}},
         {94, {{62, "9e99"}, {66, "9"}, {67, "-9e9"}, {72, " 200"}}},
     },
     {
         {93, {{62, " 200"}, {66, "8"}, {67, " 250"}, {71, "9"}, {72, " 300"}, {76, "9"}}},
         {95, {{62, " 200"}, {66, " "}, {67, " 250"}, {72, " 300"}}},
     },
     {
         {273, 205, "a"},
         {280, 277, "b"},
         {287, 186, "c"},
         {279, 60, "a"},
         {286, 277, "b"},  // blank: level 0
         {293, 168, "c"},
         {305, 132, "c"},  // a and b of record 94 lie far outside
     }},
    {"dune wells, each on the days it was read",
     WELLS,
     {
         {91, {{77, " 700"}, {81, "9"}, {82, " 800"}, {86, "9"}}},
         {92, {{77, " 568"}, {81, "9"}}},                           // 180.5 pixels below 818: 180
         {93, {{77, "    "}, {81, "9"}, {82, " 400"}, {86, "9"}}},  // blank W116: 0 cm, below the window
         {94, {{77, "9e99"}, {81, "9"}, {82, "-9e9"}, {86, "9"}}},  // both far outside
     },
     {
         {92, {{82, " 650"}, {86, " "}}},  // record 92 read only W116: "v" alone
         {95, {{77, " 600"}, {81, "8"}, {82, " 600"}, {86, "x"}}},
     },
     {
         {277, 91, "v"},
         {283, 19, "w"},
         {283, 186, "v"},
         {295, 308, "w"},
     }},
};

TEST(WellCharts, LevelLettersOnTheDaysTheLevelWasRead) {
    for (const Letters& c : LETTERS) {
        SCOPED_TRACE(c.name);
        const tv::Run r = chart(c.entry + AT91, 200, [&](auto& recs) {
            put(recs, c.drawn);
            put(recs, c.hidden);
        });
        ASSERT_FALSE(r.frames.empty());
        const tv::Frame& f = r.last();
        for (const Letters::Letter& l : c.letters)
            EXPECT_TRUE(tv::textAt(f, l.x, YY + l.dy, l.letter, Yellow)) << l.letter << " at x = " << l.x;
        const tv::Run plain = chart(c.entry + AT91, 200, [&](auto& recs) { put(recs, c.drawn); });
        ASSERT_FALSE(plain.frames.empty());
        EXPECT_TRUE(tv::sameFrame(f, plain.last()));
    }
}

TEST(WellCharts, WindowStartsAtRecordZeroAndEndsAtTheFileWithEof) {
    // 93 records, the last one the first of September: the last page starts
    // at record 69 and shows records 29 to 92 at x = 40 to 418.
    for (const std::string& entry : {PIEZO, WELLS}) {
        SCOPED_TRACE(entry == PIEZO ? "entry 4" : "entry 5");
        const tv::Run r = chart(entry + "right*5 enter enter", 93);
        ASSERT_GE(r.frames.size(), 2u);
        const tv::Frame& f = r.frames[r.frames.size() - 2];
        EXPECT_EQ(f.beeps, 1);
        EXPECT_TRUE(tv::boxIs(f, 41, YY, 45, YY, Yellow));       // record 29, rainfall 0
        EXPECT_TRUE(tv::boxIs(f, 419, YY, 423, YY, Yellow));     // record 92
        EXPECT_TRUE(tv::boxIs(f, 425, YY, 429, YY, LightGray));  // nothing after it
        EXPECT_TRUE(tv::textAt(f, 426, YY - 79, "eof", Yellow));
        EXPECT_EQ(tv::count(f, 424, YY + 87, 424, YY + 120, Yellow), 0);
        // The end line and the month lines, dotted, reach across the drain band
        // down to its 40 mm tick (YY + 86) and no further (the drain's heading
        // stands over x = 46 from YY + 92 on).
        for (int x : {424, 46, 232, 418}) {
            SCOPED_TRACE(x == 424 ? "end line" : "month line at x = " + std::to_string(x));
            EXPECT_GT(tv::count(f, x, YY - 79, x, YY - 1, Yellow), 30);
            EXPECT_GT(tv::count(f, x, YY + 11, x, YY + 86, Yellow), 30);
            EXPECT_GT(tv::count(f, x, YY + 80, x, YY + 86, Yellow), 2);
            EXPECT_EQ(tv::count(f, x, YY + 87, x, YY + 91, Yellow), 0);
        }
        EXPECT_TRUE(tv::textAt(f, 48, YY - 79, "4107", Yellow));
        EXPECT_TRUE(tv::textAt(f, 420, YY - 79, "4109", Yellow));
        // "+4jr" again: held back at the same page with another beep.
        EXPECT_EQ(r.last().beeps, 2);
        EXPECT_TRUE(tv::sameFrame(f, r.last()));

        // At record 0 the window starts at x = 280; nothing stands left of the axes.
        const tv::Run z = chart(entry, 93);
        ASSERT_GE(z.frames.size(), 6u);
        const tv::Frame& g = z.last();
        EXPECT_EQ(z.beeps, 0);
        EXPECT_TRUE(tv::boxIs(g, 281, YY, 285, YY, Yellow));
        EXPECT_EQ(tv::count(g, 0, YY - 79, 271, YY + 86, Yellow), 0);
        EXPECT_TRUE(tv::textAt(g, 282, YY - 79, "4106", Yellow));  // record 0 is 1 June
    }
}

TEST(WellCharts, ShortFileDrawsItsRecordsFromRecordZero) {
    for (const std::string& entry : {PIEZO, WELLS}) {
        SCOPED_TRACE(entry == PIEZO ? "entry 4" : "entry 5");
        const tv::Run r = chart(entry + "right*2 enter", 5);
        ASSERT_GE(r.frames.size(), 2u);
        const tv::Frame& f = r.last();
        EXPECT_EQ(r.beeps, 1);                                // +23dg is held back at record 0
        EXPECT_TRUE(tv::boxIs(f, 305, YY, 309, YY, Yellow));  // record 4
        EXPECT_TRUE(tv::boxIs(f, 311, YY, 315, YY, LightGray));
        EXPECT_TRUE(tv::textAt(f, 312, YY - 79, "eof", Yellow));
        EXPECT_TRUE(tv::sameFrame(f, r.frames[r.frames.size() - 2]));  // same chart, highlight on cell 8
    }
}

TEST(WellCharts, BlankCellsRedrawTheUnchangedChart) {
    const auto edit = [](std::vector<tv::Record>& recs) {
        put(recs, {{30, {{17, " 120"}, {62, " 180"}, {66, "9"}, {77, " 650"}, {81, "9"}}}});
    };
    for (const std::string& entry : {PIEZO, WELLS}) {
        SCOPED_TRACE(entry == PIEZO ? "entry 4" : "entry 5");
        // right*2 enter: to record 23; left*3: cell 5; enter; right*2: cell 7; enter.
        const tv::Run r = chart(entry + "right*2 enter left*3 enter right*2 enter", 200, edit);
        ASSERT_GE(r.frames.size(), 8u);
        const size_t n = r.frames.size();
        // The chart after +23dg, after confirming cell 5 and after confirming cell 7.
        EXPECT_TRUE(sameChart(r.frames[n - 8], r.frames[n - 4]));
        EXPECT_TRUE(sameChart(r.frames[n - 8], r.frames[n - 1]));
        EXPECT_GT(tv::count(r.last(), 0, 0, 639, 441, Yellow), 100);
        EXPECT_TRUE(tv::outlineIs(r.last(), 344, 442, 391, 458, Yellow));
        EXPECT_EQ(r.beeps, 0);
    }
}

}  // namespace
