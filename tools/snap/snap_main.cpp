// torvelin-snap: the program, headless. Keys come from a script; every time
// the program waits for a key the screen is written as frame-NNN.png.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <algorithm>
#include <new>
#include <string>

#include "torvelin.h"
#include "version.h"
#include "frontends/headless/headless.h"
#include "png.h"
#include "common/folder.h"
#include "output/outfile.h"
#include "platform/printable.h"
#include "snapdate.h"
#include "frontends/route/route.h"
#include "frontends/share/share.h"
#include "UNTLYSI0.h"

namespace {

const char USAGE[] =
    "usage: torvelin-snap [--data DIR|FILE] [--out DIR] [--scale N] --keys \"TOKENS\"\n"
    "       torvelin-snap [--data DIR|FILE] [--out DIR] [--scale N] --screen SCREEN\n"
    "                     [--view 1|2] [--language nl|en|de] --date YYYY-MM-DD\n"
    "                     [--to YYYY-MM-DD --every Nd|Nm|Ny]\n"
    "Runs the viewer headless on DIR/TORVELIN.VSs (default: the current folder) or\n"
    "on FILE of any name (opened as it is: nothing is made anywhere), and writes\n"
    "the screen as OUT/frame-NNN.png (default OUT: ./snap) every time it waits for\n"
    "a key: frame 000 is the first screen, frame k the one after key k. One run at\n"
    "a time writes into OUT: a second one is refused while the first lasts.\n"
    "Frame numbers have 3 digits, more when the script holds 1000 keys or more, so\n"
    "that the names sort in the order of the run. Frames of an earlier run in OUT\n"
    "(frame-DIGITS.png) are removed once the first frame is written.\n"
    "TOKENS, separated by white space: up down left right enter esc space tab\n"
    "backspace home end pgup pgdn ins del f1..f12 ctrl-left ctrl-right ctrl-up\n"
    "ctrl-down alt-f4 close, a single character (a H 7 #), 0xNN for one raw code;\n"
    "TOKEN*N repeats it, ahead:TOKEN types it while the program is busy. --keys is\n"
    "required; --keys '' writes the first screen only. Each option at most once.\n"
    "Status: 0 the keys ran out or the program ended by itself, 1 the program's own\n"
    "error or a frame or line that could not be written, 2 a usage error or a folder\n"
    "that cannot be used.\n"
    "\n"
    "By date: SCREEN is listing, operation, balance, piezometers or wells. For each\n"
    "date (--date, then every N days, months or years up to --to) the tool finds the\n"
    "record holding that date in the file, makes the shortest key script that\n"
    "reaches it with the command bar's steps (-4yr .. +4yr, from record 0: the\n"
    "language, menu entry 1, the steps, STOP, the screen's menu entry, and for\n"
    "--view 2 cell 7) and writes the screen as it opens on that day, STOP\n"
    "highlighted (--view 2: cell 7), as OUT/SCREEN-YYYY-MM-DD.png\n"
    "(SCREEN-v2-YYYY-MM-DD.png for --view 2). One line a frame: its name, then\n"
    "screen=, record=, date= and keys= (the script), tab-separated. --view 2 is the\n"
    "listing's second view (peilb) or the lysimeter charts' tanks 2 and 3; the\n"
    "piezometer and dune-well charts have one view. --language: nl (default), en,\n"
    "de. A screen starts at the latest on the first day of the last full listing\n"
    "page (24 records before the end): a later date, one no record holds, or in a\n"
    "file of fewer than 136 records one the bar's steps never reach, is said on\n"
    "stderr with the nearest that works; a single --date then ends with status 2\n"
    "and no frame, a range skips it and ends with status 1.\n";

// Ctrl+C and SIGTERM end the run at once, with the usual status (a frame
// being written is removed by the file layer first).
void onSignal(int sig) { std::_Exit(128 + sig); }

// A usage error: what is wrong, then how to use the tool.
// Messages name files and repeat arguments: their control characters are
// shown as \xNN, never sent to the terminal.
int bad(const std::string& why) {
    std::fprintf(stderr, "torvelin-snap: %s\n%s", platform::printable(why).c_str(), USAGE);
    return 2;
}

// Anything else: one line.
int fail(const std::string& why, int status) {
    std::fprintf(stderr, "torvelin-snap: %s\n", platform::printable(why).c_str());
    return status;
}

// Whether all that was printed reached standard output; else says why.
bool stdoutWritten() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "torvelin-snap: cannot write to standard output: %s\n",
                 errno ? std::strerror(errno) : "write error");
    return false;
}

