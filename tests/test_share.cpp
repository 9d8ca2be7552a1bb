// What every front end offers around the picture (frontends/share), from the
// program run headless on small files written here: the records a screen
// says it shows, the days as text and as a table, the frame in words, the
// picture's name and a damaged file named. Every expected value is written
// out here.
#include "frontends/share/share.h"

#include <functional>
#include <utility>

#include "support.h"

namespace {

using platform::Place;
namespace fs = std::filesystem;

// Where the program stands after `keys` on the file in `dir`, and what `with`
// makes of it while the program waits there (the file is the program's own,
// TORVELIN.VSs in the folder it runs in).
platform::Standing standAfter(const tv::TempDir& dir, const std::string& keys,
                              const std::function<void(const platform::Standing&)>& with = {}) {
    // The standing stays default-built unless the run reaches the frame numbered `last`; the
    // frame-count check below is what tells such a run apart from a real standing.
    platform::Standing s;
    // Frames are counted from 0, and the frame numbered by the key count is the one after the last
    // key, so a run that goes all the way through yields last + 1 frames.
    const int last = tv::keyCount(keys);
    const tv::Run r = tv::run(dir.path(), keys, [&](int frame) {
        // Every earlier frame is passed by, so `with` sees the program only once, at the place the
        // keys lead to.
        if (frame != last) return;
        // Taken inside the callback while the program still waits at that frame; `with` gets the
        // same standing that is returned.
        s = platform::standing();
        if (with) with(s);
    });
    EXPECT_EQ(r.err, "");
    // Fewer frames mean the program stopped before the last key's frame, and the returned standing
    // would be the empty one.
    EXPECT_EQ(static_cast<int>(r.frames.size()), last + 1) << "the keys ended the program";
    return s;
}

// ---- the records on the screen, as the screens say them ----------------------

TEST(ShareStanding, EachScreenNamesTheRecordsItShows) {
    // Two files: 100 days fills several listing pages and more than one chart span, while 10 days
    // is shorter than one listing page of 24.
    tv::TempDir hundred, ten;
    tv::writeObservations(hundred.path(), tv::days(100));
    tv::writeObservations(ten.path(), tv::days(10));
    // Worked from the rows below: the last listing page of 100 records starts at 100 - 24 = 76; an
    // operation chart at record 0 starts at 0 - 40, cut to 0, and holds 96 - 40 = 56 records; at
    // record 23 it holds records 0 to 78, 79 records; a balance chart at 46 starts at 6 and holds
    // all 93; a piezometer chart at 76 starts at 36 and, cut after record 99, holds 64.
    const struct {
        const tv::TempDir& dir;
        std::string keys;
        Place place;
        int32_t record, first, count;
    } cases[] = {
        {hundred, "", Place::Language, 0, 0, 0},
        {hundred, "enter", Place::Menu, 0, 0, 0},
        // The listing: 24 days from the current record, the last page ending
        // with the last record; a short file's only page.
        {hundred, "enter enter", Place::Listing, 0, 0, 24},
        {hundred, "enter enter right*2 enter", Place::Listing, 23, 23, 24},
        {hundred, "enter enter right*5 enter", Place::Listing, 76, 76, 24},
        {ten, "enter enter", Place::Listing, 0, 0, 10},
        // A chart: from 40 days before the current record, 96 (operation) or
        // 93 days of them, cut at the file's start and end.
        {hundred, "enter down enter", Place::Operation, 0, 0, 56},
        {hundred, "enter down enter right*2 enter", Place::Operation, 23, 0, 79},
        {hundred, "enter down*2 enter right*2 enter enter", Place::Balance, 46, 6, 93},
        {hundred, "enter down*3 enter right*5 enter", Place::Piezometers, 76, 36, 64},
        {hundred, "enter down*4 enter right*3 enter", Place::Wells, 76, 36, 64},
        {ten, "enter down*4 enter", Place::Wells, 0, 0, 10},
        // Back in the menu nothing is shown any more.
        {hundred, "enter enter enter", Place::Menu, 0, 0, 0},
    };
    // Each case starts the program afresh on its file, so the cases do not depend on one another's
    // keys.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const platform::Standing s = standAfter(c.dir, c.keys);
        EXPECT_EQ(s.place, c.place);
        EXPECT_EQ(s.record, c.record);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.count, c.count);
    }
}

// ---- the picture's name ----------------------------------------------------------

