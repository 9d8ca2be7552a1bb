// The keys from wherever the program stands (platform::standing()) to a
// screen, a view, a record or a date: the menu's and the bar's arrows and
// confirmations, the bar's steps searched by barRoute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bar.h"
#include "days.h"
#include "platform/frontend.h"
#include "platform/keys.h"
#include "torvelin.h"

namespace route {

// The language screen's cells and the main menu's entries; entries 1 to
// SCREENS open the presentation screens, the last one ends the program.
constexpr int LANGUAGES = 3;
constexpr int MENU_ENTRIES = torvelin::MXKEUS;
constexpr int SCREENS = MENU_ENTRIES - 1;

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

// Adds the arrow presses that move a highlight from option `from` to `to` of
// a row of n that wraps around: `on` to the right (or down), `back` the other way.
void arrowKeys(std::vector<Press>& keys, int from, int to, int n, Press back, Press on);

// ---- a date ----------------------------------------------------------------------

// A date to jump to, as every front end takes it; or, without a date, only
// a language: the language screen's choice of it, then the main menu.
struct Jump {
    std::string date;    // YYYY-MM-DD; "" with a language alone
    std::string screen;  // listing (default) .. wells; "" keeps a presentation screen the program stands on
    int view = 0;        // 0: as it stands, else 1 or 2
    int language = 0;    // 0: as it stands (Dutch at the start), else 1..3
};
// A language alone, without a day: the main menu in that language.
inline bool languageAlone(const Jump& j) {
    return j.date.empty() && j.screen.empty() && j.view == 0 && j.language >= 1 && j.language <= 3;
}
// Checks a jump's words; false with a sentence (for --date, ?date=, ...).
bool checkJump(const Jump& j, std::string& why);
// The keys of a jump from where the program stands, `days` being the
// observation file, open: false, with a sentence that names the nearest day
// that works, when the file does not hold the day or the steps cannot reach it.
bool planJump(const platform::Standing& at, DayFile& days, const Jump& j, std::vector<Press>& keys, std::string& why);
// The same with the file at `path`, opened once for it.
bool planJump(const platform::Standing& at, const std::string& path, const Jump& j, std::vector<Press>& keys,
              std::string& why);

}  // namespace route
