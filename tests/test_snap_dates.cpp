// torvelin-snap addressed by date and screen: the route of command-bar steps,
// and the frames it writes against frames reached by hand-written key scripts.
#include <deque>
#include <fstream>
#include <sstream>

#include "UNTLYSI0.h"
#include "snap/snapdate.h"
#include "support.h"

namespace {

const std::string SNAP = TORVELIN_SNAP;

using tv::slurp;

// The fewest steps from record 0 to every record, by plain breadth-first
// search over the bar's eight steps, held within 0..top as the screens hold it.
std::vector<int> fewestSteps(int top) {
    static const int STEPS[8] = {-1461, -365, -91, -23, 23, 91, 365, 1461};
    std::vector<int> dist(static_cast<size_t>(top) + 1, -1);
    std::deque<int> queue{0};
    dist[0] = 0;
    while (!queue.empty()) {
        const int r = queue.front();
        queue.pop_front();
        for (int s : STEPS) {
            const int t = std::clamp(r + s, 0, top);
            if (dist[static_cast<size_t>(t)] < 0) {
                dist[static_cast<size_t>(t)] = dist[static_cast<size_t>(r)] + 1;
                queue.push_back(t);
            }
        }
    }
    return dist;
}

// Rainfall and dune wells that differ from day to day, so that frames of
// different days differ.
std::vector<tv::Record> varied(int count) {
    auto v = tv::days(count);
    for (int i = 0; i < count; ++i) {
        auto& r = v[static_cast<size_t>(i)];
        r.num(17, 4, (i * 37) % 300).num(22, 4, (i * 53) % 900).num(77, 4, 500 + (i * 11) % 200).at(81, "9");
        if (i % 5 == 0) r.num(62, 4, 100 + i % 200).num(67, 4, 150).num(72, 4, 200).at(66, "9");
    }
    return v;
}

}  // namespace

TEST(SnapRoute, FewestStepsAndTheScreensBoundsAsABruteForceSearchFindsThem) {
    const struct {
        int records;
        std::vector<int> targets;
    } files[] = {
        // The sample's length: 7,495 is the last start, reached through the bound.
        {7519, {0, 1, 22, 23, 46, 68, 91, 365, 1461, 3195, 4000, 5843, 7400, 7494, 7495}},
        // Short files: every step is 23 records or more, so only what the
        // bounds let through is reached (from 30 records, only 0 and 6).
        {30, {0, 1, 5, 6}},
        {24, {0}},
        {200, {1, 2, 23, 100, 175, 176}},
        // Far into a long file the search runs in a window after whole +4 year steps.
        {200024, {40001, 123457, 199999, 200000}},
    };
    for (const auto& f : files) {
        const int top = UNTLYSI0::LAATSTEBEGIN(f.records);
        const std::vector<int> dist = fewestSteps(top);
        for (int t : f.targets) {
            SCOPED_TRACE("record " + std::to_string(t) + " of " + std::to_string(f.records));
            ASSERT_LE(t, top);
            std::vector<int> route;
            const bool found = snapdate::barRoute(t, top, route);
            EXPECT_EQ(found, dist[static_cast<size_t>(t)] >= 0);
            if (!found) continue;
            EXPECT_EQ(static_cast<int>(route.size()), dist[static_cast<size_t>(t)]);
            EXPECT_EQ(snapdate::follow(route, top), t);
        }
    }
    // Records all through the sample's length are reached in the fewest steps.
    const int top = UNTLYSI0::LAATSTEBEGIN(7519);
    const std::vector<int> dist = fewestSteps(top);
    for (int t = 0; t <= top; t += 37) {
        std::vector<int> route;
        ASSERT_TRUE(snapdate::barRoute(t, top, route)) << t;
        ASSERT_EQ(static_cast<int>(route.size()), dist[static_cast<size_t>(t)]) << t;
        ASSERT_EQ(snapdate::follow(route, top), t) << t;
    }
    // The first day of the last full page; the only page of a short file starts at 0.
    for (const auto& [records, last] : {std::pair{7519, 7495}, {25, 1}, {24, 0}, {10, 0}, {1, 0}, {0, 0}})
        EXPECT_EQ(UNTLYSI0::LAATSTEBEGIN(records), last) << records << " records";
}

