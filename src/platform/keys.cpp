/*
 * Turns key presses, typed text and key-script tokens into key-buffer codes, with keyCodes at the
 * centre. Printable characters map through cp437Byte and the HIGH table, Ctrl and Alt chords
 * through arithmetic and LETTER_SCAN, and special keys through SPECIALS as 0 then a second code.
 * textCodes decodes UTF-8 or UTF-16 into unmodified presses. tokenCodes parses a token into a
 * KeyPress that also ends in keyCodes.
 */
#include "keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

// Code page 437, bytes 128 to 255.
constexpr char32_t HIGH[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// PC keyboard scan codes of the letters, for Alt+letter.
constexpr uint8_t LETTER_SCAN[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// One row a special key; keyCodes takes Alt over Ctrl over Shift when more than one is held.
struct Special {
    Key key;
    uint8_t plain, shift, ctrl, alt;
};

// Second codes of the special keys, plain and with Shift, Ctrl or Alt held.
constexpr Special SPECIALS[] = {
    {Key::Up, 72, 72, 141, 152},    {Key::Down, 80, 80, 145, 160}, {Key::Left, 75, 75, 115, 155},
    {Key::Right, 77, 77, 116, 157}, {Key::Home, 71, 71, 119, 151}, {Key::End, 79, 79, 117, 159},
    {Key::PgUp, 73, 73, 132, 153},  {Key::PgDn, 81, 81, 118, 161}, {Key::Ins, 82, 82, 146, 162},
    {Key::Del, 83, 83, 147, 163},   {Key::F1, 59, 84, 94, 104},    {Key::F2, 60, 85, 95, 105},
    {Key::F3, 61, 86, 96, 106},     {Key::F4, 62, 87, 97, 107},    {Key::F5, 63, 88, 98, 108},
    {Key::F6, 64, 89, 99, 109},     {Key::F7, 65, 90, 100, 110},   {Key::F8, 66, 91, 101, 111},
    {Key::F9, 67, 92, 102, 112},    {Key::F10, 68, 93, 103, 113},  {Key::F11, 133, 135, 137, 139},
    {Key::F12, 134, 136, 138, 140},
};

}  // namespace

// ASCII printables map to themselves; any other character is searched linearly in HIGH and gives
// 128 plus its index, and controls or characters not found give 0.
uint8_t cp437Byte(char32_t ch) {
    if (ch >= 32 && ch < 127) return static_cast<uint8_t>(ch);
    const auto* at = std::find(std::begin(HIGH), std::end(HIGH), ch);
    return at == std::end(HIGH) ? 0 : static_cast<uint8_t>(128 + (at - std::begin(HIGH)));
}

char32_t cp437Char(uint8_t b) { return b < 128 ? char32_t{b} : HIGH[b - 128]; }

std::vector<uint8_t> keyCodes(const KeyPress& p) {
    switch (p.key) {
    case Key::Character: {
        // Only ASCII A to Z are folded, so Ctrl+Shift+C gives 3 like Ctrl+C.
        const char32_t lower = (p.ch >= U'A' && p.ch <= U'Z') ? p.ch + 32 : p.ch;
        if (p.alt) {
            if (lower >= U'a' && lower <= U'z') return {0, LETTER_SCAN[lower - U'a']};
            // Digits 1 to 9 give 120 to 128, and 0 follows at 129: Alt+'3' is {0, 122}.
            if (lower >= U'1' && lower <= U'9') return {0, static_cast<uint8_t>(120 + (lower - U'1'))};
            if (lower == U'0') return {0, 129};
            return {};
        }
        if (p.ctrl) {
            // Ctrl+letter gives its place in the alphabet, a 1 to z 26; Ctrl with anything else
            // gives nothing.
            if (lower >= U'a' && lower <= U'z') return {static_cast<uint8_t>(lower - U'a' + 1)};
            return {};
        }
        if (p.ch < 32 || p.ch == 127) return {};
        const uint8_t b = cp437Byte(p.ch);
        // A character code page 437 lacks still gives a code, so the press is not lost.
        return {b == 0 ? UNTYPABLE : b};
    }
    case Key::Enter: return {static_cast<uint8_t>(p.ctrl ? 10 : 13)};
    case Key::Escape: return {27};
    case Key::Backspace: return {static_cast<uint8_t>(p.ctrl ? 127 : 8)};
    case Key::Tab: return p.shift ? std::vector<uint8_t>{0, 15} : std::vector<uint8_t>{9};
    case Key::Close: return {0, 107};
    default: break;
    }
    for (const Special& s : SPECIALS)
        if (s.key == p.key) return {0, p.alt ? s.alt : p.ctrl ? s.ctrl : p.shift ? s.shift : s.plain};
    return {};
}

// Needs i < s.size(). Example: C3 A9 gives cp 3, then (3 << 6) | 0x29 = 0xE9; lead bytes C0, C1,
// F5 and up give U+FFFD after one byte.
char32_t nextUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int more;
    char32_t cp, min;
    if (b >= 0xC2 && b <= 0xDF) more = 1, cp = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) more = 2, cp = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) more = 3, cp = b & 0x07, min = 0x10000;
    else return 0xFFFD;
    for (; more > 0; --more) {
        // A missing or wrong continuation byte is not consumed, so the next call starts at it.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// Needs i < s.size(). D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
char32_t nextUtf16(std::u16string_view s, size_t& i) {
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) return u;
    // A lone low surrogate, or a high one not followed by a low one, gives U+FFFD having consumed
    // only that unit.
    if (u >= 0xDC00 || i >= s.size() || s[i] < 0xDC00 || s[i] > 0xDFFF) return 0xFFFD;
    const char16_t lo = s[i++];
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (lo - 0xDC00);
}

