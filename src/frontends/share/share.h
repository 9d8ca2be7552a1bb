// What a front end offers around the picture, made once for every front end
// (the SDL window, the Win32 window, the page) from where the program stands
// (platform::standing(), which names the screen and the records on it) and
// the observation file: the days on the screen as text for a spreadsheet
// (torvelin-data csv's own writer), as a table and in words for a screen
// reader; the picture's file name (torvelin-snap's); and what is wrong with a
// file, said before its first screen. Each front end shows these its own
// way; none of them knows the record's layout, the screens' day counts or
// the charts' formulas. This layer is the one place in src/ that uses
// torvelin-data's code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/records.h"

namespace share {

// ---- the days on the screen as text ------------------------------------------

// How the days are written: the numbers' decimal point and the separator
// between cells, by default the CSV's ('.' and ','); a cell that holds the
// separator or a quote is quoted. A front end hands its user's locale here.
// With `digitMarkers` a drain's markers are 1 and 0, not true and false.
struct Separators {
    char decimal = '.';
    char list = ',';
    // The drains' markers as 1 and 0 instead of true and false, which a
    // spreadsheet in Dutch or German takes as text (the copy on Windows).
    bool digitMarkers = false;
};
// The days as a spreadsheet of the user's locale takes them pasted: numbers
// with its decimal sign `decimal` ('.' or ','; anything else counts as '.'),
// cells between tabs (a paste splits cells at tabs in every spreadsheet,
// whatever the locale's list separator), markers 1 and 0.
Separators spreadsheet(char decimal);

// Writes torvelin-data csv's header and its rows of the records on the
// screen `s` stands on, of the observation file at `path`, into `sink`; lines
// end in "\r\n" with `crlf`, else "\n". False with a sentence in `why` when
// the screen shows no records or the file cannot be read (nothing is written
// then but, perhaps, the header).
bool writeDays(const platform::Standing& s, const std::string& path, const Separators& sep, bool crlf,
               const std::function<bool(std::string_view)>& sink, std::string& why);
// The same as one text; "" with `why` when there is none.
std::string daysText(const platform::Standing& s, const std::string& path, const Separators& sep, bool crlf,
                     std::string& why);

// ---- the days on the screen as a table ------------------------------------------

// The listing's columns of the view shown, as the record holds them; or a
// chart's: the date, the rain and what the chart draws of the tanks, the
// piezometers or the wells, in the units of torvelin-data csv (the combined
// drain as the chart forms it). In English, as the page around the picture.
struct Table {
    std::string caption;            // the screen, the view and the days
    std::vector<std::string> head;  // the columns after the record number
    struct Row {
        int32_t record = 0;
        bool bracket = false;  // within a chart's listing bracket
        std::vector<std::string> cells;
    };
    std::vector<Row> rows;
};
bool table(const platform::Standing& s, const std::string& path, Table& t, std::string& why);

// ---- the frame in words -------------------------------------------------------------

// What the picture shows, for a screen reader: the screen, the view, the days
// and the highlighted option, in the program's language.
struct Description {
    std::string text;    // "Listing of the observations. Lysimeter columns. Days ... Highlighted: STOP."
    std::string screen;  // its first part, the screen
    std::string lang;    // "nl", "en" or "de"
};
Description describe(const platform::Standing& s, const std::string& path);

// ---- the language screen's story ------------------------------------------------------

// The account of how the measuring well was run that the language screen
// shows, as text in `language` (1 Dutch, 2 English, 3 German; another
// number gives English): its paragraphs in UTF-8, the screen's lines joined
// and a word broken at a line's end made whole.
std::vector<std::string> story(int language);

// ---- the picture's name --------------------------------------------------------------

// torvelin-snap's name of a screen's frame on a day: "wells-1950-03-01.png",
// "listing-v2-1942-06-01.png" (view 2 of a screen that has one); `day` as
// YYYY-MM-DD (or "record-N").
std::string pictureName(platform::Place place, int view, const std::string& day);
// The name of the frame `s` stands on: by the current record's date, else
// "record-N"; "menu.png", "language.png", "torvelin.png" off the screens.
std::string pictureName(const platform::Standing& s);

// ---- a damaged file -------------------------------------------------------------------

// What is wrong with an observation file, by torvelin-data check's rules
// (line-ended, shifted, bytes after its last record, dates not a day or out
// of place), in the user's words, with what to run about it.
struct Warning {
    std::string text;         // one paragraph, naming the command
    std::string command;      // "torvelin-data repair NAME -o NEW" or "torvelin-data check NAME"
    bool repairable = false;  // line-ended: repairCopy makes the records whole again
    std::string copy;         // then the name suggested for the repaired copy, NEW
};
// False when there is nothing to say (nothing wrong, or a file the program
// refuses itself, with its own message). `f` is the file open, `name` how
// the user knows it. Looks at the first 8 MiB, more than any real record.
bool damage(platform::RecordFile& f, const std::string& name, Warning& w);
bool damage(const std::string& path, const std::string& name, Warning& w);
// torvelin-data repair of the file at `path` into `out` (a new file, written
// whole or not at all); false with `why`.
bool repairCopy(const std::string& path, const std::string& out, std::string& why);

// ---- as JSON, for the page -------------------------------------------------------------
std::string json(const Table& t);
std::string json(const Description& d);
std::string json(const Warning& w);

}  // namespace share
