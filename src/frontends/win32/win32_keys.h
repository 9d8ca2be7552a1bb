// From the Win32 keyboard messages to key codes (keys.h), and a day typed in
// the user's own date format to the day the keys go to. Apart from the
// window and from <windows.h>, so that both are tested on any system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32fe {

// Virtual-key codes of the keys that type nothing (their fixed values in winuser.h).
enum VirtualKey : unsigned {
    VK_PGUP = 0x21,
    VK_PGDN = 0x22,
    VK_END_ = 0x23,
    VK_HOME_ = 0x24,
    VK_LEFT_ = 0x25,
    VK_UP_ = 0x26,
    VK_RIGHT_ = 0x27,
    VK_DOWN_ = 0x28,
    VK_INS = 0x2D,
    VK_DEL = 0x2E,
    VK_F1_ = 0x70,
    VK_F4_ = 0x73,
    VK_F12_ = 0x7B,
};

// WM_KEYDOWN / WM_SYSKEYDOWN of `vk`: the codes of the arrows, Home, End,
// Page Up/Down, Insert, Delete and F1-F12 with the modifiers held; nothing
// for any other key (a key that types comes again as WM_CHAR).
std::vector<uint8_t> keyDownCodes(unsigned vk, bool shift, bool ctrl, bool alt);

// WM_SYSCHAR: Alt with the character `unit`; nothing when Alt with it has no
// code (Alt+Space belongs to the system menu).
std::vector<uint8_t> sysCharCodes(char16_t unit);

// WM_CHAR, one UTF-16 unit at a time. Enter, Escape, Backspace and Tab are
// the keys that type them (Shift+Tab 0, 15; Ctrl+Enter 10; Ctrl+Backspace
// 127), Ctrl+letter its code 1 to 26; other characters their code page 437
// byte, or '?' when it has none. A character beyond 16 bits comes as two
// units and gives one code; half of such a pair alone gives '?'.
class CharReader {
public:
    std::vector<uint8_t> unit(char16_t u, bool shift);

private:
    char16_t high_ = 0;  // the first half of a pair, until the second comes
};

// A day typed as the user's short date format writes it, `pattern` as
// Windows gives it (LOCALE_SSHORTDATE: "d-M-yyyy", "M/d/yyyy", "dd.MM.yyyy"):
// d and dd a day of one or two digits, M and MM a month of one or two, yyyy
// a year of four digits, yy one of two (19yy: the record's century) or four;
// the separators as the pattern has them, a space there any spaces, text in
// single quotes as written. The day as YYYY-MM-DD, or "" when the text is
// not a real day in that format or the pattern has more than a day, a month
// and a year of digits (a month's or weekday's name, an era).
std::string localDay(std::string_view text, std::string_view pattern);

// The pattern in words for the user ("D-M-YYYY" of "d-M-yyyy"), "" when
// localDay cannot read it.
std::string patternWords(std::string_view pattern);

}  // namespace win32fe
