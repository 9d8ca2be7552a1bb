// The words of a day to open on, as the viewer's command line and the page's
// address give them: exactly the words torvelin-snap takes, nothing a
// number parser or a lookup table would let through, and said in the words
// of the place they came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/viewer_cli.h"

namespace {

using viewercli::JumpWords;
using viewercli::Naming;

// One set of day words and what readJump must make of them. `said` is the exact refusal text under
// command-line naming. When it is empty, `view` and `language` are the numbers the jump must
// carry: 1 or 2 for the views, and 1, 2, 3 for nl, en, de. Refused cases leave both at 0 and are
// never checked against them.
struct Case {
    const char* what;
    JumpWords words;
    std::string said;  // on the command line; "" when taken
    int view = 0, language = 0;
};

// Words for a jump to a fixed well-formed date with the given view and language. Screen and twice
// keep what a default-constructed JumpWords holds, so only view and language vary between cases.
JumpWords day(std::optional<std::string> view, std::optional<std::string> language = std::nullopt) {
    JumpWords w;
    w.date = "1941-06-01";
    w.view = std::move(view);
    w.language = std::move(language);
    return w;
}

TEST(JumpWords, OnlyTheExactWordsAreTaken) {
    // Refusals name the option in its command-line spelling, as Naming::CommandLine asks.
    const std::string VIEW = "--view takes 1 or 2", LANGUAGE = "--language takes nl, en or de";
    const std::vector<Case> cases = {
        {"view 1", day("1"), "", 1, 1},
        {"view 2", day("2"), "", 2, 1},
        {"no view", day(std::nullopt), "", 1, 1},
        {"an empty view: the default", day(""), "", 1, 1},
        {"a fraction", day("1.5"), VIEW},
        {"hexadecimal", day("0x2"), VIEW},
        {"a sign", day("+2"), VIEW},
        {"a leading zero", day("02"), VIEW},
        {"a space before", day(" 2"), VIEW},
        {"a space after", day("2 "), VIEW},
        {"an exponent", day("2e0"), VIEW},
        {"a 0 byte after it", day(std::string("1\0", 2)), VIEW},
        {"view 0", day("0"), VIEW},
        {"view 3", day("3"), VIEW},
        {"Dutch", day("1", "nl"), "", 1, 1},
        {"English", day("2", "en"), "", 2, 2},
        {"German", day("1", "de"), "", 1, 3},
        {"an empty language: Dutch", day("1", ""), "", 1, 1},
        {"an object's own property", day("1", "__proto__"), LANGUAGE},
        {"its constructor", day("1", "constructor"), LANGUAGE},
        {"its toString", day("1", "toString"), LANGUAGE},
        {"capitals", day("1", "EN"), LANGUAGE},
        {"a space after the language", day("1", "en "), LANGUAGE},
        {"the language's number", day("1", "2"), LANGUAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts true so that a refusal must clear it, while a taken case must leave it set.
        bool jumping = true;
        route::Jump j;
        std::string why;
        const bool ok = viewercli::readJump(c.words, Naming::CommandLine, jumping, j, why);
        EXPECT_EQ(ok, c.said.empty());
        EXPECT_EQ(jumping, c.said.empty());
        if (!c.said.empty()) {
            EXPECT_EQ(why, c.said);
            continue;
        }
        EXPECT_EQ(j.date, "1941-06-01");
        // No screen word was given, so a taken jump opens on the listing. A missing or empty view
        // and an empty language fall back to 1, as the cases expect.
        EXPECT_EQ(j.screen, "listing");
        EXPECT_EQ(j.view, c.view);
        EXPECT_EQ(j.language, c.language);
    }
}

// The same faults in the page's address are named as the address names them.
TEST(JumpWords, SaidInTheWordsOfWhereTheyCameFrom) {
    // Each fault's expected text under both namings. Options read as --name on the command line
    // and as ?name= in the address. The jump's own checks on date, screen and views give one text
    // for both.
    struct Said {
        const char* what;
        JumpWords words;
        const char* commandLine;
        const char* address;
    };
    // A view and a language but no date: refused, because --screen and --view go only with a date,
    // even though a language alone is taken.
    JumpWords noDate;
    noDate.language = "en";
    noDate.view = "2";
    JumpWords twice = day("1");
    // `twice` names an option the words met twice, and readJump reports that option as given
    // twice.
    twice.twice = "view";
    JumpWords wells = day("2");
    // The wells chart has a single view, so view 2 is refused by the jump's own check.
    wells.screen = "wells";
    JumpWords badDate = day("1");
    badDate.date = "";
    JumpWords badScreen = day("1");
    badScreen.screen = "__proto__";
    const std::vector<Said> cases = {
        {"a view", day("1.5"), "--view takes 1 or 2", "?view= takes 1 or 2"},
        {"a language", day("1", "constructor"), "--language takes nl, en or de", "?language= takes nl, en or de"},
        {"no date", noDate, "--screen and --view go with --date", "?screen= and ?view= go with ?date="},
        {"given twice", twice, "--view given twice", "?view= given twice"},
        // What the jump's own check says is the same in both places.
        {"one view only", wells, "the wells chart has one view", "the wells chart has one view"},
        {"an empty date", badDate, "the date takes a real day as YYYY-MM-DD, not ''",
         "the date takes a real day as YYYY-MM-DD, not ''"},
        {"a screen", badScreen, "the screen is listing, operation, balance, piezometers or wells, not '__proto__'",
         "the screen is listing, operation, balance, piezometers or wells, not '__proto__'"},
    };
    for (const Said& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must be refused, and must clear jumping, under both namings.
        for (const Naming n : {Naming::CommandLine, Naming::Address}) {
            bool jumping = true;
            route::Jump j;
            std::string why;
            EXPECT_FALSE(viewercli::readJump(c.words, n, jumping, j, why));
            EXPECT_FALSE(jumping);
            EXPECT_EQ(why, n == Naming::CommandLine ? c.commandLine : c.address);
        }
    }
    bool jumping = true;
    route::Jump j;
    std::string why;
    // Empty words from the address are taken, with jumping cleared and no message, so such an
    // address opens no particular day.
    EXPECT_TRUE(viewercli::readJump(JumpWords{}, Naming::Address, jumping, j, why));
    EXPECT_FALSE(jumping);
    EXPECT_EQ(why, "");
}

// The command line reads its arguments into those words: each option once,
// with a value, and the day's words only with --date.
TEST(ViewerCommandLine, ReadsTheWordsOfADay) {
    // `said` is the message between the "torvelin: " prefix and the --help pointer, and is empty
    // when parse returns -1 to go on. `view` 0 on a jumping line marks a language alone, with no
    // date and no screen.
    struct Line {
        std::vector<std::string> args;
        std::string said;  // on stderr after "torvelin: ", before the pointer to --help; "" to go on
        bool jumping;
        int view, language;
        std::string file;
    };
    const std::vector<Line> lines = {
        {{}, "", false, 0, 0, ""},
        {{"my file.vss"}, "", false, 0, 0, "my file.vss"},
        {{"--date", "1941-06-01", "--view", "2", "--language", "de", "x.vss"}, "", true, 2, 3, "x.vss"},
        {{"--date", "1941-06-01", "--view", ""}, "", true, 1, 1, ""},
        {{"--date", "1941-06-01", "--view", "0x2"}, "--view takes 1 or 2", false, 0, 0, ""},
        {{"--date", "1941-06-01", "--language", "__proto__"}, "--language takes nl, en or de", false, 0, 0, ""},
        {{"--date", "1941-06-01", "--view", "1", "--view", "2"}, "--view given twice", false, 0, 0, ""},
        {{"--view", "1"}, "--screen and --view go with --date", false, 0, 0, ""},
        {{"--screen", "wells", "--language", "en"}, "--screen and --view go with --date", false, 0, 0, ""},
        // A language alone: the main menu in it.
        {{"--language", "en"}, "", true, 0, 2, ""},
        {{"x.vss", "--language", "de"}, "", true, 0, 3, "x.vss"},
        {{"--language", ""}, "", true, 0, 1, ""},
        {{"--language", "fr"}, "--language takes nl, en or de", false, 0, 0, ""},
        {{"--date"}, "--date needs a value", false, 0, 0, ""},
    };
    for (const Line& l : lines) {
        std::string joined;
        for (const std::string& a : l.args) joined += " " + a;
        SCOPED_TRACE("torvelin" + joined);
        viewercli::Args a;
        testing::internal::CaptureStderr();
        // parse returns 2 after printing its one-line message, and -1 with nothing on stderr when
        // the program should go on.
        const int status = viewercli::parse(l.args, a);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!l.said.empty()) {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(err, "torvelin: " + l.said + " (torvelin --help tells the options)\n");
            continue;
        }
        EXPECT_EQ(status, -1);
        EXPECT_EQ(err, "");
        EXPECT_EQ(a.jumping, l.jumping);
        EXPECT_EQ(a.file, l.file);
        // A line with neither --date nor --language only names, at most, the file.
        if (!l.jumping) continue;
        // With --date the jump holds a date and a screen, the screen filled even when not given. A
        // language alone leaves both empty, so view 0 stands for both.
        EXPECT_EQ(a.jump.date.empty(), l.view == 0);
        EXPECT_EQ(a.jump.screen.empty(), l.view == 0);
        EXPECT_EQ(a.jump.view, l.view);
        EXPECT_EQ(a.jump.language, l.language);
    }
}

}  // namespace
