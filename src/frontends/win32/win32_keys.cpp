/*
 * Turns Win32 key messages into key-buffer codes, and reads a day typed in the user's short date
 * format. keyDownCodes and sysCharCodes each build one KeyPress and pass it to platform::keyCodes.
 * CharReader keeps the first half of a UTF-16 pair between WM_CHAR calls, so a character beyond 16
 * bits gives codes only once its second half arrives. parts splits a LOCALE_SSHORTDATE pattern
 * into fields and literal text; localDay walks that list over the typed text, and patternWords
 * spells it out for the user.
 */
#include "win32_keys.h"

#include <string_view>

#include "calendar.h"
#include "platform/keys.h"

namespace win32fe {

using platform::Key;
using platform::KeyPress;

std::vector<uint8_t> keyDownCodes(unsigned vk, bool shift, bool ctrl, bool alt) {
    KeyPress p;
    p.shift = shift;
    p.ctrl = ctrl;
    p.alt = alt;
    switch (vk) {
    case VK_UP_: p.key = Key::Up; break;
    case VK_DOWN_: p.key = Key::Down; break;
    case VK_LEFT_: p.key = Key::Left; break;
    case VK_RIGHT_: p.key = Key::Right; break;
    case VK_HOME_: p.key = Key::Home; break;
    case VK_END_: p.key = Key::End; break;
    case VK_PGUP: p.key = Key::PgUp; break;
    case VK_PGDN: p.key = Key::PgDn; break;
    case VK_INS: p.key = Key::Ins; break;
    case VK_DEL: p.key = Key::Del; break;
    // The F keys map by offset: VK 0x74 gives Key::F1 + 4. This relies on Key's F1 to F12
    // following one another.
    default:
        if (vk < VK_F1_ || vk > VK_F12_) return {};
        p.key = static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(vk - VK_F1_));
    }
    return platform::keyCodes(p);
}

std::vector<uint8_t> sysCharCodes(char16_t unit) {
    KeyPress p;
    p.ch = unit;
    p.alt = true;
    return platform::keyCodes(p);
}

std::vector<uint8_t> CharReader::unit(char16_t u, bool shift) {
    std::vector<uint8_t> codes;
    // A second half completes the pair held in high_. When no first half was held, it goes to
    // textCodes alone.
    if (u >= 0xDC00 && u <= 0xDFFF) {  // the second half of a pair
        const char16_t pair[2] = {high_, u};
        codes = platform::textCodes(high_ ? std::u16string_view(pair, 2) : std::u16string_view(&u, 1));
        high_ = 0;
        return codes;
    }
    if (high_) codes.push_back(platform::UNTYPABLE);  // a first half whose second never came
    high_ = 0;
    // A first half gives no code yet; the next unit decides what it becomes.
    if (u >= 0xD800 && u <= 0xDBFF) {
        high_ = u;
        return codes;
    }
    KeyPress p;
    switch (u) {
    case 13: p.key = Key::Enter; break;
    // Line feed (10) is Ctrl+Enter and DEL (127) is Ctrl+Backspace. Tab takes Shift from the
    // caller because the unit alone cannot show it.
    case 10:
        p.key = Key::Enter;
        p.ctrl = true;
        break;
    case 27: p.key = Key::Escape; break;
    case 8: p.key = Key::Backspace; break;
    case 127:
        p.key = Key::Backspace;
        p.ctrl = true;
        break;
    case 9:
        p.key = Key::Tab;
        p.shift = shift;
        break;
    default:
        // Units 1 to 26 are Ctrl with a letter: u = 3 gives 'c' with Ctrl. Other control units add
        // nothing, beyond the '?' for an unpaired first half.
        if (u >= 1 && u <= 26) {
            p.ch = U'a' + (u - 1);
            p.ctrl = true;
        } else if (u < 32) {
            return codes;
        } else {
            for (uint8_t c : platform::textCodes(std::u16string_view(&u, 1))) codes.push_back(c);
            return codes;
        }
    }
    for (uint8_t c : platform::keyCodes(p)) codes.push_back(c);
    return codes;
}

