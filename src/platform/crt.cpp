/*
 * Key codes from the front end wait in a 256-entry ring, filled at the tail by pushKey and taken
 * from the head by ReadKey in the order they came. When the ring is empty, KeyPressed asks the
 * session's display to poll once and ReadKey waits on it. With no display, ReadKey ends the run by
 * throwing Halt with KeysRanOut.
 */
#include "crt.h"

#include <array>

#include "session.h"

namespace platform {

namespace {
// The key buffer: a ring of 256 codes.
std::array<uint8_t, 256> keyRing;
size_t keyHead = 0, keyCount = 0;
}  // namespace

void pushKey(uint8_t code) {
    // A full ring drops the new code, so the 256 oldest waiting codes are the ones kept.
    if (keyCount == keyRing.size()) return;
    keyRing[(keyHead + keyCount) % keyRing.size()] = code;
    ++keyCount;
}

void pushKeys(const std::vector<uint8_t>& codes) {
    for (uint8_t c : codes) pushKey(c);
}

bool keyQueued() { return keyCount > 0; }

namespace session {
void clearKeys() { keyHead = keyCount = 0; }
}  // namespace session

}  // namespace platform

namespace WinCrt {

using namespace platform;

bool KeyPressed() {
    if (keyCount == 0)
        if (Display* display = session::display()) display->poll();
    return keyCount > 0;
}

char ReadKey() {
    while (keyCount == 0) {
        Display* display = session::display();
        if (!display) throw Halt{0, HaltReason::KeysRanOut};
        display->waitKey();
    }
    const uint8_t code = keyRing[keyHead];
    keyHead = (keyHead + 1) % keyRing.size();
    --keyCount;
    return static_cast<char>(code);
}

void Beep() {
    if (Display* display = session::display()) display->beep();
}

}  // namespace WinCrt
