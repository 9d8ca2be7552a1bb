#include "win32_keys.h"

#include <string_view>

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
    if (u >= 0xDC00 && u <= 0xDFFF) {  // the second half of a pair
        const char16_t pair[2] = {high_, u};
        codes = platform::textCodes(high_ ? std::u16string_view(pair, 2) : std::u16string_view(&u, 1));
        high_ = 0;
        return codes;
    }
    if (high_) codes.push_back(platform::UNTYPABLE);  // a first half whose second never came
    high_ = 0;
    if (u >= 0xD800 && u <= 0xDBFF) {
        high_ = u;
        return codes;
    }
    KeyPress p;
    switch (u) {
    case 13: p.key = Key::Enter; break;
    case 10: p.key = Key::Enter; p.ctrl = true; break;
    case 27: p.key = Key::Escape; break;
    case 8: p.key = Key::Backspace; break;
    case 127: p.key = Key::Backspace; p.ctrl = true; break;
    case 9: p.key = Key::Tab; p.shift = shift; break;
    default:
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

}  // namespace win32fe
