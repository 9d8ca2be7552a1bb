// The viewer's command line, shared by the windowed front ends:
//   torvelin [FILE] [--date YYYY-MM-DD [--screen SCREEN] [--view 1|2]] [--language nl|en|de]
// FILE is the observation file, of any name and in any folder (without it,
// TORVELIN.VSs in the current folder); --date opens the viewer on that day by
// typing the keys a user would type, with torvelin-snap's words.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "UNTLYSI0.h"
#include "frontends/route/pointer.h"
#include "frontends/viewer_window.h"
#include "platform/printable.h"
#include "version.h"

namespace viewercli {

inline constexpr const char* HELP =
    "usage: torvelin [FILE] [--date YYYY-MM-DD [--screen SCREEN] [--view 1|2]]\n"
    "                [--language nl|en|de]\n"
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
    "--language without --date opens the main menu in that language.\n"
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

// The words of a day to open on, each as given or not given: the command
// line's --date, --screen, --view and --language, the page's ?date=,
// ?screen=, ?view= and ?language=. `twice` names one given twice.
struct JumpWords {
    std::optional<std::string> date, screen, view, language;
    std::string twice;  // "date", "screen", "view" or "language"; "" when none
};

// How what is said names the words: "--view" or "?view=".
enum class Naming { CommandLine, Address };

inline std::string wordName(const char* word, Naming n) {
    return n == Naming::CommandLine ? std::string("--") + word : std::string("?") + word + "=";
}

// Reads the words of a day to open on: true, with `jumping` when a date was
// given and the jump in `j` (screen listing, view 1 and Dutch unless asked,
// as an empty word asks too), or a language alone (the main menu in that
// language, as the language screen's keys for it open it); false with what
// is wrong in `why`, said as the command line says it. The view is exactly 1
// or 2 and the language exactly nl, en or de: no other spelling, no space,
// no sign.
inline bool readJump(const JumpWords& w, Naming n, bool& jumping, route::Jump& j, std::string& why) {
    jumping = false;
    if (!w.twice.empty()) return why = wordName(w.twice.c_str(), n) + " given twice", false;
    if (!w.date && (w.screen || w.view))
        return why = wordName("screen", n) + " and " + wordName("view", n) + " go with " + wordName("date", n), false;
    if (!w.date && !w.language) return true;
    route::Jump r;
    const std::string view = w.view.value_or(""), language = w.language.value_or("");
    if (language.empty() || language == "nl") r.language = 1;
    else if (language == "en") r.language = 2;
    else if (language == "de") r.language = 3;
    else return why = wordName("language", n) + " takes nl, en or de", false;
    if (!w.date) {
        j = r;
        jumping = true;
        return true;
    }
    r.date = *w.date;
    r.screen = w.screen && !w.screen->empty() ? *w.screen : "listing";
    if (view.empty() || view == "1") r.view = 1;
    else if (view == "2") r.view = 2;
    else return why = wordName("view", n) + " takes 1 or 2", false;
    if (!route::checkJump(r, why)) return false;
    j = r;
    jumping = true;
    return true;
}

// Reads the arguments (UTF-8). -1 to go on, else the status to end with
// after saying what was wrong (or the help or the version).
inline int parse(const std::vector<std::string>& argv, Args& a) {
    // What it says repeats the arguments: their control characters are shown
    // as \xNN, never sent to the terminal.
    auto bad = [](const std::string& why) {
        std::fprintf(stderr, "torvelin: %s (torvelin --help tells the options)\n", platform::printable(why).c_str());
        return 2;
    };
    JumpWords w;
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
        static const char* const WORDS[4] = {"date", "screen", "view", "language"};
        std::optional<std::string>* const VALUES[4] = {&w.date, &w.screen, &w.view, &w.language};
        int k = 0;
        while (k < 4 && o != wordName(WORDS[k], Naming::CommandLine)) ++k;
        if (k == 4) {
            if (o.size() > 1 && o[0] == '-' && o != "-") return bad("unknown option '" + o + "'");
            if (!a.file.empty()) return bad("one observation file, not '" + a.file + "' and '" + o + "'");
            // An empty name is no file (it would read TORVELIN.VSs here).
            if (o.empty())
                return bad(
                    "the observation file's name is empty; without FILE the viewer reads TORVELIN.VSs in the "
                    "current folder");
            a.file = o;
            continue;
        }
        if (VALUES[k]->has_value()) {
            w.twice = WORDS[k];
            break;
        }
        if (i + 1 >= argv.size()) return bad(o + " needs a value");
        *VALUES[k] = argv[++i];
    }
    std::string why;
    if (!readJump(w, Naming::CommandLine, a.jumping, a.jump, why)) return bad(why);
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
    at.lastStart = UNTLYSI0::LAATSTEBEGIN(f.records());
    if (route::planJump(at, f, a.jump, start.keys, why)) return true;
    // A damaged file explains a day not found.
    if (start.damaged) std::fprintf(stderr, "torvelin: %s\n", platform::printable(start.warning.text).c_str());
    std::fprintf(stderr, "torvelin: %s\n", platform::printable(why).c_str());
    return false;
}

}  // namespace viewercli
