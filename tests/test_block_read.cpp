// The readers of records in blocks: a file that becomes shorter after it was
// opened is told as such by every reader, never taken for a shorter record.
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/data_common.h"
#include "frontends/route/route.h"
#include "platform/file.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// A file of `records` records of the sample's shape, and its name.
std::string observations(const tv::TempDir& dir, int records) {
    tv::writeObservations(dir.path(), tv::days(records));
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

TEST(BlockRead, AFileCutAfterItWasOpenedIsToldByTheToolsReaders) {
    // Cut to whole records and to the middle of one: neither is a file that
    // simply ends there, since its size when opened said otherwise.
    for (const off_t cut : {off_t{30 * 96}, off_t{30 * 96 + 50}}) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        tv::TempDir dir;
        const std::string file = observations(dir, 100);
        const std::string shorter = "cannot read " + file + ": it became shorter while it was read";

        tvdata::ObsReader reader;
        std::string why;
        ASSERT_TRUE(reader.open(file, why)) << why;
        route::DayFile days;
        ASSERT_TRUE(days.open(file, why)) << why;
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
    }
}

}  // namespace