TEST(SharePictureName, TorvelinSnapsNamesByScreenViewAndDay) {
    // Direct calls with no program run: pictureName builds the name from the screen, its view
    // number and a day text.
    const struct {
        Place place;
        int view;
        const char* day;
        const char* name;
    } named[] = {
        {Place::Wells, 1, "1950-03-01", "wells-1950-03-01.png"},
        {Place::Listing, 2, "1942-06-01", "listing-v2-1942-06-01.png"},
        {Place::Operation, 2, "1950-03-01", "operation-v2-1950-03-01.png"},
        {Place::Balance, 1, "1950-03-01", "balance-1950-03-01.png"},
        // One view only: no -v2.
        {Place::Piezometers, 2, "1950-03-01", "piezometers-1950-03-01.png"},
        {Place::Menu, 1, "", "menu.png"},
        {Place::Language, 1, "", "language.png"},
        {Place::None, 1, "", "torvelin.png"},
    };
    // View 2 adds "-v2" only on screens that have a second view, and an empty day leaves the day
    // out, as with the menu.
    for (const auto& n : named) EXPECT_EQ(share::pictureName(n.place, n.view, n.day), n.name);

    tv::TempDir dir;
    // A fresh 100 days, so record 46 is the only record whose date the name cannot use.
    std::vector<tv::Record> recs = tv::days(100);
    recs[46].at(6, "1941-7-17");  // no date of digits
    tv::writeObservations(dir.path(), recs);
    const struct {
        std::string keys;
        const char* name;
    } shown[] = {
        {"", "language.png"},
        {"enter", "menu.png"},
        {"enter enter right*2 enter left enter", "listing-v2-1941-06-24.png"},
        {"enter down*4 enter", "wells-1941-06-01.png"},
        {"enter down enter right*2 enter enter", "operation-record-46.png"},
    };
    // Here the name comes from the standing the keys lead to: the listing shows the day of its
    // current record, 1941-06-24 being record 23, and the operation chart at record 46 falls back
    // to the record number because that record's date is not digits.
    for (const auto& c : shown) {
        SCOPED_TRACE(c.keys);
        std::string name;
        // The overload taking a standing picks the screen, view and day itself.
        standAfter(dir, c.keys, [&](const platform::Standing& s) { name = share::pictureName(s); });
        EXPECT_EQ(name, c.name);
    }
}

// ---- the days as text --------------------------------------------------------------

// Three days: rain with its flag, a drain pumped and dammed, a drain without
// observation (flag 9) and a dune well read, and Q fields holding a ';' and
// a quote.
std::vector<tv::Record> threeDays() {
    // Positions count from 1 in the record text: 17 is rain and 21 its flag, 22 a drain and 26 its
    // flag, 77 a dune well and 81 its flag, and 87 and 92 the two Q fields.
    std::vector<tv::Record> r = tv::days(3);
    // Rain " 150" is in tenths of a millimetre and the drain "  25" in hundredths, so the csv
    // gives 15 and 0.25; the drain's flag 5 comes out as pumped and dammed in row 0.
    r[0].at(17, " 150").at(21, "6").at(22, "  25").at(26, "5").at(87, "x;y").at(92, "a\"b");
    // This drain's 1234 is flagged 9, so the csv leaves the amount out and sets only "missing";
    // the well's " 512" comes out as 512.
    r[1].at(17, "  12").at(22, "1234").at(26, "9").at(77, " 512").at(81, "9");
    return r;
}

// Forty columns: five for the day and rain, six for each of the four drains, seven piezometer
// readings, two wells and two Q fields; every row below must have as many cells.
const std::string CSV_HEAD =
    "record,date,weekday,rain [mm],rain flag,"
    "NN1 drain [mm],NN1 flag,NN1 pumped,NN1 dammed,NN1 supplemented,NN1 missing,"
    "NN2 drain [mm],NN2 flag,NN2 pumped,NN2 dammed,NN2 supplemented,NN2 missing,"
    "NN3 drain [mm],NN3 flag,NN3 pumped,NN3 dammed,NN3 supplemented,NN3 missing,"
    "NN4 drain [mm],NN4 flag,NN4 pumped,NN4 dammed,NN4 supplemented,NN4 missing,"
    "Pb1 [reading],Pb2 [reading],Pb3 [reading],Pb4 [reading],PbA [cm NAP],PbB [cm NAP],PbC [cm NAP],"
    "W116 [cm NAP],W194 [cm NAP],Q 87-91 [as recorded],Q 92-96 [as recorded]";
// Follows the empty amount cell of each drain a row leaves blank.
const std::string NO_DRAIN = "0,false,false,false,false";  // a drain's flag and markers, blank

