#include "web_keys.h"

#include <array>
#include <utility>

#include "platform/keys.h"

namespace webfe {

namespace {

using platform::Key;

// The browser's names of the keys that type no character. "Esc", "Up", ...
// are older browsers' spellings.
constexpr std::array<std::pair<std::string_view, Key>, 36> NAMED = {{
    {"Enter", Key::Enter},
    {"Escape", Key::Escape},
    {"Esc", Key::Escape},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PgUp},
    {"PageDown", Key::PgDn},
    {"Insert", Key::Ins},
    {"Delete", Key::Del},
    {"Del", Key::Del},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"Clear", Key::Character},
    {"Unidentified", Key::Character},
    {"Dead", Key::Character},
    {"Process", Key::Character},
}};

// The letter or digit printed on the key at `code` ("KeyQ" -> 'q',
// "Digit7" / "Numpad7" -> '7'), or 0. With Ctrl or Alt held the key's name
// may be some other character (Alt+letter on a Mac), or another layout's.
char32_t keyCap(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char32_t>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
    return 0;
}

}  // namespace

std::vector<uint8_t> keyCodes(const KeyEvent& e) {
    platform::KeyPress p;
    p.shift = e.shift;
    p.ctrl = e.ctrl && !e.altGraph;
    p.alt = e.alt && !e.altGraph;
    for (const auto& [name, key] : NAMED) {
        if (e.key != name) continue;
        if (key == Key::Character) return {};
        p.key = key;
        return platform::keyCodes(p);
    }
    // A key that types one character; any other name is a key without a code
    // (Shift, CapsLock, AudioVolumeUp, ...).
    size_t i = 0;
    if (e.key.empty()) return {};
    const char32_t ch = platform::nextUtf8(e.key, i);
    if (i != e.key.size()) return {};
    if (p.ctrl || p.alt) {
        char32_t cap = keyCap(e.code);
        if (cap == 0 && ch < 128) cap = ch;
        p.ch = cap;
        return platform::keyCodes(p);
    }
    return platform::textCodes(e.key);
}

}  // namespace webfe