namespace {
// Each code point becomes an unmodified press, so controls add nothing and U+FFFD adds UNTYPABLE.
template <class Text, class Next>
std::vector<uint8_t> codesOf(Text text, Next next) {
    std::vector<uint8_t> codes;
    for (size_t i = 0; i < text.size();) {
        KeyPress p;
        p.ch = next(text, i);
        for (uint8_t c : keyCodes(p)) codes.push_back(c);
    }
    return codes;
}
}  // namespace

std::vector<uint8_t> textCodes(std::string_view utf8) { return codesOf(utf8, nextUtf8); }
std::vector<uint8_t> textCodes(std::u16string_view utf16) { return codesOf(utf16, nextUtf16); }

bool tokenCodes(std::string_view token, std::vector<uint8_t>& codes, std::string& why) {
    codes.clear();
    // Checked before lowercasing, so the case is kept: 'A' gives 65.
    if (token.size() == 1 && token[0] > 32 && token[0] < 127) {
        codes.push_back(static_cast<uint8_t>(token[0]));
        return true;
    }
    std::string t(token);
    // ASCII only, whatever locale a front end or its libraries may have set.
    std::transform(t.begin(), t.end(), t.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    // Exactly two hex digits: '0x1B' gives 27; '0x1' or '0x123' reach the names and fail.
    if (t.size() == 4 && t[0] == '0' && t[1] == 'x' && std::isxdigit(static_cast<unsigned char>(t[2])) &&
        std::isxdigit(static_cast<unsigned char>(t[3]))) {
        codes.push_back(static_cast<uint8_t>(std::stoi(t.substr(2), nullptr, 16)));
        return true;
    }
    KeyPress p;
    // Only one prefix is stripped, so 'ctrl-alt-x' leaves 'alt-x', which matches nothing.
    if (t.rfind("ctrl-", 0) == 0) {
        p.ctrl = true;
        t = t.substr(5);
    } else if (t.rfind("alt-", 0) == 0) {
        p.alt = true;
        t = t.substr(4);
    }
    static const std::array<std::pair<std::string_view, Key>, 27> NAMES = {{
        {"up", Key::Up},       {"down", Key::Down},  {"left", Key::Left},   {"right", Key::Right},
        {"enter", Key::Enter}, {"esc", Key::Escape}, {"tab", Key::Tab},     {"backspace", Key::Backspace},
        {"home", Key::Home},   {"end", Key::End},    {"pgup", Key::PgUp},   {"pgdn", Key::PgDn},
        {"ins", Key::Ins},     {"del", Key::Del},    {"close", Key::Close}, {"f1", Key::F1},
        {"f2", Key::F2},       {"f3", Key::F3},      {"f4", Key::F4},       {"f5", Key::F5},
        {"f6", Key::F6},       {"f7", Key::F7},      {"f8", Key::F8},       {"f9", Key::F9},
        {"f10", Key::F10},     {"f11", Key::F11},    {"f12", Key::F12},
    }};
    if (t == "space" && !p.ctrl && !p.alt) {
        codes.push_back(32);
        return true;
    }
    for (const auto& [name, key] : NAMES)
        if (t == name) {
            p.key = key;
            codes = keyCodes(p);
            // A name that gives no codes, or close with a modifier, stops the search; no name is
            // one character, so the check below fails it too.
            if (!codes.empty() && !(key == Key::Close && (p.ctrl || p.alt))) return true;
            break;
        }
    // 'ctrl-a' gives 1 and 'alt-0' gives {0, 129}; 'ctrl-1' gives no codes and fails.
    if ((p.ctrl || p.alt) && t.size() == 1 && std::isalnum(static_cast<unsigned char>(t[0]))) {
        p.ch = static_cast<unsigned char>(t[0]);
        codes = keyCodes(p);
        if (!codes.empty()) return true;
    }
    codes.clear();
    // The token as it can be shown on a terminal: control bytes as \xNN.
    std::string shown;
    // Built from the untouched token, so the message keeps its case; bytes from 128 up pass
    // unescaped.
    for (unsigned char c : token) {
        if (c >= 32 && c != 127) {
            shown += static_cast<char>(c);
        } else {
            static const char HEX[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += HEX[c >> 4];
            shown += HEX[c & 15];
        }
    }
    why = "unknown key token '" + shown + "'";
    return false;
}

}  // namespace platform