TEST(ShareDays, TheCsvRowsOfTheDaysOnTheScreenWithTheSeparatorsAsked) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), threeDays());
    // The rows around their numbers and Q cells, with ',' between cells.
    const std::string row0 = "0,1941-06-01,ZO,15,6,", row0after = ",5,true,true,false,false,," + NO_DRAIN + ",," +
                                                                  NO_DRAIN + ",," + NO_DRAIN + std::string(10, ',');
    // Row 1 is split at its rain, 1.2; the eight separators after the last drain reach W116, whose
    // 512 is followed by W194 and the two Q cells, all empty.
    const std::string row1 = "1,1941-06-02,MA,", row1after = ",0,,9,false,false,false,true,," + NO_DRAIN + ",," +
                                                             NO_DRAIN + ",," + NO_DRAIN + std::string(8, ',') + "512" +
                                                             std::string(3, ',');
    // Row 2 has no fields set: its rain is empty, its rain flag 0 and all eleven cells after the
    // drains empty.
    const std::string row2 =
        "2,1941-06-03,DI,,0,," + NO_DRAIN + ",," + NO_DRAIN + ",," + NO_DRAIN + ",," + NO_DRAIN + std::string(11, ',');
    // The text with `list` between cells, the numbers 0.25 and 1.2 and the
    // cell x;y as given, and `eol` after each line.
    auto csv = [&](char list, const std::string& quarter, const std::string& rain, const std::string& xy,
                   const std::string& eol) {
        // Only the fixed pieces go through `with`, so commas inside the pieces passed as
        // arguments, such as the decimal comma of "0,25", are kept.
        auto with = [&](std::string text) {
            for (char& c : text)
                if (c == ',') c = list;
            return text;
        };
        // The second Q cell is always written quoted with its quote doubled, since a cell holding
        // a quote is quoted whatever the separator.
        return with(CSV_HEAD) + eol + with(row0) + quarter + with(row0after) + xy + list + "\"a\"\"b\"" + eol +
               with(row1) + rain + with(row1after) + eol + with(row2) + eol;
    };
    // The same text with the markers' words as digits.
    auto digits = [](std::string text) {
        // The words are replaced across the whole text; neither the header nor any other cell
        // holds "true" or "false", so only the markers change.
        for (const auto& [word, digit] : {std::pair<std::string, std::string>{"false", "0"}, {"true", "1"}})
            for (size_t i; (i = text.find(word)) != std::string::npos;) text.replace(i, word.size(), digit);
        return text;
    };
    // sep holds the decimal sign, the list separator and whether markers are digits; an empty {}
    // gives the same text as '.' and ',', as the first two cases show.
    const struct {
        share::Separators sep;
        bool crlf;
        std::string text;
    } cases[] = {
        {{}, false, csv(',', "0.25", "1.2", "x;y", "\n")},
        {{'.', ','}, true, csv(',', "0.25", "1.2", "x;y", "\r\n")},
        // A decimal comma and cells between semicolons: a cell holding the
        // separator (or a quote) is quoted.
        {{',', ';'}, false, csv(';', "0,25", "1,2", "\"x;y\"", "\n")},
        // A decimal comma between commas: such a number is quoted.
        {{',', ','}, false, csv(',', "\"0,25\"", "\"1,2\"", "x;y", "\n")},
        // Tab-separated, as Copy puts it on the clipboard.
        {{'.', '\t'}, false, csv('\t', "0.25", "1.2", "x;y", "\n")},
        // As Copy on Windows in Dutch: decimal commas, tabs, the drains'
        // markers as 1 and 0.
        {{',', '\t', true}, true, digits(csv('\t', "0,25", "1,2", "x;y", "\r\n"))},
        {{',', ';', true}, false, digits(csv(';', "0,25", "1,2", "\"x;y\"", "\n"))},
    };
    // Each case reruns the program to the listing and asks for the same three days with other
    // separators.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("decimal '") + c.sep.decimal + "', list '" + c.sep.list + "'" +
                     (c.sep.digitMarkers ? ", markers as digits" : ""));
        // `why` is set to a marker beforehand to show that a successful daysText leaves it alone.
        std::string text, why = "untouched";
        // "enter enter" stands at the listing's first page, which holds all three records since
        // the file is shorter than 24.
        standAfter(dir, "enter enter",
                   [&](const platform::Standing& s) { text = share::daysText(s, "TORVELIN.VSs", c.sep, c.crlf, why); });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(why, "untouched");
    }
}