TEST(SnapRoute, KeysMoveTheHighlightTheShortWayAndEndOnStop) {
    const struct {
        std::vector<int> cells;
        std::string keys;
    } cases[] = {
        {{}, "enter"},
        {{8}, "right*2 enter left*2 enter"},
        {{9, 9, 9, 11, 11}, "right*3 enter*3 right*2 enter*2 left*5 enter"},
        {{1, 11}, "left*5 enter left enter left*5 enter"},  // wraps round the bar's ends
        {{4, 10, 4}, "left*2 enter left*5 enter right*5 enter right*2 enter"},
    };
    for (const auto& c : cases) EXPECT_EQ(snapdate::routeKeys(c.cells), c.keys);
    // The sample's day 1950-03-01 is record 3195: two steps of four years, three of three months.
    std::vector<int> route;
    ASSERT_TRUE(snapdate::barRoute(3195, 7495, route));
    EXPECT_EQ(snapdate::routeKeys(route), "right*3 enter*3 right*2 enter*2 left*5 enter");
}

// Each screen addressed by date gives the very frame of that screen reached by
// a hand-written script that takes another way to the same record.
TEST(SnapByDate, FramesAreThoseOfTheSameScreenReachedByHand) {
    tv::TempDir data, out;
    tv::writeObservations(data.path(), varied(400));
    // Record 46, 1941-07-17: by hand +1yr, -3mnd three times, -23dg twice (365 - 273 - 46).
    const std::string hand = "right*4 enter right*4 enter*3 right enter*2 right*2 enter ";
    const struct {
        const char* screen;
        const char* view;
        const char* language;
        std::string handKeys;
        std::string name;
    } cases[] = {
        {"listing", "1", "nl", tv::toMenu(1) + "enter " + hand + "enter", "listing-1941-07-17.png"},
        {"operation", "1", "en", tv::toMenu(2) + "enter " + hand + "down enter", "operation-1941-07-17.png"},
        {"balance", "2", "de", tv::toMenu(3) + "enter " + hand + "down*2 enter right enter",
         "balance-v2-1941-07-17.png"},
        {"piezometers", "1", "nl", tv::toMenu(1) + "enter " + hand + "down*3 enter", "piezometers-1941-07-17.png"},
        {"wells", "1", "nl", tv::toMenu(1) + "enter " + hand + "down*4 enter", "wells-1941-07-17.png"},
        {"listing", "2", "en", tv::toMenu(2) + "enter " + hand + "enter right enter", "listing-v2-1941-07-17.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tv::Command byDate =
            tv::shell(SNAP + " --data " + data.path().string() + " --out " + out.path().string() + " --screen " +
                      c.screen + " --view " + c.view + " --language " + c.language + " --date 1941-07-17");
        ASSERT_EQ(byDate.status, 0) << byDate.err;
        EXPECT_EQ(byDate.out.rfind(c.name + "\tscreen=" + c.screen + "\trecord=46\tdate=1941-07-17\tkeys=", 0), 0u)
            << byDate.out;
        EXPECT_EQ(std::count(byDate.out.begin(), byDate.out.end(), '\n'), 1) << byDate.out;

        const tv::Command byHand = tv::shell(SNAP + " --data " + data.path().string() + " --out " +
                                             (out / "hand").string() + " --keys '" + c.handKeys + "'");
        ASSERT_EQ(byHand.status, 0) << byHand.err;
        const std::string last = byHand.out.substr(byHand.out.rfind("frame-"), 13);
        const std::string a = slurp(out / c.name), b = slurp(out / "hand" / last);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << c.name << " differs from " << last << " of the hand-written script";

        // The same keys run in this process stand on that record and screen.
        const std::string keys = byDate.out.substr(byDate.out.find("keys=") + 5);
        const tv::Run run = tv::run(data.path(), keys.substr(0, keys.size() - 1));
        const tv::Run ref = tv::run(data.path(), c.handKeys);
        EXPECT_EQ(UNTLYSI0::RECNR, 46);
        EXPECT_TRUE(tv::sameFrame(run.last(), ref.last()));
    }
}

TEST(SnapByDate, RangesFileNamesAndDatesNoScreenCanStartOn) {
    tv::TempDir data, out;
    auto recs = varied(400);
    recs.erase(recs.begin() + 10);  // 1941-06-11 is missing: from there record n holds day n + 1
    auto save = [&](const tv::fs::path& p, size_t n) {
        std::ofstream f(p, std::ios::binary);
        for (size_t i = 0; i < n; ++i) f << recs[i].text;
    };
    save(data / "obs.dat", recs.size());
    const std::string file = (data / "obs.dat").string();
    const std::string base = SNAP + " --data " + file + " --out " + out.path().string();

    // Every 3 months: the record of each date is read from the file, not counted from 1941-06-01.
    const tv::Command range = tv::shell(base + " --screen wells --date 1941-06-01 --to 1942-07-01 --every 3m");
    EXPECT_EQ(range.status, 0) << range.err;
    const char* const lines[] = {"wells-1941-06-01.png\tscreen=wells\trecord=0\tdate=1941-06-01\tkeys=",
                                 "wells-1941-09-01.png\tscreen=wells\trecord=91\tdate=1941-09-01\tkeys=",
                                 "wells-1941-12-01.png\tscreen=wells\trecord=182\tdate=1941-12-01\tkeys=",
                                 "wells-1942-03-01.png\tscreen=wells\trecord=272\tdate=1942-03-01\tkeys=",
                                 "wells-1942-06-01.png\tscreen=wells\trecord=364\tdate=1942-06-01\tkeys="};
    std::istringstream said(range.out);
    for (const char* l : lines) {
        std::string line;
        std::getline(said, line);
        EXPECT_EQ(line.rfind(l, 0), 0u) << line;
        EXPECT_TRUE(tv::fs::exists(out / line.substr(0, line.find('\t')))) << line;
    }
    EXPECT_EQ(std::count(range.out.begin(), range.out.end(), '\n'), 5) << range.out;

    // A date after the last start is said and skipped; the others are written.
    const tv::Command late = tv::shell(base + " --screen listing --date 1942-04-20 --to 1942-06-20 --every 1m");
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(std::count(late.out.begin(), late.out.end(), '\n'), 2) << late.out;
    EXPECT_EQ(
        late.err,
        "torvelin-snap: the screens cannot start on 1942-06-20 (record 383): they start at the latest on the first "
        "day of the last full listing page, record 375 (1942-06-12)\n");
    EXPECT_TRUE(tv::fs::exists(out / "listing-1942-05-20.png"));
    EXPECT_FALSE(tv::fs::exists(out / "listing-1942-06-20.png"));

    save(data / "short.dat", 40);
    const struct {
        std::string args;
        int status;
        std::string err;
    } refused[] = {
        {"--screen listing --date 1941-06-11", 2,
         "torvelin-snap: no record of " + file +
             " holds 1941-06-11; the nearest days that work are 1941-06-10 (record 9) "
             "and 1941-06-12 (record 10)\n"},
        // After the last day held: the nearest day a screen starts on, not the last day held (1942-07-05).
        {"--screen listing --date 1942-08-01", 2,
         "torvelin-snap: no record of " + file +
             " holds 1942-08-01; the nearest day that works is 1942-06-12 (record "
             "375)\n"},
        {"--screen piezometers --date 1950-01-01", 2,
         "torvelin-snap: no record of " + file +
             " holds 1950-01-01; the nearest day that works is 1942-06-12 (record "
             "375)\n"},
        {"--screen wells --date 1941-05-31", 2,
         "torvelin-snap: no record of " + file +
             " holds 1941-05-31; the nearest day that works is 1941-06-01 (record "
             "0)\n"},
        {"--screen listing --date 1942-07-05", 2,
         "torvelin-snap: the screens cannot start on 1942-07-05 (record 398): they start at the latest on the first "
         "day of the last full listing page, record 375 (1942-06-12)\n"},
        {"--data " + (data / "short.dat").string() + " --screen listing --date 1941-06-05", 2,
         "torvelin-snap: the command bar's steps (23 records or more, held within records 0 to 16) never reach "
         "1941-06-05 (record 4) in this short file; the nearest they reach is record 0 (1941-06-01)\n"},
        {"--screen wells --view 2 --date 1941-06-01", 2, "torvelin-snap: --view 2: the wells chart has one view\n"},
        {"--screen chart --date 1941-06-01", 2,
         "torvelin-snap: --screen takes listing, operation, balance, piezometers or wells, not 'chart'\n"},
        {"--screen wells --date 1941-02-30", 2,
         "torvelin-snap: --date takes a real day as YYYY-MM-DD, not '1941-02-30'\n"},
        {"--screen wells --date 1941-06-01 --to 1941-07-01", 2, "torvelin-snap: --to and --every go together\n"},
        {"--screen wells --date 1941-06-01 --to 1941-07-01 --every 2w", 2,
         "torvelin-snap: --every takes a count and a unit: 23d, 3m, 1y\n"},
        {"--screen wells --date 1941-06-01 --keys enter", 2,
         "torvelin-snap: --keys or --screen and --date, not both\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args);
        tv::TempDir empty;
        const std::string args = r.args.rfind("--data", 0) == 0 ? r.args : "--data " + file + " " + r.args;
        const tv::Command c = tv::shell(SNAP + " --out " + empty.path().string() + " " + args);
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(c.err.substr(0, c.err.find('\n') + 1), r.err);
        EXPECT_EQ(c.out, "");
        EXPECT_TRUE(tv::fs::is_empty(empty.path()));
    }
    // The day named is one the screen opens on, as the viewer names it.
    for (const char* screen : {"listing", "wells"}) {
        SCOPED_TRACE(screen);
        tv::TempDir frames;
        const tv::Command c = tv::shell(SNAP + " --data " + file + " --out " + frames.path().string() + " --screen " +
                                        screen + " --date 1942-06-12");
        EXPECT_EQ(c.status, 0) << c.err;
        EXPECT_TRUE(tv::fs::exists(frames / (std::string(screen) + "-1942-06-12.png")));
    }
    // A usage error comes before anything is made: --out stays unmade.
    tv::TempDir none;
    const tv::Command u = tv::shell(SNAP + " --data " + file + " --out " + (none / "new").string() +
                                    " --screen wells --date 1941-06-01 --every 1y");
    EXPECT_EQ(u.status, 2);
    EXPECT_FALSE(tv::fs::exists(none / "new"));
    // Months keep the day of the month; the link folder of a file of another name is gone afterwards.
    const tv::Command months = tv::shell(base + " --screen balance --date 1941-06-05 --to 1941-08-05 --every 1m");
    EXPECT_EQ(months.status, 0) << months.err;
    EXPECT_NE(months.out.find("balance-1941-07-05.png\tscreen=balance\trecord=33\tdate=1941-07-05\t"),
              std::string::npos)
        << months.out;
    for (const auto& e : tv::fs::directory_iterator(tv::fs::temp_directory_path()))
        EXPECT_EQ(e.path().filename().string().rfind("torvelin-snap-", 0), std::string::npos) << e.path();
}
