// torvelin.exe's keyboard: the Win32 messages a key sends, and the codes the
// program must get from them (PC keyboard codes, written out here).
#include "frontends/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Codes = std::vector<uint8_t>;
using namespace win32fe;

// Each case is a WM_KEYDOWN's virtual-key code with its Shift, Ctrl and Alt states, and the codes
// keyDownCodes must return. A key that types nothing gives a pair led by 0. The list is empty for
// keys whose text arrives later as WM_CHAR, for modifier keys alone, and for keys with no code.
// The modifiers change only the second code: Right and Shift+Right both give {0, 77}, Ctrl+Right
// gives {0, 116}.
TEST(Win32Keys, KeyDownOfKeysThatTypeNothing) {
    struct Case {
        const char* name;
        unsigned vk;
        bool shift, ctrl, alt;
        Codes codes;
    } cases[] = {
        {"Up", VK_UP_, false, false, false, {0, 72}},
        {"Down", VK_DOWN_, false, false, false, {0, 80}},
        {"Left", VK_LEFT_, false, false, false, {0, 75}},
        {"Right", VK_RIGHT_, false, false, false, {0, 77}},
        {"Shift+Right is still an arrow", VK_RIGHT_, true, false, false, {0, 77}},
        {"Ctrl+Left", VK_LEFT_, false, true, false, {0, 115}},
        {"Ctrl+Right", VK_RIGHT_, false, true, false, {0, 116}},
        {"Ctrl+Up", VK_UP_, false, true, false, {0, 141}},
        {"Alt+Up", VK_UP_, false, false, true, {0, 152}},
        {"Alt+Down", VK_DOWN_, false, false, true, {0, 160}},
        {"Home", VK_HOME_, false, false, false, {0, 71}},
        {"End", VK_END_, false, false, false, {0, 79}},
        {"Page Up", VK_PGUP, false, false, false, {0, 73}},
        {"Page Down", VK_PGDN, false, false, false, {0, 81}},
        {"Insert", VK_INS, false, false, false, {0, 82}},
        {"Delete", VK_DEL, false, false, false, {0, 83}},
        {"F1", VK_F1_, false, false, false, {0, 59}},
        {"F10 (not the system menu)", VK_F1_ + 9, false, false, false, {0, 68}},
        {"F11", VK_F1_ + 10, false, false, false, {0, 133}},
        {"F12", VK_F12_, false, false, false, {0, 134}},
        {"Shift+F1", VK_F1_, true, false, false, {0, 84}},
        {"Ctrl+F1", VK_F1_, false, true, false, {0, 94}},
        {"Alt+F4", VK_F4_, false, false, true, {0, 107}},
        {"F13 gives nothing", VK_F12_ + 1, false, false, false, {}},
        {"the A key types, as WM_CHAR", 0x41, false, false, false, {}},
        {"Enter comes as WM_CHAR", 0x0D, false, false, false, {}},
        {"Shift alone", 0x10, true, false, false, {}},
    };
    // Each row is reported by its name, so a failing row is found without counting rows.
    for (const Case& c : cases) EXPECT_EQ(keyDownCodes(c.vk, c.shift, c.ctrl, c.alt), c.codes) << c.name;
}

// sysCharCodes takes the character of a WM_SYSCHAR, the message Alt with a typing key sends. Both
// cases of a letter map to the same pair, and Space gives nothing, so the window's own Alt+Space
// is left alone.
TEST(Win32Keys, AltWithACharacter) {
    EXPECT_EQ(sysCharCodes(u'x'), (Codes{0, 45}));
    EXPECT_EQ(sysCharCodes(u'X'), (Codes{0, 45})) << "with Shift too";
    EXPECT_EQ(sysCharCodes(u'q'), (Codes{0, 16}));
    EXPECT_EQ(sysCharCodes(u'1'), (Codes{0, 120}));
    EXPECT_EQ(sysCharCodes(u'0'), (Codes{0, 129}));
    EXPECT_EQ(sysCharCodes(u' '), Codes{}) << "Alt+Space is the system menu's";
}

// Each case checks what a whole sequence of units yields, with every result appended in order. A
// character of code page 437 gives its single byte (é is 0x82); any other gives '?'. Shift matters
// only for Tab, where Shift+Tab gives {0, 15} instead of 9.
TEST(Win32Keys, TypedUnitsOneByOne) {
    struct Case {
        const char* name;
        std::u16string units;  // WM_CHARs in order
        bool shift;
        Codes codes;  // all they give
    } cases[] = {
        {"a letter", u"a", false, {'a'}},
        {"capital", u"H", true, {'H'}},
        {"Enter", u"\r", false, {13}},
        {"Ctrl+Enter", u"\n", false, {10}},
        {"Escape", u"\x1b", false, {27}},
        {"Backspace", u"\b", false, {8}},
        {"Ctrl+Backspace", u"\x7f", false, {127}},
        {"Tab", u"\t", false, {9}},
        {"Shift+Tab", u"\t", true, {0, 15}},
        {"Ctrl+A", u"\x01", false, {1}},
        {"Ctrl+Z", u"\x1a", false, {26}},
        {"Ctrl+\\ has no code", u"\x1c", false, {}},
        {"e acute", u"\u00e9", false, {0x82}},
        {"German sharp s", u"\u00df", false, {0xE1}},
        {"box drawing", u"\u2502", false, {0xB3}},
        {"euro sign, not in code page 437", u"\u20ac", false, {'?'}},
        {"a character beyond 16 bits: one code", u"\U0001F600", false, {'?'}},
        {"two of them", u"\U0001F600\U0001F600", false, {'?', '?'}},
        {"a pair between letters", u"a\U0001F600b", false, {'a', '?', 'b'}},
        {"a second half alone",
         u"\xdc00"
         "a",
         false,
         {'?', 'a'}},
        {"a first half alone, then a letter",
         u"\xd83d"
         "a",
         false,
         {'?', 'a'}},
        {"a first half alone, then another pair", u"\xd83d\U0001F600", false, {'?', '?'}},
    };
    for (const Case& c : cases) {
        // A fresh reader per case, so a first half left waiting by one case cannot join the next.
        CharReader reader;
        Codes got;
        // Surrogates: a whole pair gives one '?', and a lone second half gives '?' at once. A lone
        // first half gives '?' when the next unit is not a second half. In the last case that next
        // unit is itself a first half, so it waits in turn and its pair then yields the second
        // '?'.
        for (char16_t u : c.units)
            for (uint8_t code : reader.unit(u, c.shift)) got.push_back(code);
        EXPECT_EQ(got, c.codes) << c.name;
    }
}

