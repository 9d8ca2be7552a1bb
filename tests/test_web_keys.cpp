// The browser front end's keys: a keydown's name, place and modifiers to the
// codes of the key buffer, by the keyboard contract every front end keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/web/web_keys.h"

namespace {

using Codes = std::vector<uint8_t>;

struct Case {
    const char* what;
    webfe::KeyEvent e;
    Codes codes;
};

webfe::KeyEvent key(const char* name, const char* code = "", int mods = 0) { return webfe::keyEvent(name, code, mods); }

TEST(WebKeys, Table) {
    using namespace webfe;
    const Case cases[] = {
        // Arrows: 0 and the arrow's code, also from the keypad without Num Lock.
        {"up", key("ArrowUp", "ArrowUp"), {0, 72}},
        {"left", key("ArrowLeft", "ArrowLeft"), {0, 75}},
        {"right", key("ArrowRight", "ArrowRight"), {0, 77}},
        {"down", key("ArrowDown", "ArrowDown"), {0, 80}},
        {"keypad 8", key("ArrowUp", "Numpad8"), {0, 72}},
        {"older name Down", key("Down"), {0, 80}},
        {"shift-up", key("ArrowUp", "ArrowUp", SHIFT), {0, 72}},
        // Keys that type a control character.
        {"enter", key("Enter", "Enter"), {13}},
        {"keypad enter", key("Enter", "NumpadEnter"), {13}},
        {"escape", key("Escape", "Escape"), {27}},
        {"older Esc", key("Esc"), {27}},
        {"backspace", key("Backspace", "Backspace"), {8}},
        {"tab", key("Tab", "Tab"), {9}},
        {"shift-tab", key("Tab", "Tab", SHIFT), {0, 15}},
        // Other special keys: 0 and a code that is no arrow's.
        {"home", key("Home", "Home"), {0, 71}},
        {"end", key("End", "End"), {0, 79}},
        {"page up", key("PageUp", "PageUp"), {0, 73}},
        {"page down", key("PageDown", "PageDown"), {0, 81}},
        {"insert", key("Insert", "Insert"), {0, 82}},
        {"delete", key("Delete", "Delete"), {0, 83}},
        {"f1", key("F1", "F1"), {0, 59}},
        {"f10", key("F10", "F10"), {0, 68}},
        {"f12", key("F12", "F12"), {0, 134}},
        {"ctrl-left", key("ArrowLeft", "ArrowLeft", CTRL), {0, 115}},
        {"ctrl-right", key("ArrowRight", "ArrowRight", CTRL), {0, 116}},
        {"alt-up", key("ArrowUp", "ArrowUp", ALT), {0, 152}},
        {"alt-down", key("ArrowDown", "ArrowDown", ALT), {0, 160}},
        // Typed characters: their code page 437 byte, '?' when it has none.
        {"a", key("a", "KeyA"), {'a'}},
        {"shift-A", key("A", "KeyA", SHIFT), {'A'}},
        {"digit", key("7", "Digit7"), {'7'}},
        {"space", key(" ", "Space"), {' '}},
        {"e acute", key("\xC3\xA9", "Digit2"), {130}},
        {"u diaeresis", key("\xC3\xBC", "BracketLeft"), {129}},
        {"inverted question", key("\xC2\xBF", "Equal"), {168}},
        {"euro sign", key("\xE2\x82\xAC", "KeyE", ALTGRAPH | CTRL | ALT), {'?'}},
        {"emoji", key("\xF0\x9F\x98\x80", ""), {'?'}},
        {"malformed name: one untypable character", key("\xC3", ""), {'?'}},
        {"AltGr at sign", key("@", "KeyQ", ALTGRAPH | CTRL | ALT), {'@'}},
        // Ctrl and Alt with the key's letter or digit, whatever it types.
        {"ctrl-c", key("c", "KeyC", CTRL), {3}},
        {"ctrl-shift-C", key("C", "KeyC", CTRL | SHIFT), {3}},
        {"alt-x", key("x", "KeyX", ALT), {0, 45}},
        {"alt-x on a Mac", key("\xE2\x89\x88", "KeyX", ALT), {0, 45}},
        {"alt-1", key("1", "Digit1", ALT), {0, 120}},
        {"ctrl-minus", key("-", "Minus", CTRL), {}},
        // Keys without a code.
        {"shift alone", key("Shift", "ShiftLeft", SHIFT), {}},
        {"dead key", key("Dead", "Quote"), {}},
        {"unidentified", key("Unidentified", ""), {}},
        {"caps lock", key("CapsLock", "CapsLock"), {}},
        {"empty", key("", ""), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(webfe::keyCodes(c.e), c.codes) << c.what;
}

}  // namespace
