// torvelin-data: dammed runs spread over their days, and the water balance of
// summary, run as the built program on small files the tests write.
#include <algorithm>
#include <sstream>

#include "UNTLYSI0.h"
#include "support.h"

namespace {

using UNTLYSI0::POSNN;

std::string tool(const std::string& args) { return std::string(TORVELIN_DATA) + " " + args; }

std::vector<std::string> split(const std::string& line, char sep = ',') {
    std::vector<std::string> v(1);
    for (char c : line) {
        if (c == sep) v.emplace_back();
        else v.back() += c;
    }
    return v;
}

// A decimal text in mm as whole hundredths ("3.34" is 334).
long hundredths(const std::string& s) {
    if (s.empty()) return 0;
    const size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    frac.resize(2, '0');
    const bool minus = !whole.empty() && whole[0] == '-';
    const long v = std::stol(minus ? whole.substr(1) : whole) * 100 + std::stol(frac);
    return minus ? -v : v;
}

struct Day {
    int n;               // day of the series (0 is 1 June 1941)
    long value;          // the field, hundredths of a mm; -1 blank
    char flag;           // ' ' blank
    std::string spread;  // the spread cell expected
};

}  // namespace

// Runs of 1, 2, 3 and 5 days are spread in the record's last digit, the rest
// one unit each to the first days; a run at the file's start or end, or cut
// by a day missing from the file or a day without a drain value, is left as
// recorded and counted on stderr. The sums over every run are the recorded
// sums to the last digit.
TEST(DataSpread, RunsOfOneTankSpreadOrLeftAsRecorded) {
    const std::vector<Day> days =
        {
            {0, 700, '4', "7"},                                                  // at the file's start: cut
            {1, 100, ' ', "1"},     {2, 500, '4', "5"},                          // a run of one day
            {3, 100, ' ', "1"},     {4, 0, '4', "1.51"},  {5, 301, '4', "1.5"},  // two days
            {6, 100, ' ', "1"},     {7, 0, '4', "3.34"},  {8, 0, '5', "3.33"},
            {9, 1000, '4', "3.33"},  // three: closed, pumped, the water
            {10, 100, '1', "1"},    {11, 0, '4', "0.02"}, {12, 0, '5', "0.02"},
            {13, 0, '4', "0.01"},   {14, 0, '7', "0.01"}, {15, 7, '6', "0.01"},  // five days, 7 hundredths
            {16, 100, ' ', "1"},    {17, 0, '4', "0"},  // the day after is missing from the file
            {19, 900, '4', "9"},                        // and the run after the gap
            {20, 100, ' ', "1"},    {21, 0, '4', "0"},    {22, -1, '9', ""},
            {23, 600, '4', "6"},                                              // crossed by a day without a value
            {24, 100, ' ', "1"},    {25, 0, '4', "0"},    {26, 0, '5', "0"},  // the file ends before the water
        };
    tv::TempDir dir;
    std::vector<tv::Record> recs;
    for (const Day& d : days) {
        tv::Record r = tv::dryDays(1, d.n)[0];
        if (d.value < 0) r.at(POSNN(1), "    ");
        else r.num(POSNN(1), 4, d.value);
        r.at(POSNN(1) + 4, std::string(1, d.flag));
        recs.push_back(r);
    }
    tv::writeObservations(dir.path(), recs);
    const std::string file = (dir / "TORVELIN.VSs").string();
    const tv::Command r = tv::shell(tool("csv --dammed spread " + file));
    EXPECT_EQ(r.status, 1) << "a day is missing from the file";
    EXPECT_NE(r.err.find("torvelin-data csv: 6 of 10 dammed run(s) left as recorded, not spread: 2 cut by the file's "
                         "start or end, 4 by a missing day or a day without a drain value (by tank: NN1 6 NN2 0 NN3 0 "
                         "NN4 0)\n"),
              std::string::npos)
        << r.err;
    const auto spread = tv::csvColumn(r.out, "NN1 drain spread [mm]");
    const auto recorded = tv::csvColumn(r.out, "NN1 drain [mm]");
    ASSERT_EQ(spread.size(), days.size()) << r.out;
    for (size_t i = 0; i < days.size(); ++i) EXPECT_EQ(spread[i], days[i].spread) << "day " << days[i].n;
    // The whole runs' sums, in hundredths.
    for (const auto& [from, to] : {std::pair{2, 2}, {4, 5}, {7, 9}, {11, 15}}) {
        long a = 0, b = 0;
        for (int i = from; i <= to; ++i)
            a += hundredths(recorded[static_cast<size_t>(i)]), b += hundredths(spread[static_cast<size_t>(i)]);
        EXPECT_EQ(a, b) << "the run from row " << from;
    }
    // The other tanks are as recorded; without --dammed spread nothing changes.
    EXPECT_EQ(tv::csvColumn(r.out, "NN2 drain spread [mm]"), tv::csvColumn(r.out, "NN2 drain [mm]"));
    const tv::Command plain = tv::shell(tool("csv " + file));
    EXPECT_EQ(plain.out.find("spread"), std::string::npos);
    EXPECT_EQ(plain.err.find("dammed run"), std::string::npos);
}

