// A mouse, a pen or a finger, turned into the keys a keyboard user would
// type, and typed one key a wait through one queue (Typist) with the keys
// the user types and the keys planned for a date (plan.h): a planned route
// shows only its last frame, and a key typed meanwhile waits its turn behind it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "plan.h"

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
// surface pixels): a tap (at most TAP_SLACK either way), a horizontal swipe
// (at least SWIPE_LENGTH sideways and more than SWIPE_SLOPE times as far as
// up or down; the finger going left pages on, as on a book), or nothing.
enum class Gesture { None, Tap, SwipeBack, SwipeOn };
constexpr int TAP_SLACK = 8, SWIPE_LENGTH = 48, SWIPE_SLOPE = 2;
Gesture gesture(int dx, int dy);

// What the pointer (a mouse, a pen or a finger) did, as a front end saw it:
// pressed at one point and released at another of a client area of width x
// height pixels in which the surface is letterboxed (the page gives points
// of the surface itself, 640 x 480); or the wheel turned by `notches`
// (towards the user, > 0: on in time; away, < 0: back).
struct Pointer {
    int width = platform::WIDTH, height = platform::HEIGHT;
    int downX = 0, downY = 0, upX = 0, upY = 0;
    bool turned = false;  // the wheel, by `notches`
    int notches = 0;

    static Pointer stroke(int width, int height, int downX, int downY, int upX, int upY) {
        Pointer p;
        p.width = width;
        p.height = height;
        p.downX = downX;
        p.downY = downY;
        p.upX = upX;
        p.upY = upY;
        return p;
    }
    static Pointer wheel(int notches) {
        Pointer p;
        p.turned = true;
        p.notches = notches;
        return p;
    }
};
// Whether it types anything at all: a tap on the picture, a sideways swipe
// or a notch of the wheel (where the program stands decides which keys).
bool types(const Pointer& p);
// The keys it types where the program stands: a tap those of a click where
// it was pressed (clickKeys), a swipe those of a step of 23 days (stepKeys),
// every notch of the wheel one step of 23 days.
std::vector<Press> pointerKeys(const platform::Standing& at, const Pointer& p);

class Typist {
public:
    using Resolve = std::function<std::vector<Press>(const platform::Standing&)>;

    // A key the user typed: into the program's key buffer at once when
    // nothing is being typed, else behind what is.
    void key(const std::vector<uint8_t>& codes);
    // Keys worked out from where the program stands when their turn comes.
    void plan(Resolve resolve);
    // What the pointer did, its keys (pointerKeys) worked out when their
    // turn comes; false when it types nothing (types()).
    bool pointer(const Pointer& p);
    // At a wait for a key: types the next key queued and gives true (the
    // front end then returns without showing the frame), or false when
    // nothing is left. While a confirming key is still queued behind the
    // one typed, the program's drawing is not kept (platform::setUnseen):
    // that key's screen is drawn afresh before the frame shows.
    bool deliver();
    bool busy() const { return !queue_.empty() || inFlight_; }
    void clear() {
        queue_.clear();
        inFlight_ = false;
        platform::setUnseen(false);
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