// The names this tool gives its frames: "frame-", digits, ".png".
bool frameName(const std::string& name) {
    if (name.size() < 11 || name.rfind("frame-", 0) != 0 || name.substr(name.size() - 4) != ".png") return false;
    for (size_t i = 6; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// The screens that can be addressed by date: name, menu entry, whether cell 7
// shows a second view.
struct Screen {
    const char* name;
    int entry;
    bool twoViews;
};
constexpr Screen SCREENS[5] = {
    {"listing", 1, true}, {"operation", 2, true}, {"balance", 3, true}, {"piezometers", 4, false}, {"wells", 5, false}};

// --data as a folder, or a file: TORVELIN.VSs in its own folder; any other
// name is opened by the file layer in its place, with no link and nothing
// made anywhere. Sets `folder` (where the run goes) and `file`.
bool dataPlace(const std::string& data, std::string& folder, std::string& file, std::string& why) {
    std::string said;
    const platform::EntryKind kind = platform::entryKind(data, said);
    if (kind == platform::EntryKind::Folder) {
        folder = data;
        if (!platform::absoluteName(platform::joinName(folder, UNTLYSI0::FILENAAM), file, said)) file.clear();
        return true;
    }
    if (kind != platform::EntryKind::File)
        return why = "--data " + data + ": " + (said.empty() ? "not a folder or a file" : said), false;
    if (!platform::absoluteName(data, file, said)) return why = "--data " + data + ": " + said, false;
    if (platform::lastPart(file) == UNTLYSI0::FILENAAM) {
        folder = platform::folderPart(file);
        return true;
    }
    // Said here of the file as the user named it.
    uintmax_t size = 0;
    if (platform::fileSize(file, size, said) && size < static_cast<uintmax_t>(UNTLYSI0::RECLEN))
        return why = "--data " + data + ": holds no complete 96-byte record", false;
    if (!platform::currentFolder(folder, said)) return why = "--data " + data + ": " + said, false;
    platform::setObservationFile(file);
    return true;
}

struct Options {
    std::string data = ".", out = "snap", keys, screen, view = "1", language = "nl", date, to, every;
    std::string shown;  // the observation file as the user named it
    long scale = 1;
    bool given[10] = {};
};
constexpr const char* OPTIONS[10] = {"--data", "--out",      "--scale", "--keys", "--screen",
                                     "--view", "--language", "--date",  "--to",   "--every"};
enum { DATA, OUT, SCALE, KEYS, SCREEN, VIEW, LANGUAGE, DATE, TO, EVERY };

// What --screen, --view, --language, --date, --to and --every ask for.
struct Plan {
    const Screen* screen = nullptr;
    bool view2 = false;
    std::string language;  // the keys that choose it
    std::vector<long> dates;
};

// Checks the options of a run by date before anything is made; 0, or the
// status of a usage error.
int planDates(const Options& o, Plan& p) {
    for (const Screen& s : SCREENS)
        if (o.screen == s.name) p.screen = &s;
    if (!p.screen)
        return bad("--screen takes listing, operation, balance, piezometers or wells, not '" + o.screen + "'");
    if (o.view != "1" && o.view != "2") return bad("--view takes 1 or 2");
    p.view2 = o.view == "2";
    if (p.view2 && !p.screen->twoViews) return bad("--view 2: the " + o.screen + " chart has one view");
    p.language = o.language == "nl"   ? "enter"
                 : o.language == "en" ? "right enter"
                 : o.language == "de" ? "left enter"
                                      : "";
    if (p.language.empty()) return bad("--language takes nl, en or de");
    long first = 0, last = 0, every = 0;
    char unit = 'd';
    if (!snapdate::parseIso(o.date, first)) return bad("--date takes a real day as YYYY-MM-DD, not '" + o.date + "'");
    last = first;
    if (o.given[TO] != o.given[EVERY]) return bad("--to and --every go together");
    if (o.given[TO]) {
        if (!snapdate::parseIso(o.to, last)) return bad("--to takes a real day as YYYY-MM-DD, not '" + o.to + "'");
        if (last < first) return bad("--to " + o.to + " lies before --date " + o.date);
        const std::string& e = o.every;
        char* end = nullptr;
        every = e.empty() ? 0 : std::strtol(e.c_str(), &end, 10);
        unit = end && *end ? *end : 0;
        if (e.empty() || every < 1 || every > 100000 || (unit != 'd' && unit != 'm' && unit != 'y') || end[1] != 0)
            return bad("--every takes a count and a unit: 23d, 3m, 1y");
    }
    for (long k = 0;; ++k) {
        const long z = unit == 'd' ? first + k * every : snapdate::addMonths(first, k * every * (unit == 'y' ? 12 : 1));
        if (z > last) break;
        p.dates.push_back(z);
        if (every == 0) break;
    }
    return 0;
}

// The frames of a date range.
int snapByDate(const Options& o, const Plan& plan, const std::string& outDir, const std::string& dataFile) {
    const Screen& S = *plan.screen;
    const bool view2 = plan.view2;
    const std::string& language = plan.language;
    const std::vector<long>& dates = plan.dates;
    // The file is searched, not held: one pass finds every day asked.
    route::DayFile days;
    std::string why;
    if (!days.open(dataFile, why)) return fail(why, 1);
    const int32_t top = UNTLYSI0::LAATSTEBEGIN(days.records());
    const std::string& shown = o.shown;
    std::vector<long> asked = dates;
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    std::vector<route::DayFile::Hit> hits;
    if (!days.find(asked, hits, why)) return fail(why, 1);
    auto dayName = [&](int32_t r) {
        long z = 0;
        return "record " + std::to_string(r) + (days.dayOf(r, z) ? " (" + snapdate::iso(z) + ")" : " (no date in it)");
    };
    // The record of day z, or -1 after saying why there is none and the
    // nearest days a screen can start on (route's one rule, as the viewer says them).
    auto recordOf = [&](long z) -> int32_t {
        const route::DayFile::Hit& hit =
            hits[static_cast<size_t>(std::lower_bound(asked.begin(), asked.end(), z) - asked.begin())];
        const route::DayStart start = route::dayStart(days, hit, top);
        if (start.record >= 0) return start.record;
        if (start.held >= 0) {
            fail("the screens cannot start on " + snapdate::iso(z) + " (record " + std::to_string(start.held) +
                     "): they start at the latest on the first day of the last full listing page, " +
                     dayName(start.nearest[0].record),
                 1);
            return -1;
        }
        std::string named;
        for (const route::DayStart::Near& n : start.nearest)
            named +=
                (named.empty() ? "" : " and ") + snapdate::iso(n.day) + " (record " + std::to_string(n.record) + ")";
        fail("no record of " + shown + " holds " + snapdate::iso(z) +
                 (start.nearest.empty()       ? "; no day the screens start on is held"
                  : start.nearest.size() == 1 ? "; the nearest day that works is " + named
                                              : "; the nearest days that work are " + named),
             1);
        return -1;
    };
    if (dates.size() == 1 && recordOf(dates[0]) < 0) return 2;

    int status = 0;
    for (const long z : dates) {
        const int32_t rec = recordOf(z);
        if (rec < 0) {
            status = 1;
            continue;
        }
        std::vector<int> route;
        if (!snapdate::barRoute(rec, top, route)) {
            // Only in a short file: say the nearest records the bar reaches.
            std::string near;
            std::vector<int> other;
            for (int32_t d = 1; near.empty() && d <= top; ++d)
                for (const int32_t r : {rec - d, rec + d})
                    if (r >= 0 && r <= top && near.empty() && snapdate::barRoute(r, top, other)) near = dayName(r);
            std::fprintf(stderr,
                         "torvelin-snap: the command bar's steps (23 records or more, held within records 0 to %d) "
                         "never reach %s (record %d) in this short file; the nearest they reach is %s\n",
                         top, snapdate::iso(z).c_str(), rec, near.c_str());
            if (dates.size() == 1) return 2;
            status = 1;
            continue;
        }
        std::string keys = language + " enter " + snapdate::routeKeys(route);
        if (S.entry > 1) keys += " down" + (S.entry > 2 ? "*" + std::to_string(S.entry - 1) : std::string());
        keys += " enter";
        if (view2) keys += " right enter";
        std::vector<platform::ScriptStep> script;
        if (!platform::parseKeyScript(keys, script, why)) return fail("internal: " + why, 1);
        static platform::Pixels last;
        int beeps = 0;
        platform::HeadlessDisplay display(std::move(script), [&](const platform::Pixels& pix, int, int b) {
            last = pix;
            beeps = b;
        });
        platform::HaltReason reason = platform::HaltReason::None;
        const int run = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
        if (reason == platform::HaltReason::FileError) return run;
        // The frame must be that screen on that record.
        if (reason != platform::HaltReason::KeysRanOut || UNTLYSI0::RECNR != rec || torvelin::KSP != S.entry)
            return fail("the key script \"" + keys + "\" did not open " + o.screen + " on record " +
                            std::to_string(rec) + " (it stands on record " + std::to_string(UNTLYSI0::RECNR) + ")",
                        1);
        platform::Place place = platform::Place::None;
        route::screenByName(o.screen, place);
        const std::string name = share::pictureName(place, view2 ? 2 : 1, snapdate::iso(z));
        std::string err;
        if (!platform::writePng(platform::joinName(outDir, name), last, static_cast<int>(o.scale), err))
            return fail("cannot write " + err, 1);
        std::printf("%s\tscreen=%s\trecord=%d\tdate=%s\tkeys=%s\n", name.c_str(), o.screen.c_str(), rec,
                    snapdate::iso(z).c_str(), keys.c_str());
        if (!stdoutWritten()) return 1;
    }
    return status;
}

int snap(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s\n%s\n", USAGE, torvelin_version::line("torvelin-snap").c_str());
            return stdoutWritten() ? 0 : 1;
        }
        if (a == "--version") {
            std::printf("%s\n", torvelin_version::line("torvelin-snap").c_str());
            return stdoutWritten() ? 0 : 1;
        }
        int k = 0;
        while (k < 10 && a != OPTIONS[k]) ++k;
        if (k == 10) return bad("unknown option '" + a + "'");
        if (o.given[k]) return bad(a + " given twice");
        o.given[k] = true;
        if (i + 1 >= argc) return bad(a + " needs a value");
        const std::string v = argv[++i];
        std::string* const text[10] = {&o.data, &o.out,      nullptr, &o.keys, &o.screen,
                                       &o.view, &o.language, &o.date, &o.to,   &o.every};
        if (text[k]) *text[k] = v;
        // An empty name would be the current folder to some calls and no name to others.
        if (v.empty() && (k == DATA || k == OUT))
            return bad(a + (k == DATA ? " takes a folder or a file" : " takes a folder") + ", not an empty name");
        if (k == SCALE) {
            char* end = nullptr;
            o.scale = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || o.scale < 1 || o.scale > 8) return bad("--scale takes a whole number from 1 to 8");
        }
    }
    const bool byDate = o.given[SCREEN] || o.given[DATE];
    if (byDate && o.given[KEYS]) return bad("--keys or --screen and --date, not both");
    if (byDate && !(o.given[SCREEN] && o.given[DATE])) return bad("--screen and --date go together");
    if (!byDate && (o.given[VIEW] || o.given[LANGUAGE] || o.given[TO] || o.given[EVERY]))
        return bad("--view, --language, --to and --every go with --screen and --date");
    if (!byDate && !o.given[KEYS]) return bad("--keys is missing (--keys '' writes the first screen only)");
    Plan plan;
    if (byDate)
        if (const int status = planDates(o, plan)) return status;
    std::vector<platform::ScriptStep> script;
    std::string why;
    if (!byDate && !platform::parseKeyScript(o.keys, script, why)) return bad(why);
    // Wide enough for the last frame the script can make, so the names sort in run order.
    int width = 3;
    for (long long n = platform::keysWaitedFor(script); n >= 1000; n /= 10) ++width;

    std::string outDir;
    if (!platform::absoluteName(o.out, outDir, why)) return fail("--out " + o.out + ": " + why, 2);
    std::string folder, dataFile;
    if (!dataPlace(o.data, folder, dataFile, why)) return fail(why, 2);
    o.shown = platform::isFolder(o.data) ? platform::joinName(o.data, UNTLYSI0::FILENAAM) : o.data;
    if (!platform::makeFolders(outDir, why)) return fail("--out " + o.out + ": " + why, 2);
    if (!platform::isFolder(outDir)) return fail("--out " + o.out + ": not a folder", 2);
    // One run at a time in a folder: the frames of two would mix. Held until
    // the process ends, however it ends; nothing is left in the folder.
    platform::FolderLock held;
    if (!held.take(outDir, why)) return fail("--out " + o.out + ": " + why, 2);
    if (!platform::enterFolder(folder, why)) return fail("--data " + o.data + ": " + why, 2);
    // Ctrl+C and SIGTERM end the run at once: nothing is held that could be lost.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (byDate) return snapByDate(o, plan, outDir, dataFile);

    bool writeFailed = false;
    const long scale = o.scale;
    platform::HeadlessDisplay display(std::move(script), [&](const platform::Pixels& pix, int frame, int beeps) {
        char name[40];
        std::snprintf(name, sizeof name, "frame-%0*d.png", width, frame);
        std::string err;
        if (!platform::writePng(platform::joinName(outDir, name), pix, static_cast<int>(scale), err)) {
            fail("cannot write " + err, 1);
            writeFailed = true;
            throw platform::Halt{1, platform::HaltReason::FrameNotWritten};
        }
        if (frame == 0) {
            // The first frame of this run is safely written: only now do the
            // frames of an earlier run go, which would mix with these.
            std::string failed, said;
            const std::string kept = name;
            if (!platform::removeFiles(
                    outDir, [&](const std::string& other) { return frameName(other) && other != kept; }, failed,
                    said)) {
                fail("cannot remove " + failed + " of an earlier run: " + said, 1);
                writeFailed = true;
                throw platform::Halt{1, platform::HaltReason::FrameNotWritten};
            }
        }
        std::printf("%s\tbeeps=%d\n", name, beeps);
        if (!stdoutWritten()) {
            writeFailed = true;
            throw platform::Halt{1, platform::HaltReason::Stopped};
        }
    });
    platform::HaltReason reason = platform::HaltReason::None;
    const int status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
    if (writeFailed) return 1;
    if (reason == platform::HaltReason::KeysRanOut) {
        std::printf("end: keys ran out\n");
        return stdoutWritten() ? 0 : 1;
    }
    if (reason == platform::HaltReason::None) std::printf("end: exit %d\n", status);
    if (!stdoutWritten()) return 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return snap(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("out of memory", 2);
    } catch (const std::exception& e) {
        return fail(e.what(), 2);
    }
}