// spreadsheet keeps '.' or ',' as the decimal sign and gives '.' for an apostrophe or a zero sign;
// the list separator is a tab in each case.
TEST(ShareDays, ForASpreadsheetTheLocalesDecimalSignCellsBetweenTabsAndMarkersAsDigits) {
    const struct {
        char decimal;
        char wantDecimal;
    } signs[] = {{'.', '.'}, {',', ','}, {'\'', '.'}, {'\0', '.'}};
    for (const auto& c : signs) {
        const share::Separators sep = share::spreadsheet(c.decimal);
        EXPECT_EQ(sep.decimal, c.wantDecimal) << static_cast<int>(c.decimal);
        EXPECT_EQ(sep.list, '\t') << "a paste splits cells at tabs, whatever the locale";
        EXPECT_TRUE(sep.digitMarkers);
    }
    tv::TempDir dir;
    tv::writeObservations(dir.path(), threeDays());
    const std::string blank = "0\t0\t0\t0\t0";  // a drain's flag and markers, blank
    std::string head = CSV_HEAD;
    for (char& ch : head)
        if (ch == ',') ch = '\t';
    const std::string t = "\t";
    // The two cells whose text depends on the decimal sign are passed in; x;y stays unquoted
    // because a tab separates the cells, while a"b is still quoted.
    const auto rows = [&](const std::string& rain1, const std::string& drain0) {
        return head + "\n" + "0\t1941-06-01\tZO\t15\t6\t" + drain0 + "\t5\t1\t1\t0\t0\t\t" + blank + t + t + blank + t +
               t + blank + std::string(10, '\t') + "x;y\t\"a\"\"b\"\n" + "1\t1941-06-02\tMA\t" + rain1 +
               "\t0\t\t9\t0\t0\t0\t1\t\t" + blank + t + t + blank + t + t + blank + std::string(8, '\t') +
               "512\t\t\t\n" + "2\t1941-06-03\tDI\t\t0\t\t" + blank + t + t + blank + t + t + blank + t + t + blank +
               std::string(11, '\t') + "\n";
    };
    const struct {
        char decimal;
        std::string text;
    } cases[] = {{',', rows("1,2", "0,25")}, {'.', rows("1.2", "0.25")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("decimal '") + c.decimal + "'");
        std::string text, why;
        standAfter(dir, "enter enter", [&](const platform::Standing& s) {
            text = share::daysText(s, "TORVELIN.VSs", share::spreadsheet(c.decimal), false, why);
        });
        EXPECT_EQ(text, c.text);
    }
}

TEST(ShareDays, OnlyTheRecordsOnTheScreenThroughASink) {
    tv::TempDir dir;
    // With 30 records the last listing page starts at 30 - 24 = 6 and ends at record 29.
    tv::writeObservations(dir.path(), tv::days(30));
    // The listing held at its last page: records 6 to 29.
    std::vector<std::string> pieces;
    bool ok = false;
    standAfter(dir, "enter enter right*2 enter", [&](const platform::Standing& s) {
        pieces.clear();
        std::string why;
        // The sink gets the header and then each row as its own piece; returning true lets
        // writeDays go on, the comma operator dropping the string emplace_back returns.
        ok = share::writeDays(
            s, "TORVELIN.VSs", {}, false, [&](std::string_view t) { return pieces.emplace_back(t), true; }, why);
    });
    ASSERT_TRUE(ok);
    // 25 pieces: the header and the 24 rows of the page, not all 30 records.
    ASSERT_EQ(pieces.size(), 25u) << "the header and one piece a row";
    EXPECT_EQ(pieces[0], CSV_HEAD + "\n");
    // Record 6 is the seventh day, 1941-06-07, and has no rain, hence the empty rain cell.
    EXPECT_EQ(pieces[1].substr(0, 17), "6,1941-06-07,ZA,,");
    EXPECT_EQ(pieces[24].substr(0, 18), "29,1941-06-30,MA,,");
    // No days on the menu: nothing at all.
    std::string text = "untouched", why;
    standAfter(dir, "enter",
               [&](const platform::Standing& s) { text = share::daysText(s, "TORVELIN.VSs", {}, false, why); });
    // On the menu there are no days, so daysText gives an empty text and puts the reason in `why`.
    EXPECT_EQ(text, "");
    EXPECT_EQ(why, "no days on this screen: choose the listing or a chart");
}

// ---- the table -------------------------------------------------------------------------

