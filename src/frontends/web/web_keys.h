// From a browser's keydown event to the codes of the key buffer: the key's
// name (KeyboardEvent.key), its place on the keyboard (KeyboardEvent.code)
// and the modifiers held, through the same translation as every front end
// (platform::keyCodes, platform::textCodes). Pure: tested natively.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace webfe {

struct KeyEvent {
    std::string_view key;   // "a", "A", "é", "ArrowUp", "F5", "Shift", "Dead", ...
    std::string_view code;  // "KeyA", "Digit1", "ArrowUp", ...
    bool shift = false, ctrl = false, alt = false;
    bool altGraph = false;  // AltGr held: Ctrl and Alt then only make it
};

// The modifiers as the page passes them: a bit each.
enum : int { SHIFT = 1, CTRL = 2, ALT = 4, ALTGRAPH = 8 };

// A key event from what the page passes: the key's name, its place and the
// modifier bits.
inline KeyEvent keyEvent(std::string_view key, std::string_view code, int mods) {
    KeyEvent e;
    e.key = key;
    e.code = code;
    e.shift = mods & SHIFT;
    e.ctrl = mods & CTRL;
    e.alt = mods & ALT;
    e.altGraph = mods & ALTGRAPH;
    return e;
}

// The codes the key gives, in order; none for a modifier alone, a dead key,
// a key the browser cannot name, or Ctrl with a key that has no code.
std::vector<uint8_t> keyCodes(const KeyEvent& e);

}  // namespace webfe
