// The windowed viewers' command line (SDL and Win32 read it alike): what it
// refuses and how it repeats an argument, in this process and, where the SDL
// viewer is built, as the real program says it before any window opens.
#include "frontends/viewer_cli.h"
#include "support.h"

namespace {

struct Said {
    int status;
    std::string err;
    viewercli::Args args;
};

Said parse(const std::vector<std::string>& argv) {
    Said s;
    testing::internal::CaptureStderr();
    s.status = viewercli::parse(argv, s.args);
    s.err = testing::internal::GetCapturedStderr();
    return s;
}

const std::string HINT = " (torvelin --help tells the options)\n";
const std::string EMPTY =
    "torvelin: the observation file's name is empty; without FILE the viewer reads TORVELIN.VSs in the current folder" +
    HINT;

}  // namespace

// An empty name is refused, never taken for TORVELIN.VSs here; control
// characters of an argument repeated are shown as \xNN, never sent to the
// terminal (ESC, BEL, a line end, the C1 control CSI).
TEST(ViewerCommandLine, EmptyNamesAndControlCharactersAreRefusedAndShown) {
    const struct {
        std::vector<std::string> argv;
        std::string err;
    } cases[] = {
        {{""}, EMPTY},
        {{"", "--date", "1941-06-01"}, EMPTY},
        {{"--date", "1941-06-01", ""}, EMPTY},
        {{"x.VSs", ""}, "torvelin: one observation file, not 'x.VSs' and ''" + HINT},
        {{"--date", "\x1b[31m1941-06-01"},
         "torvelin: the date takes a real day as YYYY-MM-DD, not '\\x1B[31m1941-06-01'" + HINT},
        {{"--screen\a"}, "torvelin: unknown option '--screen\\x07'" + HINT},
        {{"a\nb", "c\xc2\x9b"}, "torvelin: one observation file, not 'a\\x0Ab' and 'c\\x9B'" + HINT},
        {{"--date", "1941-06-01", "--screen", "wells\x1b]0;x\a"},
         "torvelin: the screen is listing, operation, balance, piezometers or wells, not 'wells\\x1B]0;x\\x07'" + HINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        const Said s = parse(c.argv);
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.err, c.err);
    }
    // What goes on: no FILE (TORVELIN.VSs here) and a name of any bytes but the empty one.
    const Said none = parse({});
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(none.args.file, "");
    const Said odd = parse({"a\nb\x1b.dat", "--date", "1941-06-01"});
    EXPECT_EQ(odd.status, -1) << odd.err;
    EXPECT_EQ(odd.args.file, "a\nb\x1b.dat");
    EXPECT_EQ(odd.err, "");
}

// The SDL viewer itself, with no display to open a window on: a refused
// command line is one line and status 2 before any window is tried (else
// it would say that it cannot open the window, status 1).
TEST(ViewerCommandLine, TheRealViewerSaysItBeforeAnyWindow) {
#ifndef TORVELIN_VIEWER
    GTEST_SKIP() << "the SDL viewer is not built";
#else
    tv::TempDir dir;
    tv::writeObservations(dir.path(), tv::days(40));
    const struct {
        std::string args;  // as a shell reads them
        std::string err;
    } cases[] = {
        {"''", EMPTY},
        {"'' --date 1941-06-01", EMPTY},
        {"--date \"$(printf '\\033[31m')\"",
         "torvelin: the date takes a real day as YYYY-MM-DD, not '\\x1B[31m'" + HINT},
        {"\"$(printf 'a\\nb')\" TORVELIN.VSs",
         "torvelin: one observation file, not 'a\\x0Ab' and 'TORVELIN.VSs'" + HINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const tv::Command r = tv::shell("cd " + dir.path().string() +
                                        " && env -u WAYLAND_DISPLAY DISPLAY= timeout 20 " TORVELIN_VIEWER " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
#endif
}