TEST(ShareTable, TheListingsColumnsAsTheRecordHoldsThem) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), threeDays());
    share::Table t;
    std::string why;
    // "right" picks English first, so the caption and headings below are the English ones.
    standAfter(dir, "right enter enter",
               [&](const platform::Standing& s) { EXPECT_TRUE(share::table(s, "TORVELIN.VSs", t, why)) << why; });
    // The caption's days are those of the three records, the file being shorter than a page.
    EXPECT_EQ(t.caption, "Listing of the observations, lysimeter columns: Days 1941-06-01 to 1941-06-03");
    EXPECT_EQ(t.head, (std::vector<std::string>{
                          "CMET",     "jjjjmmdd",      "day",      "Rzel [0.1 mm]", "Rzel flag", "NN1 [0.01 mm]",
                          "NN1 flag", "NN2 [0.01 mm]", "NN2 flag", "NN3 [0.01 mm]", "NN3 flag",  "NN4 [0.01 mm]",
                          "NN4 flag", "Pb1 [reading]", "Pb1 flag", "Pb2 [reading]", "Pb2 flag",  "Pb3 [reading]",
                          "Pb3 flag", "Pb4 [reading]", "Pb4 flag"}));
    ASSERT_EQ(t.rows.size(), 3u);
    // Sixteen blanks are enough to pad any row given here to the listing's 21 columns.
    const std::vector<std::string> blank(16, "");
    auto then = [&](std::vector<std::string> a) {
        // Pads with 21 minus the given cells, so seven given cells get fourteen blanks.
        a.insert(a.end(), blank.begin(), blank.begin() + static_cast<long>(21 - a.size()));
        return a;
    };
    EXPECT_EQ(t.rows[0].record, 0);
    // Unlike the csv, the table keeps the record's units, rain 150 tenths and drain 25 hundredths,
    // without the leading blanks.
    EXPECT_EQ(t.rows[0].cells, then({"ZELV", "19410601", "ZO", "150", "6", "25", "5"}));
    // A blank rain flag field stays blank here, where the csv writes 0; the flagged drain keeps
    // its 1234 and flag 9.
    EXPECT_EQ(t.rows[1].cells, then({"ZELV", "19410602", "MA", "12", "", "1234", "9"}));
    EXPECT_EQ(t.rows[2].record, 2);
    // Rows of the listing's own table are not marked as the listing bracket; chart tables carry
    // that mark.
    EXPECT_FALSE(t.rows[2].bracket);

    // "right enter" on the listing switches to its second column view.
    standAfter(dir, "right enter enter right enter",
               [&](const platform::Standing& s) { EXPECT_TRUE(share::table(s, "TORVELIN.VSs", t, why)) << why; });
    EXPECT_EQ(t.caption, "Listing of the observations, piezometer and well columns: Days 1941-06-01 to 1941-06-03");
    EXPECT_EQ(t.head, (std::vector<std::string>{"CMET", "jjjjmmdd", "day", "PbA [cm NAP]", "PbA flag", "PbB [cm NAP]",
                                                "PbB flag", "PbC [cm NAP]", "PbC flag", "W116 [cm NAP]", "W116 flag",
                                                "W194 [cm NAP]", "W194 flag", "Q 87-91", "Q 92-96"}));
    // The Q cells are given as the record holds them, the quote of a"b not doubled.
    EXPECT_EQ(t.rows[0].cells, (std::vector<std::string>{"ZELV", "19410601", "ZO", "", "", "", "", "", "", "", "", "",
                                                         "", "x;y", "a\"b"}));
    // The well's 512 and its flag 9 both appear; the other columns of that record are blank.
    EXPECT_EQ(t.rows[1].cells,
              (std::vector<std::string>{"ZELV", "19410602", "MA", "", "", "", "", "", "", "512", "9", "", "", "", ""}));
}

// 100 days; on the first: rain 15 mm flagged 6, tank 1 3 mm, tank 2 1.2 mm
// pumped empty, tank 3 0.6 mm without observation (flag 9: the chart draws
// it, csv leaves it out), tank 4 blank and supplemented, piezometers A and B
// read; on the second tanks 1 and 2 only.
std::vector<tv::Record> chartDays() {
    std::vector<tv::Record> r = tv::days(100);
    // Drains are at 22, 27 and 32 with their flags four columns on, and 41 is tank 4's flag; 62
    // and 67 are piezometers A and B, 66 A's flag.
    r[0].at(17, " 150").at(21, "6").at(22, " 300").at(27, " 120").at(31, "1").at(32, "  60").at(36, "9").at(41, "8");
    r[0].at(62, " 250").at(66, "9").at(67, " 260");
    // Only tanks 1 and 2 on record 1, 0.12 and 0.06 mm.
    r[1].at(22, "  12").at(27, "   6");
    return r;
}

