// The days of an observation file: the record that holds a day, searched in
// the file itself, and the record a screen can start on for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar.h"
#include "platform/records.h"

namespace route {

// Days count from 1970-01-01: a day written YYYY-MM-DD, the day of a
// record's date field and a day written out are the calendar's.
using calendar::fieldDay;
using calendar::iso;
using calendar::parseIso;

// The days of an observation file, searched in the file itself: nothing of
// it is held but one block of records, whatever its size.
class DayFile {
public:
    // False, with "cannot open PATH: ..." or "cannot read PATH: not a regular
    // file", when it cannot be searched.
    bool open(const std::string& path, std::string& why);
    int32_t records() const { return file_.records(); }
    // The day of record r; false when it holds no real date (or cannot be read).
    bool dayOf(int32_t r, long& day) { return file_.dayOf(r, day); }
    // The file it searches, open (what else a front end reads of it before
    // the first screen reads it here, so that the file is opened once).
    platform::RecordFile& file() { return file_; }
    const std::string& path() const { return path_; }

    struct Hit {
        int32_t record = -1;  // the first record holding the day, -1 when none does
        // The nearest days held before and after it, with their records (record -1: none).
        long below = 0, above = 0;
        int32_t belowRecord = -1, aboveRecord = -1;
    };
    // The first record holding each of `days` (sorted, no repeats), and for
    // a day not held the nearest days held: `hits` in the same order. The
    // file is read up to the last day found when it holds them all, else
    // once more, whole. False, with the reason, when it cannot be read.
    bool find(const std::vector<long>& days, std::vector<Hit>& hits, std::string& why);

private:
    // The first record of each day asked, by its date field alone; `all`
    // when every one is held (the nearest days are then not looked for).
    bool findHeld(const std::vector<long>& days, std::vector<Hit>& hits, bool& all, std::string& why);

    platform::RecordFile file_;
    std::string path_;
};

// Where a screen can start on a day, from what DayFile::find found of it
// (`top` the last record a screen starts on): the one rule for the record a
// day opens on and, when there is none, the nearest days that do work, which
// the viewer and torvelin-snap each word in their own sentence.
struct DayStart {
    int32_t record = -1;  // the record the screens start on, -1 when none
    int32_t held = -1;    // the first record holding the day, -1 when none does
    struct Near {
        bool dated = false;  // false: the record holds no date (`day` then means nothing)
        long day = 0;
        int32_t record = -1;
    };
    // When record is -1: for a day held beyond the last start, that start
    // (dated or not); for a day no record holds, the nearest days held
    // before and after it, each on a record of at most `top` (the one before
    // held only beyond `top` gives the last start's day in its place).
    std::vector<Near> nearest;
};
DayStart dayStart(DayFile& file, const DayFile::Hit& hit, int32_t top);

// Where the program would stand on day `day`: the record (within the
// screens' bounds) or, when there is none, a sentence that names the nearest
// day that works. `days` is the observation file, open.
bool recordOfDay(DayFile& days, long day, int32_t& record, std::string& why);

}  // namespace route
