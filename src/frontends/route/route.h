// Routes through the program by its own keys: the command bar's steps from
// any record and highlighted cell to another record, and from wherever the
// program stands (platform::standing()) to a screen, a view, a record or a
// date. torvelin-snap and every interactive front end plan with it; the
// program itself only ever sees the keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/records.h"

namespace route {

// ---- the command bar -------------------------------------------------------

// The cells of the bar (1..4 and 8..11) to confirm, in order, so that the
// current record goes from `from`, with cell `fromCell` highlighted, to
// `target` (0 <= from, target <= top), and then the highlight to `endCell`
// followed by `endExtra` more presses: as few steps as there can be, and of
// those the route with the fewest key presses. Each step moves the record by
// the cell's step and the screens then hold it within 0..top, as they do.
// False when no route reaches it: every step is 23 records or more, so in a
// short file only the records the bounds let through are reached. Memory
// grows with the distance searched, at most a few MB, whatever the file.
bool barRoute(int32_t from, int fromCell, int32_t target, int32_t top, int endCell, int endExtra,
              std::vector<int>& cells);
// Where a route from `from` ends (the screens' bounds applied after every step).
int32_t follow(int32_t from, const std::vector<int>& cells, int32_t top);
// Arrow presses from cell a to cell b of a row of n options that wraps
// around; negative: to the left (or up).
int arrows(int a, int b, int n);

// ---- from where the program stands -------------------------------------------

enum class Press : uint8_t { Left, Right, Up, Down, Enter };
std::vector<uint8_t> codes(Press p);

struct Target {
    platform::Place place = platform::Place::None;  // None: the screen it stands on
    int view = 0;                                   // 0: as it stands (a screen opened afresh: 1)
    bool hasRecord = false;
    int32_t record = 0;
    int language = 0;  // 0: as it stands; another only while the language screen shows
};

// The keys from `from` to `to`, fewest bar steps first, then fewest presses;
// the screen reached stands with its highlight on STOP (cell 7 in the second
// view), as the screen opens. False, with a sentence in `why`, when it
// cannot be reached (another language after the start, a record the bar's
// steps never reach, the language screen once left).
bool plan(const platform::Standing& from, const Target& to, std::vector<Press>& keys, std::string& why);

// The menu entry of a presentation screen (1..5), 0 for the others.
int entryOf(platform::Place p);
platform::Place placeOfEntry(int entry);
// "listing", "operation", "balance", "piezometers", "wells" and back.
const char* screenName(platform::Place p);
// The same with "language" and "menu"; "" for none.
const char* placeName(platform::Place p);
bool screenByName(const std::string& name, platform::Place& p);
bool twoViews(platform::Place p);

// ---- days ---------------------------------------------------------------------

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
    // One pass over the file for all `days` (sorted, no repeats): `hits` in
    // the same order. False, with the reason, when the file cannot be read.
    bool find(const std::vector<long>& days, std::vector<Hit>& hits, std::string& why);

private:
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