TEST(ShareTable, AChartsDaysAsTheCsvGivesThemAndTheCombinedDrainAsTheChartFormsIt) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), chartDays());
    const struct {
        std::string keys;
        std::string caption;
        std::vector<std::string> head;
        std::vector<std::string> first, second;
    } cases[] = {
        {"enter down*3 enter",
         "Piezometers A, B and C outside the tanks: Days 1941-06-01 to 1941-07-23 (the listing bracket: 1941-06-01 to "
         "1941-06-24)",
         {"date", "rain [mm]", "rain flag", "drain (3\u00b7NN1+NN2+NN3+NN4)/6 [mm]", "PbA [cm NAP]", "PbB [cm NAP]",
          "PbC [cm NAP]"},
         // (2 x 300 + 300 + 120 + 60 + 0) / 6 = 180 hundredths; (2 x 12 + 12 + 6) / 6 = 7.
         {"1941-06-01", "15", "6", "1.80", "250", "260", ""},
         {"1941-06-02", "", "0", "0.07", "", "", ""}},
        {"enter down enter",
         "Lysimeter operation chart, lysimeters 1 and 4: Days 1941-06-01 to 1941-07-26 (the listing bracket: "
         "1941-06-01 to 1941-06-24)",
         {"date", "rain [mm]", "rain flag", "NN1 drain [mm]", "NN1 markers", "NN4 drain [mm]", "NN4 markers"},
         {"1941-06-01", "15", "6", "3", "", "", "supplemented"},
         {"1941-06-02", "", "0", "0.12", "", "", ""}},
        {"enter down enter right enter",
         "Lysimeter operation chart, lysimeters 2 and 3: Days 1941-06-01 to 1941-07-26 (the listing bracket: "
         "1941-06-01 to 1941-06-24)",
         {"date", "rain [mm]", "rain flag", "NN2 drain [mm]", "NN2 markers", "NN3 drain [mm]", "NN3 markers"},
         {"1941-06-01", "15", "6", "1.2", "pumped empty", "", "no observation"},
         {"1941-06-02", "", "0", "0.06", "", "", ""}},
        {"enter down*2 enter",
         "Water balance of the lysimeters, lysimeters 1 and 4: Days 1941-06-01 to 1941-07-23 (the listing bracket: "
         "1941-06-01 to 1941-06-24)",
         {"date", "rain [mm]", "rain flag", "NN1 drain [mm]", "Pb1 [reading]", "NN4 drain [mm]", "Pb4 [reading]"},
         {"1941-06-01", "15", "6", "3", "", "", ""},
         {"1941-06-02", "", "0", "0.12", "", "", ""}},
    };
    // Each chart starts at record 0, so its 40 days before are cut away and row i is record i.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        share::Table t;
        std::string why;
        standAfter(dir, c.keys,
                   [&](const platform::Standing& s) { EXPECT_TRUE(share::table(s, "TORVELIN.VSs", t, why)) << why; });
        // The operation chart runs to 1941-07-26, 56 days; the other charts to 1941-07-23, 53
        // days.
        EXPECT_EQ(t.caption, c.caption);
        EXPECT_EQ(t.head, c.head);
        // 53 rows is the shortest span here: 93 days starting 40 before record 0, cut at the
        // file's start.
        ASSERT_GE(t.rows.size(), 53u);
        EXPECT_EQ(t.rows[0].cells, c.first);
        EXPECT_EQ(t.rows[1].cells, c.second);
        // The listing bracket: the 24 days from the current record.
        for (size_t i = 0; i < t.rows.size(); ++i) {
            EXPECT_EQ(t.rows[i].record, static_cast<int32_t>(i));
            EXPECT_EQ(t.rows[i].bracket, i < 24) << "row " << i;
        }
    }
}

// ---- the frame in words ------------------------------------------------------------------------

TEST(ShareDescribe, TheScreenViewDaysAndHighlightInTheProgramsLanguage) {
    // The language highlighted or chosen on the first screen decides both the words and d.lang;
    // the cases run in Dutch, English and German.
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::days(100));
    // The German operation chart at record 23 holds records 0 to 78, 1941-06-01 to 1941-08-18, and
    // its listing page starts at record 23, 1941-06-24.
    const struct {
        std::string keys;
        std::string text, lang;
    } cases[] = {
        {"", "Taalkeuze. Gemarkeerd: Nederlands.", "nl"},
        {"right", "Language choice. Highlighted: English.", "en"},
        {"left enter", "Hauptmen\u00fc. Markiert: Liste der Beobachtungen.", "de"},
        {"enter down*5", "Hoofdmenu. Gemarkeerd: Stoppen.", "nl"},
        {"enter enter",
         "Lijst van de waarnemingen. lysimeterkolommen. Dagen 1941-06-01 tot en met 1941-06-24. Gemarkeerd: STOP.",
         "nl"},
        {"right enter enter right",
         "Listing of the observations. lysimeter columns. Days 1941-06-01 to 1941-06-24. Highlighted: piezometer and "
         "well columns.",
         "en"},
        {"right enter enter right enter",
         "Listing of the observations. piezometer and well columns. Days 1941-06-01 to 1941-06-24. Highlighted: "
         "piezometer and well columns.",
         "en"},
        {"left enter down enter right*2 enter",
         "Betriebsgrafik der Lysimeter. Lysimeter 1 und 4. Tage 1941-06-01 bis 1941-08-18, Listenseite ab 1941-06-24. "
         "Markiert: 23 Tage vor.",
         "de"},
        {"enter down*3 enter left",
         "Peilbuizen A, B en C buiten de bakken. Dagen 1941-06-01 tot en met 1941-07-23, lijstpagina vanaf 1941-06-01. "
         "Gemarkeerd: (5).",
         "nl"},
        {"right enter down*4 enter left*5",
         "Dune wells W116 and W194. Days 1941-06-01 to 1941-07-23, listing page from 1941-06-01. Highlighted: back 4 "
         "years.",
         "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        share::Description d;
        standAfter(dir, c.keys, [&](const platform::Standing& s) { d = share::describe(s, "TORVELIN.VSs"); });
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.lang, c.lang);
        // d.screen is the text before its first full stop, the screen's name.
        EXPECT_EQ(d.screen, c.text.substr(0, c.text.find('.')));
    }
}