// The reader holds state between calls: 0xD83D alone returns nothing, and 0xDE00 completes the
// pair to one '?'. The pending half is then cleared, so the following 'a' comes out alone.
TEST(Win32Keys, AFirstHalfWaitsForItsSecond) {
    CharReader reader;
    EXPECT_EQ(reader.unit(0xD83D, false), Codes{}) << "nothing until the pair is whole";
    EXPECT_EQ(reader.unit(0xDE00, false), Codes{'?'});
    EXPECT_EQ(reader.unit(u'a', false), Codes{'a'}) << "nothing left over from the pair";
}

// A day typed in the user's short date format, as Windows' patterns write
// them, becomes the day written YYYY-MM-DD; anything else is refused ("").
TEST(Win32Dates, ADayInTheUsersShortDateFormat) {
    // Each case is the typed text, the user's pattern in Windows' notation, and the expected
    // YYYY-MM-DD day, or "" for a refusal.
    const struct {
        const char* text;
        const char* pattern;
        const char* day;
    } cases[] = {
        // Dutch (Netherlands), German, English (United States and Kingdom).
        {"1-3-1950", "d-M-yyyy", "1950-03-01"},
        {"01-03-1950", "d-M-yyyy", "1950-03-01"},
        {" 17-6-1941 ", "d-M-yyyy", "1941-06-17"},
        {"1.3.1950", "dd.MM.yyyy", "1950-03-01"},
        {"29.02.1952", "dd.MM.yyyy", "1952-02-29"},
        {"3/1/1950", "M/d/yyyy", "1950-03-01"},
        {"01/03/1950", "dd/MM/yyyy", "1950-03-01"},
        {"1950-03-01", "yyyy-MM-dd", "1950-03-01"},
        // Two-digit years are the record's century; four digits are taken too.
        {"1-3-50", "d-M-yy", "1950-03-01"},
        {"1-3-1950", "d-M-yy", "1950-03-01"},
        // A space in the pattern takes any spaces; quoted text as written.
        {"1.  3. 1950", "d. M. yyyy", "1950-03-01"},
        {"1950y3m1", "yyyy'y'M'm'd", "1950-03-01"},
        // Not a real day, not this format, or more than one date.
        {"29-2-1950", "d-M-yyyy", ""},
        {"31-4-1950", "d-M-yyyy", ""},
        {"0-3-1950", "d-M-yyyy", ""},
        {"1-13-1950", "d-M-yyyy", ""},
        {"1950-03-01", "d-M-yyyy", ""},
        {"1/3/1950", "d-M-yyyy", ""},
        {"1-3-50", "d-M-yyyy", ""},
        {"1-3-19500", "d-M-yyyy", ""},
        {"123-3-1950", "d-M-yyyy", ""},
        {"1-3", "d-M-yyyy", ""},
        {"1-3-1950-", "d-M-yyyy", ""},
        {"", "d-M-yyyy", ""},
        {"a-3-1950", "d-M-yyyy", ""},
        // Patterns it cannot read: names of months and weekdays, an era, a
        // field twice or missing.
        {"1-Mar-1950", "d-MMM-yyyy", ""},
        {"wo 1-3-1950", "ddd d-M-yyyy", ""},
        {"1-3-1950", "d-M-yyyy gg", ""},
        {"1-3-1950", "d-M-yyy", ""},
        {"1-3", "d-M", ""},
        {"1-1-3-1950", "d-d-M-yyyy", ""},
        {"1-3-1950", "d-M-'yyyy", ""},
    };
    // SCOPED_TRACE adds the text and the pattern to every failure message of this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' as " + c.pattern);
        // Spaces around the text and leading zeros in a single-letter field are accepted. yy also
        // takes a four-digit year, but yyyy refuses two digits. An unclosed quote, or a year of
        // three y's, makes the whole pattern unreadable.
        EXPECT_EQ(localDay(c.text, c.pattern), c.day);
    }
}

// patternWords writes the pattern for a person to read: each field in upper case at its width, and
// quoted text without its quotes. The month-name pattern d-MMM-yyyy gives "", as localDay refuses
// it too.
TEST(Win32Dates, ThePatternInWords) {
    EXPECT_EQ(patternWords("d-M-yyyy"), "D-M-YYYY");
    EXPECT_EQ(patternWords("dd.MM.yyyy"), "DD.MM.YYYY");
    EXPECT_EQ(patternWords("M/d/yy"), "M/D/YY");
    EXPECT_EQ(patternWords("yyyy'y'M'm'd"), "YYYYyMmD");
    EXPECT_EQ(patternWords("d-MMM-yyyy"), "");
}

}  // namespace
