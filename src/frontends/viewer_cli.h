// The viewer's command line, shared by the windowed front ends:
//   torvelin [FILE] [--date YYYY-MM-DD [--screen SCREEN] [--view 1|2] [--language nl|en|de]]
// FILE is the observation file, of any name and in any folder (without it,
// TORVELIN.VSs in the current folder); --date opens the viewer on that day by
// typing the keys a user would type, with torvelin-snap's words.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "UNTLYSI0.h"
#include "UNTLYSI1.h"
#include "frontends/route/pointer.h"
#include "frontends/viewer_window.h"
#include "version.h"

namespace viewercli {

inline constexpr const char* HELP =
    "usage: torvelin [FILE] [--date YYYY-MM-DD [--screen SCREEN] [--view 1|2]\n"
    "                [--language nl|en|de]]\n"
    "Shows the daily observation record of the Zelvantor lysimeter station, 1941-1961,\n"
    "in a window: the arrow keys move the highlight, any other key confirms it; a\n"
    "click or a tap on a language, a menu entry or a cell of the command bar chooses\n"
    "it, and the mouse wheel (or a sideways swipe) steps 23 days back or on.\n"
    "FILE is the observation file, of any name; without it the viewer reads\n"
    "TORVELIN.VSs in the current folder. A file dropped on the window starts the\n"
    "viewer afresh on it.\n"
    "--date opens the viewer on that day: SCREEN is listing (the default),\n"
    "operation, balance, piezometers or wells; --view 2 is the listing's second\n"
    "view or the lysimeter charts' tanks 2 and 3; --language nl (default), en, de.\n"
    "A day the file does not hold, or one the command bar's steps cannot reach, is\n"
    "said with the nearest day that works, and the viewer does not start (status 2).\n"
    "It writes nothing.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "torvelin-snap runs the same program without a window; torvelin-data checks and\n"
    "exports an observation file.\n";

struct Args {
    std::string file;  // empty: TORVELIN.VSs in the current folder
    bool jumping = false;
    route::Jump jump;
};

// Reads the arguments (UTF-8). -1 to go on, else the status to end with
// after saying what was wrong (or the help or the version).
inline int parse(const std::vector<std::string>& argv, Args& a) {
    auto bad = [](const std::string& why) {
        std::fprintf(stderr, "torvelin: %s (torvelin --help tells the options)\n", why.c_str());
        return 2;
    };
    bool given[4] = {};
    std::string view, language;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& o = argv[i];
        if (o == "--help" || o == "-h" || o == "/?") {
            std::fputs(HELP, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (o == "--version") {
            std::printf("%s\n", torvelin_version::line("torvelin").c_str());
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        static const char* const OPTIONS[4] = {"--date", "--screen", "--view", "--language"};
        int k = 0;
        while (k < 4 && o != OPTIONS[k]) ++k;
        if (k == 4) {
            if (o.size() > 1 && o[0] == '-' && o != "-") return bad("unknown option '" + o + "'");
            if (!a.file.empty()) return bad("one observation file, not '" + a.file + "' and '" + o + "'");
            a.file = o;
            continue;
        }
        if (given[k]) return bad(o + " given twice");
        if (i + 1 >= argv.size()) return bad(o + " needs a value");
        given[k] = true;
        const std::string& v = argv[++i];
        if (k == 0) a.jump.date = v;
        if (k == 1) a.jump.screen = v;
        if (k == 2) view = v;
        if (k == 3) language = v;
    }
    if (!given[0] && (given[1] || given[2] || given[3])) return bad("--screen, --view and --language go with --date");
    if (!given[0]) return -1;
    a.jumping = true;
    if (view.empty() || view == "1") a.jump.view = 1;
    else if (view == "2") a.jump.view = 2;
    else return bad("--view takes 1 or 2");
    if (language.empty() || language == "nl") a.jump.language = 1;
    else if (language == "en") a.jump.language = 2;
    else if (language == "de") a.jump.language = 3;
    else return bad("--language takes nl, en or de");
    if (a.jump.screen.empty()) a.jump.screen = "listing";
    std::string why;
    if (!route::checkJump(a.jump, why)) return bad(why);
    return -1;
}

// What the viewer works out before its window opens, with the file opened
// once for it all: the keys that open it on the day asked, and what is wrong
// with the file (said before the first screen). False after saying why the
// day cannot be (status 2 then). A file that cannot be read is left to the
// program, which says what is wrong with it.
inline bool prepare(const Args& a, viewerwindow::Start& start) {
    const std::string path = a.file.empty() ? std::string(UNTLYSI0::FILENAAM) : a.file;
    route::DayFile f;
    std::string why;
    if (!f.open(path, why)) return true;
    start.damaged = share::damage(f.file(), path, start.warning);
    if (!a.jumping) return true;
    platform::Standing at;
    at.place = platform::Place::Language;
    at.cell = 1;
    at.records = f.records();
    at.lastStart = UNTLYSI1::LAATSTEBEGIN(f.records());
    if (route::planJump(at, f, a.jump, start.keys, why)) return true;
    // A damaged file explains a day not found.
    if (start.damaged) std::fprintf(stderr, "torvelin: %s\n", start.warning.text.c_str());
    std::fprintf(stderr, "torvelin: %s\n", why.c_str());
    return false;
}

}  // namespace viewercli