// ---- a damaged file ---------------------------------------------------------------------------------

std::string records(int n) {
    // Each record text is 96 bytes, as the damage cases below cut them.
    std::string bytes;
    for (const tv::Record& r : tv::days(n)) bytes += r.text;
    return bytes;
}

TEST(ShareDamage, NamedInTheUsersWordsWithWhatToRun) {
    tv::TempDir dir;
    const std::string clean = records(30);
    std::string lines;
    // With CRLF after each record the file is 30 x 98 = 2,940 bytes, the count the warning gives.
    for (int i = 0; i < 30; ++i) lines += clean.substr(static_cast<size_t>(i) * 96, 96) + "\r\n";
    std::string dates = clean;
    // Offset 5 in a record is its date, position 6; record 10 gets the date of two days on, record
    // 20 a month 13.
    dates.replace(10 * 96 + 5, 8, "19410613");
    dates.replace(20 * 96 + 5, 8, "19411350");
    const struct {
        const char* what;
        std::string name, bytes;
        std::string text, command;
        bool repairable;
        std::string copy;
    } cases[] = {
        {"line-ended", "lines.VSs", lines,
         "LINES: the file looks line-ended: 30 line ends (CRLF) in 2,940 bytes, and 30 of 30 lines hold 96 characters; "
         "records are 96 bytes with no line ends, so every record after the first drifts. The viewer shows the file "
         "as it is, so its days are shown wrongly. To repair it, run torvelin-data repair LINES -o COPY: it writes a "
         "repaired copy and leaves LINES as it is.",
         "torvelin-data repair LINES -o COPY", true, "lines-repaired.VSs"},
        {"line-ended, a name with a blank", "my lines", lines,
         "LINES: the file looks line-ended: 30 line ends (CRLF) in 2,940 bytes, and 30 of 30 lines hold 96 characters; "
         "records are 96 bytes with no line ends, so every record after the first drifts. The viewer shows the file "
         "as it is, so its days are shown wrongly. To repair it, run torvelin-data repair \"LINES\" -o \"COPY\": it "
         "writes a repaired copy and leaves LINES as it is.",
         "torvelin-data repair \"LINES\" -o \"COPY\"", true, "my lines-repaired"},
        {"shifted", "shifted.VSs", "abc" + clean.substr(0, clean.size() - 3),
         "LINES: the records look shifted: 30 of 30 records hold a date at position 9 instead of 6, as if 3 bytes "
         "were added before the first record; every field of every record is read from the wrong place. The viewer "
         "shows the file as it is, so its days are shown wrongly. To mend it, remove the first 3 byte(s) of the file; "
         "torvelin-data check LINES tells more.",
         "torvelin-data check LINES", false, ""},
        {"cut short", "cut.VSs", clean + "ZELV 19",
         "LINES: its last 7 bytes are not a whole 96-byte record, and the viewer leaves them out. torvelin-data check "
         "LINES lists what is wrong.",
         "torvelin-data check LINES", false, ""},
        // One date out of place puts the next one out of place too, as check
        // tells them; a date that is no day.
        {"dates out of place, cut short", "dates.VSs", dates + "Z",
         "LINES: its last 1 byte is not a whole 96-byte record, and the viewer leaves it out; 3 of its 30 records "
         "hold no date or one out of place (the first, record 10, holds 1941-06-13 where 1941-06-11 follows the "
         "record before it), so the charts' calendar marks follow the records, not the days. torvelin-data check "
         "LINES lists what is wrong.",
         "torvelin-data check LINES", false, ""},
    };
    // The expected texts use LINES and COPY for the file's path and its repaired copy's path,
    // which depend on the temporary folder.
    auto named = [](std::string text, const std::string& name, const std::string& copy) {
        for (const auto& [mark, by] : {std::pair<std::string, std::string>{"LINES", name}, {"COPY", copy}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), by);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / c.name).string();
        tv::spit(path, c.bytes);
        // Only repairable files name a copy: the file's name with "-repaired" before its
        // extension, or at its end when it has none.
        const std::string copy = c.copy.empty() ? "" : (dir / c.copy).string();
        share::Warning w;
        // The second argument is the name the text shows; passing the path makes LINES stand for
        // it.
        ASSERT_TRUE(share::damage(path, path, w));
        // The name with a blank shows that the command then quotes both paths.
        EXPECT_EQ(w.text, named(c.text, path, copy));
        EXPECT_EQ(w.command, named(c.command, path, copy));
        EXPECT_EQ(w.repairable, c.repairable);
        EXPECT_EQ(w.copy, copy);
    }
    // Nothing to say of a whole file, nor of one the program refuses with
    // its own words (no whole record, not there).
    for (const auto& [name, bytes] :
         {std::pair<std::string, std::string>{"clean.VSs", clean}, {"half.VSs", clean.substr(0, 50)}}) {
        SCOPED_TRACE(name);
        tv::spit(dir / name, bytes);
        share::Warning w;
        w.text = "untouched";
        // damage returns false and also empties a text left from before.
        EXPECT_FALSE(share::damage((dir / name).string(), name, w));
        EXPECT_EQ(w.text, "");
    }
    share::Warning w;
    // A missing file is not reported as damage either.
    EXPECT_FALSE(share::damage((dir / "missing.VSs").string(), "missing.VSs", w));
}

