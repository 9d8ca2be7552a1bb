// What the page takes from the program besides its frames, through the share
// layer (frontends/share): where the program stands, the frame in words, the
// days on the screen as a table and as text for Copy, the saved picture's
// name, and what is wrong with the observation file before the first frame,
// with a repaired copy. Each answer is JSON or text, valid until the next
// call of the same export.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "UNTLYSI0.h"
#include "frontends/route/route.h"
#include "frontends/share/share.h"
#include "platform/frontend.h"

namespace {

// The place's name, "none" for none.
const char* placeName(platform::Place p) {
    const char* name = route::placeName(p);
    return *name ? name : "none";
}

// The one character the page hands over ("" keeps `fallback`).
char separator(const char* text, char fallback) { return text && *text ? *text : fallback; }

}  // namespace

extern "C" {

// Where the program stands, as JSON.
EMSCRIPTEN_KEEPALIVE const char* web_standing() {
    static std::string json;
    const platform::Standing& s = platform::standing();
    std::string date;
    for (char c : s.date)
        if (c >= '0' && c <= '9') date += c;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"place\":\"%s\",\"language\":%d,\"cell\":%d,\"menuEntry\":%d,\"view\":%d,\"record\":%ld,"
                  "\"dated\":%s,\"date\":\"%s\",\"records\":%ld,\"lastStart\":%ld,\"first\":%ld,\"count\":%ld,"
                  "\"waits\":%llu}",
                  placeName(s.place), s.language, s.cell, s.menuEntry, s.view, static_cast<long>(s.record),
                  s.dated && date.size() == 8 ? "true" : "false", s.dated && date.size() == 8 ? date.c_str() : "",
                  static_cast<long>(s.records), static_cast<long>(s.lastStart), static_cast<long>(s.first),
                  static_cast<long>(s.count), static_cast<unsigned long long>(s.waits));
    json = buf;
    return json.c_str();
}

// The frame in words: {"text", "screen", "lang"}.
EMSCRIPTEN_KEEPALIVE const char* web_describe() {
    static std::string json;
    json = share::json(share::describe(platform::standing(), UNTLYSI0::NAAM()));
    return json.c_str();
}

// The days on the screen as a table: {"caption", "head", "rows"}, or "" when
// the screen shows none.
EMSCRIPTEN_KEEPALIVE const char* web_table() {
    static std::string json;
    share::Table t;
    std::string why;
    json = share::table(platform::standing(), UNTLYSI0::NAAM(), t, why) ? share::json(t) : "";
    return json.c_str();
}

// The days on the screen as torvelin-data csv gives them, with its header,
// for a spreadsheet of the user's locale: numbers with `decimal` (the
// browser's decimal sign), cells between tabs, markers 1 and 0, lines ended
// by LF; "" when the screen shows none.
EMSCRIPTEN_KEEPALIVE const char* web_days(const char* decimal) {
    static std::string text;
    std::string why;
    text = share::daysText(platform::standing(), UNTLYSI0::NAAM(), share::spreadsheet(separator(decimal, '.')), false,
                           why);
    return text.c_str();
}

// The language screen's story in `language` (1 Dutch, 2 English, 3
// German): its paragraphs, one a line.
EMSCRIPTEN_KEEPALIVE const char* web_story(int language) {
    static std::string text;
    text.clear();
    for (const std::string& p : share::story(language)) text += (text.empty() ? "" : "\n") + p;
    return text.c_str();
}

// The name of the screen shown, in `language` (1 Dutch, 2 English, 3
// German): the page names the picture in its own language.
EMSCRIPTEN_KEEPALIVE const char* web_screen_name(int language) {
    static std::string name;
    platform::Standing s = platform::standing();
    s.language = language;
    s.count = 0;  // the name only, no days
    name = share::describe(s, "").screen;
    return name.c_str();
}

// torvelin-snap's name of the frame shown.
EMSCRIPTEN_KEEPALIVE const char* web_picture_name() {
    static std::string name;
    name = share::pictureName(platform::standing());
    return name.c_str();
}

// What is wrong with the observation file, named `name` as the user knows
// it: {"text", "command", "repairable"}, or "" when nothing is.
EMSCRIPTEN_KEEPALIVE const char* web_damage(const char* name) {
    static std::string json;
    share::Warning w;
    json = share::damage(UNTLYSI0::NAAM(), name ? name : "", w) ? share::json(w) : "";
    return json.c_str();
}

// A repaired copy of the observation file written to `out` (in memory):
// "" when written, else why not.
EMSCRIPTEN_KEEPALIVE const char* web_repair(const char* out) {
    static std::string why;
    why.clear();
    if (!share::repairCopy(UNTLYSI0::NAAM(), out ? out : "", why) && why.empty()) why = "cannot repair it";
    return why.c_str();
}

}  // extern "C"