// ---- a day in the user's date format --------------------------------------------

namespace {

// A pattern's parts in order: a field (d, M or y with its count of letters)
// or text to match.
struct Part {
    char field = 0;  // 'd', 'M', 'y', or 0 for text
    int letters = 0;
    std::string text;
};

// Literal characters run together into one text part: "dd.MM.yyyy" gives dd, ".", MM, ".", yyyy.
// Each of d, M and y must appear exactly once, or the pattern is refused. A quoted "''" stands for
// one quote.
bool parts(std::string_view pattern, std::vector<Part>& out) {
    out.clear();
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == 'd' || c == 'M' || c == 'y') {
            size_t n = 0;
            while (i + n < pattern.size() && pattern[i + n] == c) ++n;
            const int k = c == 'd' ? 0 : c == 'M' ? 1 : 2;
            // A weekday's or month's name (ddd, MMM), a year of three letters.
            if (c != 'y' ? n > 2 : n != 2 && n != 4) return false;
            if (++seen[k] > 1) return false;
            out.push_back(Part{c, static_cast<int>(n), {}});
            i += n;
            continue;
        }
        // Before appending, a text part is opened only when the last part is a field, so adjacent
        // text merges.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;  // an era, an hour
        if (out.empty() || out.back().field) out.push_back(Part{});
        if (c == '\'') {
            const size_t end = pattern.find('\'', i + 1);
            if (end == std::string_view::npos) return false;
            out.back().text += end == i + 1 ? std::string("'") : std::string(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        out.back().text += c;
        ++i;
    }
    return seen[0] == 1 && seen[1] == 1 && seen[2] == 1;
}

}  // namespace

std::string localDay(std::string_view text, std::string_view pattern) {
    std::vector<Part> ps;
    if (!parts(pattern, ps)) return {};
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int y = 0, m = 0, d = 0;
    size_t at = 0;
    for (const Part& p : ps) {
        if (!p.field) {
            for (const char c : p.text) {
                if (c == ' ') {
                    while (at < text.size() && text[at] == ' ') ++at;
                } else if (at < text.size() && text[at] == c) {
                    ++at;
                } else {
                    return {};
                }
            }
            continue;
        }
        size_t n = 0;
        int v = 0;
        // At most four digits are read. A fifth digit right after them fails at the next check.
        while (at + n < text.size() && n < 4 && text[at + n] >= '0' && text[at + n] <= '9')
            v = v * 10 + (text[at + n++] - '0');
        if (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') return {};
        at += n;
        if (p.field == 'y') {
            // A two-digit year counts only under yy: "5-3-41" read as d-M-yy gives 1941. Under
            // yyyy, two digits fail.
            if (n == 2 && p.letters == 2) v += 1900;
            else if (n != 4) return {};
            y = v;
        } else {
            if (n < 1 || n > 2) return {};
            (p.field == 'd' ? d : m) = v;
        }
    }
    // Text left over after the last part refuses the day.
    if (at != text.size()) return {};
    // The fields become eight YYYYMMDD digits for calendar::fieldDay. If it fails, the result is
    // "".
    const char f[8] = {static_cast<char>('0' + y / 1000),    static_cast<char>('0' + y / 100 % 10),
                       static_cast<char>('0' + y / 10 % 10), static_cast<char>('0' + y % 10),
                       static_cast<char>('0' + m / 10),      static_cast<char>('0' + m % 10),
                       static_cast<char>('0' + d / 10),      static_cast<char>('0' + d % 10)};
    long z = 0;
    if (!calendar::fieldDay(f, z)) return {};
    return calendar::iso(z);
}

std::string patternWords(std::string_view pattern) {
    std::vector<Part> ps;
    if (!parts(pattern, ps)) return {};
    std::string t;
    for (const Part& p : ps)
        t += p.field ? std::string(static_cast<size_t>(p.letters), p.field == 'd'   ? 'D'
                                                                   : p.field == 'M' ? 'M'
                                                                                    : 'Y')
                     : p.text;
    return t;
}

}  // namespace win32fe