TEST(ShareDamage, ARepairedCopyHoldsTheRecordsAndLeavesTheFile) {
    tv::TempDir dir;
    const std::string clean = records(30);
    std::string lines;
    // Line ends of LF alone here, where the warning case used CRLF.
    for (int i = 0; i < 30; ++i) lines += clean.substr(static_cast<size_t>(i) * 96, 96) + "\n";
    tv::spit(dir / "lines.VSs", lines);
    std::string why;
    // The copy goes to a new path, and the original must stay byte for byte.
    ASSERT_TRUE(share::repairCopy((dir / "lines.VSs").string(), (dir / "fixed.VSs").string(), why)) << why;
    EXPECT_EQ(tv::slurp(dir / "fixed.VSs"), clean);
    EXPECT_EQ(tv::slurp(dir / "lines.VSs"), lines);
    // A file without line ends is not "repaired": nothing is written.
    EXPECT_FALSE(share::repairCopy((dir / "fixed.VSs").string(), (dir / "again.VSs").string(), why));
    EXPECT_EQ(why, (dir / "fixed.VSs").string() + " has no line ends to repair");
    EXPECT_FALSE(fs::exists(dir / "again.VSs"));
}

// The language screen's story as text: its paragraphs, each line joined to
// the one before, a word broken at a line's end made whole, the German
// letters of code page 437 as UTF-8.
TEST(ShareStory, TheLanguageScreensAccountInEachLanguage) {
    const struct {
        int language;
        const char* first;   // the first paragraph's start
        const char* joined;  // where two lines meet
        const char* last;    // the last paragraph
    } cases[] = {
        {1, "De lysimeterwaarnemingen bergen nogal wat cmplicaties. De waarnemer, de heer J. Velthuis,",
         "dan werd de toevoerkraan gesloten, de put",
         "Niets belette het pompen met open kraan, en dat is niet zonder schade gebleven."},
        {2, "The lysimeterobservations are hiding some complications. The observer, Mr J. Velthuis,",
         "Everything that follows was written down from what he told me.", nullptr},
        {3, "Die Lysimeterbeobachtungen sind nicht ohne Probleme. Der Beobachter, Herr J. Velthuis,",
         "Der Me\u00dfschacht konnte 13 Tonnen Dr\u00e4nwasser aufnehmen. Die Menge im Schacht wurde t\u00e4glich",
         "Nichts stand dem Pumpen bei offenem Hahn im Wege, und das ist nicht ohne Schaden geblieben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Each language's story comes back as three paragraphs.
        const std::vector<std::string> p = share::story(c.language);
        ASSERT_EQ(p.size(), 3u);
        // rfind from 0 matches only at the start, so this checks that p[0] begins with `first`.
        EXPECT_EQ(p[0].rfind(c.first, 0), 0u) << p[0];
        // The paragraphs are joined with blanks so that a `joined` text may run across two.
        const std::string all = p[0] + " " + p[1] + " " + p[2];
        EXPECT_NE(all.find(c.joined), std::string::npos) << all;
        // English has no last paragraph given: only its start and a joined line are checked.
        if (c.last) {
            EXPECT_EQ(p[2], c.last);
        }
        for (const std::string& q : p) {
            // A double blank or "- " would be a line joined badly or a broken word left unmended.
            EXPECT_EQ(q.find("  "), std::string::npos) << q;
            EXPECT_EQ(q.find("- "), std::string::npos) << q;
        }
    }
    // A ü in the middle German paragraph, one of the code page 437 letters turned into UTF-8.
    EXPECT_NE(share::story(3)[1].find("ung\u00fcnstigen Moment (am Sonntag)"), std::string::npos);
    // Language 0 gives the same story as language 2, the English one.
    EXPECT_EQ(share::story(0), share::story(2));
}

}  // namespace