// Four tanks with runs of their own at once, overlapping; the long format
// gives the same values as series NNk_spread.
TEST(DataSpread, FourTanksAtOnce) {
    // value (hundredths) and flag per day and tank
    const std::vector<std::vector<std::pair<long, char>>> tanks = {
        {{50, ' '}, {0, '4'}, {0, '5'}, {999, '4'}, {50, ' '}, {50, ' '}, {50, ' '}},
        {{50, ' '}, {50, ' '}, {0, '4'}, {5, '4'}, {50, ' '}, {50, ' '}, {50, ' '}},
        {{50, ' '}, {50, ' '}, {50, ' '}, {4, '4'}, {50, ' '}, {50, ' '}, {50, ' '}},
        {{50, ' '}, {0, '4'}, {0, '4'}, {0, '4'}, {0, '5'}, {12, '4'}, {50, ' '}},
    };
    const std::vector<std::vector<std::string>> want = {
        {"0.5", "3.33", "3.33", "3.33", "0.5", "0.5", "0.5"},
        {"0.5", "0.5", "0.03", "0.02", "0.5", "0.5", "0.5"},
        {"0.5", "0.5", "0.5", "0.04", "0.5", "0.5", "0.5"},
        {"0.5", "0.03", "0.03", "0.02", "0.02", "0.02", "0.5"},
    };
    tv::TempDir dir;
    auto recs = tv::dryDays(7, 40);
    for (size_t k = 0; k < 4; ++k)
        for (size_t i = 0; i < recs.size(); ++i)
            recs[i]
                .num(POSNN(static_cast<int>(k) + 1), 4, tanks[k][i].first)
                .at(POSNN(static_cast<int>(k) + 1) + 4, std::string(1, tanks[k][i].second));
    tv::writeObservations(dir.path(), recs);
    const std::string file = (dir / "TORVELIN.VSs").string();
    const tv::Command r = tv::shell(tool("csv --dammed spread " + file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(tv::csvColumn(r.out, "NN" + std::to_string(k + 1) + " drain spread [mm]"), want[k])
            << "tank " << k + 1;
    const tv::Command lg = tv::shell(tool("csv --format long --dammed spread " + file));
    ASSERT_EQ(lg.status, 0) << lg.err;
    std::vector<std::string> nn4;
    std::istringstream lines(lg.out);
    for (std::string line; std::getline(lines, line);) {
        const auto c = split(line);
        if (c.size() == 6 && c[2] == "NN4_spread") nn4.push_back(c[3]);
    }
    EXPECT_EQ(nn4, want[3]);
}

namespace {

// 30 December 1943 to 2 March 1944, without 10 and 11 January: rain 1 mm and
// every drain 0.5 mm a day. Tank 1: a dammed run of three days in January
// (0, 0, 1.5 mm: 0.5 a day spread), pumped on its second day and on 10
// February, no observation on 29 February. Tank 3: a run across the turn of
// the year (0 on 31 December, 1 mm on 1 January: 0.5 a day spread).
std::string balanceFile(const tv::TempDir& dir) {
    std::vector<tv::Record> recs;
    for (int n = 942; n <= 1005; ++n) {
        if (n == 953 || n == 954) continue;
        tv::Record r = tv::dryDays(1, n)[0];
        r.num(17, 4, 10);
        for (int k = 1; k <= 4; ++k) r.num(POSNN(k), 4, 50);
        if (n == 945) r.num(22, 4, 0).at(26, "4");
        if (n == 946) r.num(22, 4, 0).at(26, "5");
        if (n == 947) r.num(22, 4, 150).at(26, "4");
        if (n == 984) r.at(26, "1");
        if (n == 1003) r.at(22, "    9");
        if (n == 943) r.num(32, 4, 0).at(36, "4");
        if (n == 944) r.num(32, 4, 100).at(36, "4");
        recs.push_back(r);
    }
    tv::writeObservations(dir.path(), recs);
    return (dir / "TORVELIN.VSs").string();
}

}  // namespace

// The balance per period and tank against sums written out: a partial year,
// a leap year with days missing from the file and a day without a drain, a
// leap month, a dammed run across the turn of the year counted where it
// begins and spread into both years, hydrological years across the turn of
// the calendar year.
TEST(DataSummary, WaterBalanceByPeriodAndTank) {
    tv::TempDir dir;
    const std::string file = balanceFile(dir);
    struct Case {
        const char* what;
        std::string options;
        std::string row;  // the row as the CSV holds it
    };
    const std::string days =
        "year,from,to,tank,days,present,missing,complete,partial,rain [mm],drain [mm],"
        "rain - drain [mm],dammed runs,pumped days";
    const std::vector<Case> cases = {
        {"a partial year", "", "1943,1943-01-01,1943-12-31,NN1,365,2,363,false,true,2.00,1.00,1.00,0,0"},
        {"a run across the turn of the year", "",
         "1943,1943-01-01,1943-12-31,NN3,365,2,363,false,true,2.00,1.00,1.00,1,0"},
        {"a leap year: two days missing, one without a drain", "",
         "1944,1944-01-01,1944-12-31,NN1,366,59,307,false,true,59.00,29.50,29.50,1,2"},
        {"the run's second year", "", "1944,1944-01-01,1944-12-31,NN3,366,60,306,false,true,60.00,30.00,30.00,0,0"},
        {"January with a gap", "--by month",
         "1944,1,1944-01-01,1944-01-31,NN1,31,29,2,false,false,29.00,14.50,14.50,1,1"},
        {"February of a leap year", "--by month",
         "1944,2,1944-02-01,1944-02-29,NN1,29,28,1,false,false,28.00,14.00,14.00,0,1"},
        {"a whole month", "--by month", "1944,2,1944-02-01,1944-02-29,NN2,29,29,0,true,false,29.00,14.50,14.50,0,0"},
        {"a partial month", "--by month", "1944,3,1944-03-01,1944-03-31,NN2,31,2,29,false,true,2.00,1.00,1.00,0,0"},
        {"the hydrological year across the turn", "--year hydrological",
         "1943/44,1943-04-01,1944-03-31,NN1,366,61,305,false,true,61.00,30.50,30.50,1,2"},
        {"the hydrological year, tank 3", "--year hydrological",
         "1943/44,1943-04-01,1944-03-31,NN3,366,62,304,false,true,62.00,31.00,31.00,1,0"},
        {"a year from November", "--year hydrological --year-start 11",
         "1943/44,1943-11-01,1944-10-31,NN2,366,62,304,false,true,62.00,31.00,31.00,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tv::Command r = tv::shell(tool("summary --format csv " + c.options + " " + file));
        EXPECT_EQ(r.status, 1) << "days missing from the file are a fault: " << r.err;
        EXPECT_NE(r.err.find("2 day(s) missing from the file in 1 gap(s): 1944-01-10..1944-01-11"), std::string::npos)
            << r.err;
        const std::string header = c.options.find("month") != std::string::npos
                                       ? "year,month,from,to,tank,days,present,missing,complete,partial,rain [mm],"
                                         "drain [mm],rain - drain [mm],dammed runs,pumped days"
                                       : days;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), header);
        EXPECT_NE(r.out.find("\n" + c.row + "\n"), std::string::npos) << r.out;
    }
    // The same rows in JSON and in text.
    const tv::Command json = tv::shell(tool("summary --format json " + file));
    EXPECT_NE(json.out.find("{\"year\": \"1944\", \"from\": \"1944-01-01\", \"to\": \"1944-12-31\", \"tank\": \"NN1\", "
                            "\"days\": 366, \"present\": 59, \"missing\": 307, \"complete\": false, \"partial\": true, "
                            "\"rain\": 59.00, \"drain\": 29.50, \"rain_minus_drain\": 29.50, \"dammed_runs\": 1, "
                            "\"pumped_days\": 2}"),
              std::string::npos)
        << json.out;
    const tv::Command text = tv::shell(tool("summary " + file));
    EXPECT_NE(text.out.find("\n1944 NN1    366      59     307 partial      59.0     29.5       29.5      1      2\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("  1943: partial, the file covers 1943-12-30 to 1943-12-31 only (2 of 365 days)\n"),
              std::string::npos)
        << text.out;
}

// Dates out of place (a 99991231 amid the days, a year 0000) are faults as
// csv and netcdf count them: the record counts on the day of its place, one
// stderr line says how many, status 1, and no row for year 9999 or 0.
// A file of year 0000 itself keeps its table aligned.
TEST(DataSummary, DatesOutOfPlaceCountedAndTheTableAligned) {
    for (const std::string bad : {"99991231", "00000101"}) {
        SCOPED_TRACE(bad);
        tv::TempDir dir;
        auto recs = tv::dryDays(150);
        recs[100].at(6, bad);
        tv::writeObservations(dir.path(), recs);
        const std::string file = (dir / "TORVELIN.VSs").string();
        const tv::Command r = tv::shell(tool("summary --format csv " + file));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "torvelin-data summary: 1 fault(s) in the file: 1 date(s) not a day or not in their place (counted "
                  "on the day of their place), 0 field(s) not numbers and 0 flag(s) neither a digit nor blank (left "
                  "out of the sums) (torvelin-data check lists them)\n");
        EXPECT_EQ(tv::csvColumn(r.out, "year"), std::vector<std::string>(4, "1941"));
        EXPECT_EQ(tv::csvColumn(r.out, "present"), std::vector<std::string>(4, "150"));
        const tv::Command text = tv::shell(tool("summary " + file));
        EXPECT_EQ(text.status, 1);
        EXPECT_EQ(text.out.find("9999"), std::string::npos);
        EXPECT_EQ(text.out.find("\n0 "), std::string::npos);
    }
    tv::TempDir dir;
    auto recs = tv::dryDays(40);
    for (size_t i = 0; i < recs.size(); ++i) {
        char d[64];
        std::snprintf(d, sizeof d, "0000%02zu%02zu", 1 + i / 28, 1 + i % 28);
        recs[i].at(6, d);
    }
    tv::writeObservations(dir.path(), recs);
    const tv::Command r = tv::shell(tool("summary " + (dir / "TORVELIN.VSs").string()));
    ASSERT_EQ(r.status, 1) << "29 to 31 January are missing: " << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line) && line.rfind("dammed:", 0) != 0;) table.push_back(line);
    ASSERT_GE(table.size(), 4u);
    for (size_t i = 3; i < table.size(); ++i) {
        EXPECT_EQ(table[i].size(), table[2].size()) << table[i];
        EXPECT_EQ(table[i].rfind("0000 ", 0), 0u) << table[i];
    }
}

