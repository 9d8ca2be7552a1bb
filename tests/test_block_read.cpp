// The one reader of records (platform::RecordFile) and every reader built on
// it: the viewer's blocks, the route's day search, torvelin-data's reader and
// its layout scan. A file that becomes shorter after it was opened is told
// by each in the same words, never taken for a shorter file.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "export/data_common.h"
#include "frontends/route/route.h"
#include "platform/file.h"
#include "platform/records.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// A file of `records` records of the sample's shape, and its name.
std::string observations(const tv::TempDir& dir, int records, std::string_view tail = "") {
    tv::writeObservations(dir.path(), tv::days(records), tail);
    return (dir / "TORVELIN.VSs").string();
}

TEST(BlockRead, ReadFullyStopsAtTheEndOfTheFileOnly) {
    tv::TempDir dir;
    const std::string name = (dir / "bytes").string();
    tv::spit(name, "0123456789");
    platform::InFile f;
    std::string why;
    ASSERT_TRUE(f.open(name, why)) << why;
    char buf[16] = {};
    size_t got = 99;
    // From byte 4 on, more than there is: the six bytes left.
    ASSERT_TRUE(f.readFully(buf, sizeof buf, 4, got, why)) << why;
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(buf, got), "456789");
    // At the end: nothing, and no failure.
    EXPECT_TRUE(f.readFully(buf, sizeof buf, 10, got, why));
    EXPECT_EQ(got, 0u);
    // A file that is not open fails, with the system's reason.
    f.close();
    why.clear();
    EXPECT_FALSE(f.readFully(buf, sizeof buf, 0, got, why));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(why, "Bad file descriptor");
}

TEST(RecordFile, CountsWholeRecordsAndReadsThemByNumber) {
    tv::TempDir dir;
    // 30 records and half of one more.
    const std::string file = observations(dir, 30, "ZELV 19410701 DI  1234");
    platform::RecordFile f;
    std::string why;
    ASSERT_TRUE(f.open(file, why)) << why;
    EXPECT_EQ(f.records(), 30);
    EXPECT_EQ(f.tail(), 22u);
    EXPECT_FALSE(f.beyond());
    // Records 28 and 29: the dates 29 and 30 June 1941.
    std::string two(2 * 96, '\0');
    int32_t got = -1;
    ASSERT_TRUE(f.read(28, 2, two.data(), got, why)) << why;
    EXPECT_EQ(got, 2);
    EXPECT_EQ(two.substr(0, 16), "ZELV 19410629 ZO");
    EXPECT_EQ(two.substr(96, 16), "ZELV 19410630 MA");
    char tail[96];
    ASSERT_TRUE(f.readTail(tail, why)) << why;
    EXPECT_EQ(std::string(tail, 22), "ZELV 19410701 DI  1234");
    // Days: record 0 is 1 June 1941, day -10441 since 1970; past the last
    // record there is none, the tail included.
    long day = 0;
    char date[8];
    ASSERT_TRUE(f.dayOf(0, day));
    EXPECT_EQ(day, -10441);
    ASSERT_TRUE(f.dateField(29, date));
    EXPECT_EQ(std::string(date, 8), "19410630");
    EXPECT_FALSE(f.dayOf(30, day));
    EXPECT_FALSE(f.dayOf(-1, day));
    // Asked past the end: the records there are, then the one message.
    std::string three(3 * 96, '\0');
    EXPECT_FALSE(f.read(29, 3, three.data(), got, why));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(why, "cannot read record 30 of " + file + ": it became shorter while it was read");
    // Named in messages as the caller says, when there is a message.
    static int named = 0;
    f.label([] { return ++named, std::string("observation file TORVELIN.VSs in DIR"); });
    ASSERT_TRUE(f.read(0, 1, three.data(), got, why));
    EXPECT_EQ(named, 0) << "a name made for no message";
    EXPECT_FALSE(f.read(40, 1, three.data(), got, why));
    EXPECT_EQ(got, 0);
    EXPECT_EQ(why,
              "cannot read record 40 of observation file TORVELIN.VSs in DIR: it became shorter while it was read");
    EXPECT_EQ(named, 1);
}

TEST(RecordFile, AFileOfMoreRecordsThanAreCountedCountsTheMost) {
    tv::TempDir dir;
    const fs::path file = dir / "huge.VSs";
    // 2,000,000,001 records and a few bytes, sparse: nothing is written.
    std::ofstream(file, std::ios::binary).close();
    std::error_code e;
    fs::resize_file(file, 2'000'000'001ull * 96 + 7, e);
    if (e) GTEST_SKIP() << "this file system takes no file of 192 GB: " << e.message();
    platform::RecordFile f;
    std::string why;
    ASSERT_TRUE(f.open(file.string(), why)) << why;
    EXPECT_EQ(f.records(), 2'000'000'000);
    EXPECT_TRUE(f.beyond());
    EXPECT_EQ(f.tail(), 0u) << "the bytes after the records counted are no tail";
    // The route's day search counts as many (the screens' bound is in records).
    route::DayFile days;
    ASSERT_TRUE(days.open(file.string(), why)) << why;
    EXPECT_EQ(days.records(), 2'000'000'000);
    // torvelin-data refuses what it could not write whole.
    tvdata::ObsReader reader;
    EXPECT_FALSE(reader.open(file.string(), why));
    EXPECT_EQ(why, "cannot read " + file.string() +
                       ": it holds more than 2,000,000,000 records, more than the viewer counts");
}

TEST(BlockRead, AFileCutAfterItWasOpenedIsToldInOneMessageByEveryReader) {
    // Cut to whole records and to the middle of one: neither is a file that
    // simply ends there, since its size when opened said otherwise.
    for (const off_t cut : {off_t{30 * 96}, off_t{30 * 96 + 50}}) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        tv::TempDir dir;
        const std::string file = observations(dir, 100);
        const std::string shorter = "cannot read record 30 of " + file + ": it became shorter while it was read";

        tvdata::ObsReader reader;
        std::string why;
        ASSERT_TRUE(reader.open(file, why)) << why;
        route::DayFile days;
        ASSERT_TRUE(days.open(file, why)) << why;
        platform::RecordFile scanned;
        ASSERT_TRUE(scanned.open(file, why)) << why;
        ASSERT_EQ(truncate(file.c_str(), cut), 0);

        std::string_view rec;
        long whole = 0;
        while (reader.next(rec)) ++whole;
        EXPECT_EQ(reader.error(), shorter);
        EXPECT_EQ(whole, 0) << "no record of a block that could not be read whole is handed on";

        std::vector<route::DayFile::Hit> hits;
        why.clear();
        EXPECT_FALSE(days.find({-10441 + 99}, hits, why));  // day 99 of the file, 8 September 1941
        EXPECT_EQ(why, shorter);

        tvdata::Layout layout;
        why.clear();
        EXPECT_FALSE(tvdata::scanLayout(scanned, file, -1, layout, why));
        EXPECT_EQ(why, shorter);
    }
}

}  // namespace
