// A mouse, a finger and a date, turned into the keys a keyboard user would
// type, and typed one key a wait through one queue (Typist) with the keys
// the user types: a planned route shows only its last frame, and a key typed
// meanwhile waits its turn behind it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "route.h"

namespace route {

// The point of the 640 x 480 surface under a point of a client area of
// w x h pixels in which the surface is letterboxed (platform::letterbox);
// false outside the picture.
bool surfacePoint(int w, int h, int x, int y, int& sx, int& sy);

// What a click or a tap at surface point (x, y) types where the program
// stands: the arrows that move the highlight to the language cell, menu
// entry or command-bar cell under it, then Enter. Nothing off every cell.
std::vector<Press> clickKeys(const platform::Standing& at, int x, int y);
// A wheel notch or a horizontal swipe: the keys of a click on -23 days
// (cell 4) or +23 days (cell 8) on the listing and the charts; nothing elsewhere.
std::vector<Press> stepKeys(const platform::Standing& at, bool forward);

// What a press and release of the pointer was, from how far it moved (in
// surface pixels): a tap, a horizontal swipe (the finger going left pages
// on, as on a book), or nothing.
enum class Gesture { None, Tap, SwipeBack, SwipeOn };
Gesture gesture(int dx, int dy);

// A date to jump to, as every front end takes it; or, without a date, only
// a language: the language screen's choice of it, then the main menu.
struct Jump {
    std::string date;      // YYYY-MM-DD; "" with a language alone
    std::string screen;    // listing (default) .. wells; "" keeps a presentation screen the program stands on
    int view = 0;          // 0: as it stands, else 1 or 2
    int language = 0;      // 0: as it stands (Dutch at the start), else 1..3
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
bool planJump(const platform::Standing& at, DayFile& days, const Jump& j, std::vector<Press>& keys,
              std::string& why);
// The same with the file at `path`, opened once for it.
bool planJump(const platform::Standing& at, const std::string& path, const Jump& j, std::vector<Press>& keys,
              std::string& why);

class Typist {
public:
    using Resolve = std::function<std::vector<Press>(const platform::Standing&)>;

    // A key the user typed: into the program's key buffer at once when
    // nothing is being typed, else behind what is.
    void key(const std::vector<uint8_t>& codes);
    // Keys worked out from where the program stands when their turn comes.
    void plan(Resolve resolve);
    // At a wait for a key: types the next key queued and gives true (the
    // front end then returns without showing the frame), or false when
    // nothing is left.
    bool deliver();
    bool busy() const { return !queue_.empty() || inFlight_; }
    void clear() {
        queue_.clear();
        inFlight_ = false;
    }

private:
    struct Item {
        std::vector<uint8_t> codes;  // a key, or
        Resolve resolve;             // keys to be worked out
    };
    std::deque<Item> queue_;
    bool inFlight_ = false;  // a queued key was typed and the program has not waited since
};

}  // namespace route