// The text summary's tables after the balance follow --year: the readings
// by series and the two grids by hydrological year (labelled 1941/42, the
// grid's months from April), never by calendar year.
TEST(DataSummary, ReadingsTablesFollowTheYear) {
    tv::TempDir dir;
    auto recs = tv::dryDays(4, 302);  // 30 March to 2 April 1942
    for (auto& r : recs) r.at(77, " 600").at(81, "9");
    recs[3].at(62, " 150").at(66, "9");
    tv::writeObservations(dir.path(), recs);
    const std::string file = (dir / "TORVELIN.VSs").string();
    const tv::Command r = tv::shell(tool("summary --year hydrological " + file));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string readings = r.out.substr(r.out.find("\nReadings"));
    EXPECT_EQ(readings,
              "\nReadings by series per hydrological year (from 1 April); rain and drain: days with a value, the "
              "others: days read\n"
              "year      Rzel   NN1   NN2   NN3   NN4   Pb1   Pb2   Pb3   Pb4   PbA   PbB   PbC  W116  W194\n"
              "1941/42      2     2     2     2     2     0     0     0     0     0     0     0     2     0\n"
              "1942/43      2     2     2     2     2     0     0     0     0     1     0     0     2     0\n"
              "all          4     4     4     4     4     0     0     0     0     1     0     0     4     0\n"
              "\n"
              "Days with a piezometer reading, in a tank or outside per hydrological year (from 1 April); \".\" where "
              "the file has no day of the month\n"
              "year    Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb Mar\n"
              "1941/42   .   .   .   .   .   .   .   .   .   .   .   0\n"
              "1942/43   1   .   .   .   .   .   .   .   .   .   .   .\n"
              "\n"
              "Days with a dune-well reading (W116 or W194) per hydrological year (from 1 April); \".\" where the file "
              "has no day of the month\n"
              "year    Apr May Jun Jul Aug Sep Oct Nov Dec Jan Feb Mar\n"
              "1941/42   .   .   .   .   .   .   .   .   .   .   .   2\n"
              "1942/43   2   .   .   .   .   .   .   .   .   .   .   .\n");
    // By calendar year the same days are one year, January to December.
    const tv::Command c = tv::shell(tool("summary " + file));
    EXPECT_NE(c.out.find("\nyear Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec\n1942   .   .   2   2   .   .   .   . "
                         "  .   .   .   .\n"),
              std::string::npos)
        << c.out;
}
