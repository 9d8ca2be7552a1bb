// From key presses to codes, key scripts, and the option stepping every screen uses.
#include <cctype>
#include <clocale>

#include "Units/UNTPROGDELEN.h"
#include "frontends/headless/headless.h"
#include "platform/crt.h"
#include "platform/testing.h"
#include "platform/keys.h"
#include "support.h"

using platform::Key;
using platform::KeyPress;
using Codes = std::vector<uint8_t>;

namespace {

// A key press with its modifiers. The character matters only for Key::Character; the other keys
// leave it 0.
KeyPress press(Key k, bool shift = false, bool ctrl = false, bool alt = false, char32_t ch = 0) {
    KeyPress p;
    p.key = k;
    p.shift = shift;
    p.ctrl = ctrl;
    p.alt = alt;
    p.ch = ch;
    return p;
}

// Characters give their code page 437 byte (ä 0x84, ß 0xE1), or '?' when they have none. Ctrl with
// a letter gives its place in the alphabet in either case (c 3, Z 26). Special keys and Alt chords
// give 0 and then a second code; Alt with a letter gives the code of the letter's key (x 45, q
// 16). Alt-F4 and the window's close both give 0, 107.
TEST(KeyCodes, EveryKindOfKey) {
    struct Case {
        KeyPress p;
        Codes want;
    } cases[] = {
        {press(Key::Character, false, false, false, U'a'), {97}},
        {press(Key::Character, true, false, false, U'H'), {72}},
        {press(Key::Character, false, false, false, U'ä'), {0x84}},
        {press(Key::Character, false, false, false, U'ß'), {0xE1}},
        {press(Key::Character, false, false, false, U'€'), {'?'}},  // no code page 437 byte: confirms
        {press(Key::Enter), {13}},
        {press(Key::Escape), {27}},
        {press(Key::Backspace), {8}},
        {press(Key::Tab), {9}},
        {press(Key::Character, false, true, false, U'c'), {3}},
        {press(Key::Character, false, true, false, U'Z'), {26}},
        {press(Key::Up), {0, 72}},
        {press(Key::Left), {0, 75}},
        {press(Key::Right), {0, 77}},
        {press(Key::Down), {0, 80}},
        {press(Key::Home), {0, 71}},
        {press(Key::End), {0, 79}},
        {press(Key::PgUp), {0, 73}},
        {press(Key::PgDn), {0, 81}},
        {press(Key::Ins), {0, 82}},
        {press(Key::Del), {0, 83}},
        {press(Key::F1), {0, 59}},
        {press(Key::F10), {0, 68}},
        {press(Key::F11), {0, 133}},
        {press(Key::F12), {0, 134}},
        {press(Key::Left, false, true), {0, 115}},
        {press(Key::Right, false, true), {0, 116}},
        {press(Key::Up, false, true), {0, 141}},
        {press(Key::Down, false, true), {0, 145}},
        {press(Key::Up, false, false, true), {0, 152}},
        {press(Key::Left, false, false, true), {0, 155}},
        {press(Key::Right, false, false, true), {0, 157}},
        {press(Key::Down, false, false, true), {0, 160}},
        {press(Key::Character, false, false, true, U'x'), {0, 45}},
        {press(Key::Character, false, false, true, U'q'), {0, 16}},
        {press(Key::F4, false, false, true), {0, 107}},
        {press(Key::Close), {0, 107}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::keyCodes(c.p), c.want) << "key " << static_cast<int>(c.p.key) << " ch " << +c.p.ch;
}

// Typed text as the window systems deliver it: UTF-8 (SDL, a browser) and
// UTF-16 (Windows), each character its code page 437 byte.
TEST(KeyCodes, TypedTextInUtf8AndUtf16) {
    // Each text is given in both encodings and must give the same bytes. That is one code per
    // character, and '?' for anything without a byte or not well formed (cut short, overlong, a
    // lone surrogate). Control characters give nothing at all.
    struct Case {
        std::string utf8;
        std::u16string utf16;
        Codes want;
    } cases[] = {
        {"a", u"a", {97}},
        {"H7#", u"H7#", {72, 55, 35}},
        {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", u"\u00E4\u00F6\u00FC\u00DF", {0x84, 0x94, 0x81, 0xE1}},
        {"\xE2\x82\xAC", u"\u20AC", {'?'}},                    // the euro sign has no byte
        {"\xF0\x9F\x98\x80", u"\U0001F600", {'?'}},            // beyond the BMP: one character, one code
        {"\xC3", std::u16string(1, char16_t(0xD83D)), {'?'}},  // cut short
        {"\xC0\xAF", std::u16string{char16_t(0xDE00), char16_t(0xDE00)}, {'?', '?'}},  // overlong / lone low surrogate
        {"\r\x1B\t", u"\r\x1B\t", {}},  // control characters come as key presses, not as text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::textCodes(c.utf8), c.want) << "UTF-8 " << ::testing::PrintToString(c.utf8);
        EXPECT_EQ(platform::textCodes(c.utf16), c.want) << "UTF-16 case for " << ::testing::PrintToString(c.utf8);
    }
}

// One script with every kind of token: names in any case, a repeat, the ahead: prefix, single
// characters, a hexadecimal byte, ctrl- and alt- chords, close, space and f12. right*3 stays one
// step with count 3. The wait count is 1 + 3 + 10 steps of 1 = 14, leaving out the ahead enter.
TEST(KeyScript, TokensRepeatsAndTypeAhead) {
    std::vector<platform::ScriptStep> steps;
    std::string why;
    ASSERT_TRUE(
        platform::parseKeyScript("UP right*3 ahead:enter a H 7 # 0x1b ctrl-left alt-f4 close space f12", steps, why))
        << why;
    std::vector<std::pair<Codes, long>> codes;
    for (const auto& s : steps) codes.push_back({s.codes, s.count});
    const std::vector<std::pair<Codes, long>> want = {
        {{0, 72}, 1}, {{0, 77}, 3},  {{13}, 1},     {{97}, 1},     {{72}, 1}, {{55}, 1},    {{35}, 1},
        {{27}, 1},    {{0, 115}, 1}, {{0, 107}, 1}, {{0, 107}, 1}, {{32}, 1}, {{0, 134}, 1}};
    EXPECT_EQ(codes, want);
    EXPECT_TRUE(steps[2].ahead);
    EXPECT_FALSE(steps[1].ahead);
    EXPECT_EQ(platform::keysWaitedFor(steps), 14) << "the typed-ahead enter is not waited for";

    // A misspelled name, a repeat that is not a number, a bad hexadecimal byte, a chord with no
    // key, two characters in one token, and a function key past f12: each is refused with a
    // reason.
    for (const char* bad : {"upp", "right*x", "0xZZ", "ctrl-", "ab", "f13"}) {
        EXPECT_FALSE(platform::parseKeyScript(bad, steps, why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}

// Key names read the same in any case under a locale whose single-byte
// lower case of 'I' is not 'i' (Turkish in ISO-8859-9: a dotless i), as a
// front end or a library it loads might set.
TEST(KeyScript, NamesInCapitalsReadTheSameUnderATurkishLocale) {
    // The locale is saved here and put back before the first assertion, because ASSERT_TRUE
    // returns early and would otherwise leave it Turkish for later tests.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    tv::TempDir dir;
    // Skips unless one of these locales can be set, or made, so that tolower('I') really differs
    // from 'i'.
    if (!tv::useLocale(LC_CTYPE, {"tr_TR.ISO-8859-9", "tr_TR.iso88599", "tr_TR"}, "tr_TR.ISO-8859-9", dir,
                       [] { return std::tolower('I') != 'i'; }))
        GTEST_SKIP() << "no Turkish single-byte locale here, and none could be made with localedef "
                        "(Debian: the locales package)";
    std::vector<platform::ScriptStep> steps;
    std::string why;
    // Most names carry a capital I, which lower-casing under this locale would not turn into 'i'.
    const bool read = platform::parseKeyScript("RIGHT INS HOME CTRL-RIGHT ALT-F4", steps, why);
    std::setlocale(LC_CTYPE, before.c_str());
    ASSERT_TRUE(read) << why;
    std::vector<Codes> codes;
    for (const auto& s : steps) codes.push_back(s.codes);
    const std::vector<Codes> want = {{0, 77}, {0, 82}, {0, 71}, {0, 116}, {0, 107}};
    EXPECT_EQ(codes, want);
}

// A repeat is one step whatever its count, and \r, \n, \t, \v, \f and space all separate. right*0
// gives no step, so the third script holds only left with one key waited for. Ahead steps are not
// counted as waited for.
TEST(KeyScript, RepeatsStayOneStepAndAnyLineEndSeparates) {
    struct Case {
        const char* script;
        size_t steps;
        long long waited;
    } cases[] = {
        {"a*10000000 a*10000000 a*10000000 a*10000000", 4, 40'000'000},
        {"enter\r\nup\r\n", 2, 2},
        {"\r\n\tright*0 \v\fleft\r", 1, 1},
        {"ahead:x*10000000 up", 2, 1},
    };
    for (const Case& c : cases) {
        std::vector<platform::ScriptStep> steps;
        std::string why;
        ASSERT_TRUE(platform::parseKeyScript(c.script, steps, why)) << c.script << ": " << why;
        EXPECT_EQ(steps.size(), c.steps) << c.script;
        EXPECT_EQ(platform::keysWaitedFor(steps), c.waited) << c.script;
    }
    // 201 tokens of ten million make 2,010,000,000 keys, past the limit of 2,000,000,000.
    std::string script;
    for (int i = 0; i < 201; ++i) script += "a*10000000 ";
    std::vector<platform::ScriptStep> steps;
    std::string why;
    EXPECT_FALSE(platform::parseKeyScript(script, steps, why));
    EXPECT_EQ(why, "the key script holds 2,010,000,000 keys; a script holds at most 2,000,000,000");
    // The whole script's count is named, not the token it passed at.
    const struct {
        const char* script;
        const char* why;
    } tooMany[] = {
        {"a*1000000000 b*1000000001", "the key script holds 2,000,000,001 keys; a script holds at most 2,000,000,000"},
        {"a*2000000001 up", "the key script holds 2,000,000,002 keys; a script holds at most 2,000,000,000"},
        {"up a*99999999999999999999 down",
         "the key script holds more than 1,000,000,000,000,000,000 keys; a script holds at most 2,000,000,000"},
    };
    for (const auto& c : tooMany) {
        EXPECT_FALSE(platform::parseKeyScript(c.script, steps, why)) << c.script;
        EXPECT_EQ(why, c.why);
    }
    // A script of exactly the most keys is taken; its counts beyond 10,000,000 a token too.
    EXPECT_TRUE(platform::parseKeyScript("a*1000000000 b*1000000000", steps, why)) << why;
    EXPECT_EQ(platform::keysWaitedFor(steps), 2'000'000'000);
    // An escape sequence used as a token is refused, and its ESC byte is shown as \x1B in the
    // message.
    EXPECT_FALSE(platform::parseKeyScript("up \x1b[2J", steps, why));
    EXPECT_EQ(why, "unknown key token '\\x1B[2J'") << "a control byte is shown, not sent to the terminal";
}

// right*2 and down*2 are each read twice as the arrow's second code (M 77, P 80). The ten million
// x typed ahead between them are dropped. A fifth read finds no keys and throws Halt.
TEST(KeyReading, ARepeatedKeyIsPressedItsCountOfTimes) {
    std::vector<platform::ScriptStep> steps;
    std::string why;
    ASSERT_TRUE(platform::parseKeyScript("right*2 ahead:x*10000000 down*2", steps, why));
    platform::HeadlessDisplay display(steps, nullptr);
    // LEESKEY reads through the attached display. It is opened before the first read and detached
    // at the end so it does not outlive the test.
    platform::testing::attach(&display);
    display.open("test", why);
    std::string read;
    char ch = 0;
    for (int i = 0; i < 4; ++i) {
        UNTPROGDELEN::LEESKEY(ch);
        read += ch;
    }
    EXPECT_EQ(read, "MMPP") << "the x typed while the program was busy are dropped";
    EXPECT_THROW(UNTPROGDELEN::LEESKEY(ch), platform::Halt) << "the keys ran out";
    EXPECT_EQ(display.frames(), 5);
    platform::testing::detach();
}

// STAP takes an arrow's second code. H (Up) and K (Left) step kk down, and P (Down) and M (Right)
// step it up, wrapping between nn and nx (H from 1 gives 6, M from 11 gives 1) and returning
// false. Other keys, lower-case h and k included, leave kk unchanged and return true.
TEST(OptionStepping, ArrowsStepWithWrapAroundOtherKeysConfirm) {
    struct Case {
        char key;
        int16_t from, nn, nx, to;
        bool confirmed;
    } cases[] = {
        {'H', 1, 1, 6, 6, false},   {'K', 3, 1, 3, 2, false},   {'P', 6, 1, 6, 1, false}, {'M', 10, 1, 11, 11, false},
        {'M', 11, 1, 11, 1, false}, {'K', 1, 1, 11, 11, false}, {'h', 4, 1, 6, 4, true},  {'k', 4, 1, 6, 4, true},
        {13, 4, 1, 6, 4, true},     {27, 2, 1, 3, 2, true},     {107, 3, 1, 3, 3, true},  {115, 5, 1, 11, 5, true},
    };
    for (const Case& c : cases) {
        int16_t kk = c.from;
        EXPECT_EQ(UNTPROGDELEN::STAP(c.key, kk, c.nn, c.nx), c.confirmed) << "key " << int(c.key) << " from " << c.from;
        EXPECT_EQ(kk, c.to) << "key " << int(c.key) << " from " << c.from;
    }
}

// a and b are typed before any read and are dropped. The first read skips Up's leading 0 and gives
// H. Down and x, typed ahead after it, are dropped, so the second read gives enter's 13.
TEST(KeyReading, DropsTypeAheadAndSkipsTheZeroOfSpecialKeys) {
    std::vector<platform::ScriptStep> steps;
    std::string why;
    ASSERT_TRUE(platform::parseKeyScript("ahead:a ahead:b up ahead:down ahead:x enter", steps, why));
    platform::HeadlessDisplay display(steps, nullptr);
    platform::testing::attach(&display);
    display.open("test", why);
    char ch = 0;
    UNTPROGDELEN::LEESKEY(ch);
    EXPECT_EQ(ch, 'H') << "a and b were typed before the read began; Up gives its second code";
    UNTPROGDELEN::LEESKEY(ch);
    EXPECT_EQ(ch, 13) << "Down and x were typed while the program was busy";
    EXPECT_THROW(UNTPROGDELEN::LEESKEY(ch), platform::Halt) << "the keys ran out";
    platform::testing::detach();
}

// Of 100,000 keys pushed, only 256 stay queued. ReadKey drains the queue so it is empty for the
// tests after this one.
TEST(KeyReading, TypedAheadKeysBeyondTheBufferAreDropped) {
    for (int i = 0; i < 100000; ++i) platform::pushKey('x');
    int queued = 0;
    while (platform::keyQueued()) {
        WinCrt::ReadKey();
        ++queued;
    }
    EXPECT_EQ(queued, 256);
}

}  // namespace
