/*
 * Turns what the viewer stands on (a platform::Standing: screen, view, shown records, highlighted
 * cell, language) into text for outside use: a description in the program's language, the shown
 * days as spreadsheet text, a table of those days with its JSON form, a picture file name, a
 * warning with a torvelin-data command for a damaged file, and the language screen's story as
 * UTF-8 paragraphs. Nothing is kept between calls but the constant word tables, and each function
 * that needs the records opens the file by its path itself, so the calls need no order. The
 * listing's table reads raw records; a chart's table and the spreadsheet text read through
 * tvdata's reader.
 */
#include "share.h"

#include <clocale>
#include <cstdio>

#include "UNTLYSI0.h"
#include "UNTLYSI3.h"
#include "calendar.h"
#include "export/data_common.h"
#include "export/data_export.h"
#include "export/data_spread.h"
#include "frontends/route/route.h"
#include "platform/keys.h"
#include "platform/printable.h"
#include "torvelin.h"

namespace share {

namespace {

using platform::Place;

// ---- the record's text --------------------------------------------------------

// Bytes of a record as text: ISO 8859-1 as UTF-8, control bytes as \xNN.
std::string recordText(std::string_view raw) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string s;
    for (const unsigned char c : raw) {
        // C0 controls, DEL and the C1 range 0x80 to 0x9F are escaped, so byte 0x07 becomes the
        // four characters \x07.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            s += "\\x";
            s += HEX[c >> 4];
            s += HEX[c & 15];
        } else if (c < 0x80) {
            s += static_cast<char>(c);
        } else {
            // Latin-1 bytes from 0xA0 up are the same code points, written as two UTF-8 bytes:
            // 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// Strips only spaces, not tabs; an empty or all-space view gives an empty view.
std::string_view trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    // The last non-space exists here because a first one was found, so the length never
    // underflows.
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A record's date field as a day: YYYY-MM-DD when it is eight digits, else
// its text as it stands.
std::string dateText(const char (&f)[8]) {
    // All eight characters must be digits: "19870415" becomes "1987-04-15", while a blank or
    // partly filled field falls through to its trimmed, escaped text.
    bool digits = true;
    for (char c : f) digits = digits && c >= '0' && c <= '9';
    if (digits) return std::string(f, 4) + "-" + std::string(f + 4, 2) + "-" + std::string(f + 6, 2);
    return recordText(trimmed(std::string_view(f, 8)));
}

// The date of record `r` of the file open in `f`; "" when it cannot be read.
std::string dateOf(platform::RecordFile& f, int32_t r) {
    char d[8];
    // dateField fills all eight bytes only when it succeeds; on failure the empty string stands in
    // the date's place in the words built from it.
    return f.dateField(r, d) ? dateText(d) : std::string();
}

// The last record of the listing page from the current record: a chart's
// listing bracket.
int32_t pageEnd(const platform::Standing& s) {
    // Computed in 64 bits so a record near the int32 limit cannot overflow, then clamped to the
    // file's last record; with 10 records, record 8 and a page of more than 2 lines, the end is 9.
    const int64_t end = static_cast<int64_t>(s.record) + UNTLYSI0::REGELS - 1;
    return static_cast<int32_t>(end < s.records - 1 ? end : s.records - 1);
}

// The two screens that show a pair of lysimeter tanks and so have tank views.
bool lysimeters(Place p) { return p == Place::Operation || p == Place::Balance; }

// ---- words --------------------------------------------------------------------------

// The words of the description, in the program's three languages.
struct Words {
    const char* lang;
    // Indexed by the integer value of Place, so this order must follow the enum's.
    const char* screens[8];  // by Place: none, language, menu, listing, operation, balance, piezometers, wells
    const char* stop;
    // Slots 5 and 7 are empty because cellName names those cells after the view they switch to.
    const char* cells[11];  // the command bar's cells, left to right; 5 and 7 below
    const char* listingViews[2];
    const char* tankViews[2];
    const char* highlighted;
    // The %1 and %2 placeholders are filled by fill with record dates.
    const char* days;  // %1 .. %2
    const char* page;  // %1
};
// Same order as the language numbers 1 to 3 and as WORDS.
constexpr const char* LANGUAGES[3] = {"Nederlands", "English", "Deutsch"};
constexpr Words WORDS[3] = {
    {"nl",
     {"", "Taalkeuze", "Hoofdmenu", "Lijst van de waarnemingen", "Grafiek van het lysimeterbedrijf",
      "Waterhuishouding van de lysimeters", "Peilbuizen A, B en C buiten de bakken", "Duinputten W116 en W194"},
     "Stoppen",
     {"4 jaar terug", "1 jaar terug", "3 maanden terug", "23 dagen terug", "", "STOP", "", "23 dagen verder",
      "3 maanden verder", "1 jaar verder", "4 jaar verder"},
     {"lysimeterkolommen", "peilbuis- en putkolommen"},
     {"lysimeters 1 en 4", "lysimeters 2 en 3"},
     "Gemarkeerd",
     "Dagen %1 tot en met %2",
     "lijstpagina vanaf %1"},
    {"en",
     {"", "Language choice", "Main menu", "Listing of the observations", "Lysimeter operation chart",
      "Water balance of the lysimeters", "Piezometers A, B and C outside the tanks", "Dune wells W116 and W194"},
     "Stop",
     {"back 4 years", "back 1 year", "back 3 months", "back 23 days", "", "STOP", "", "on 23 days", "on 3 months",
      "on 1 year", "on 4 years"},
     {"lysimeter columns", "piezometer and well columns"},
     {"lysimeters 1 and 4", "lysimeters 2 and 3"},
     "Highlighted",
     "Days %1 to %2",
     "listing page from %1"},
    {"de",
     {"", "Sprachwahl", "Hauptmenü", "Liste der Beobachtungen", "Betriebsgrafik der Lysimeter",
      "Wasserhaushalt der Lysimeter", "Pegelrohre A, B und C außerhalb der Behälter", "Dünenbrunnen W116 und W194"},
     "Beenden",
     {"4 Jahre zurück", "1 Jahr zurück", "3 Monate zurück", "23 Tage zurück", "", "HALT", "", "23 Tage vor",
      "3 Monate vor", "1 Jahr vor", "4 Jahre vor"},
     {"Lysimeterspalten", "Pegelrohr- und Brunnenspalten"},
     {"Lysimeter 1 und 4", "Lysimeter 2 und 3"},
     "Markiert",
     "Tage %1 bis %2",
     "Listenseite ab %1"},
};

// Language 1 to 3 picks its table; any other number falls back to English.
const Words& wordsOf(int language) { return WORDS[language >= 1 && language <= 3 ? language - 1 : 1]; }

// Only the first %1 and the first %2 are replaced; a text lacking a placeholder is returned
// unchanged.
std::string fill(std::string text, const std::string& a, const std::string& b = "") {
    const size_t i = text.find("%1");
    if (i != std::string::npos) text.replace(i, 2, a);
    const size_t j = text.find("%2");
    if (j != std::string::npos) text.replace(j, 2, b);
    return text;
}

const char* screenWords(const Words& w, Place p) { return w.screens[static_cast<int>(p)]; }

std::string viewName(const Words& w, const platform::Standing& s) {
    // View 2 takes the second name, every other view value the first.
    const int v = s.view == 2 ? 1 : 0;
    if (s.place == Place::Listing) return w.listingViews[v];
    if (lysimeters(s.place)) return w.tankViews[v];
    return "";
}

// The language screen names cells 1 to 3 after the languages, the menu names cell 6 Stop and other
// cells after the screen they lead to; elsewhere cells 5 and 7 switch views, and numbers outside 1
// to 11 give "".
std::string cellName(const Words& w, const platform::Standing& s) {
    if (s.place == Place::Language) return s.cell >= 1 && s.cell <= 3 ? LANGUAGES[s.cell - 1] : "";
    if (s.place == Place::Menu) {
        if (s.cell == 6) return w.stop;
        const Place p = route::placeOfEntry(s.cell);
        return p == Place::None ? "" : screenWords(w, p);
    }
    if (s.cell == 5 || s.cell == 7) {
        const int v = s.cell == 5 ? 0 : 1;
        if (s.place == Place::Listing) return w.listingViews[v];
        if (lysimeters(s.place)) return w.tankViews[v];
        // A screen with no views still has cells 5 and 7; they are shown by number, such as "(5)".
        return "(" + std::to_string(s.cell) + ")";
    }
    return s.cell >= 1 && s.cell <= 11 ? w.cells[s.cell - 1] : "";
}

// "Days A to B" of the records on the screen, and on a chart its listing page.
std::string daysWords(const Words& w, const platform::Standing& s, platform::RecordFile& f, bool page) {
    // The first and last records on the screen, e.g. first 100 and count 23 give records 100 and
    // 122; an unreadable date leaves an empty gap in the sentence.
    std::string t = fill(w.days, dateOf(f, s.first), dateOf(f, s.first + s.count - 1));
    // The listing's page is the screen itself, so only charts mention the page from the current
    // record.
    if (page && s.place != Place::Listing) t += ", " + fill(w.page, dateOf(f, s.record));
    return t;
}

// A number in mm with two decimals, written with a point whatever the locale.
std::string twoDecimals(double mm) {
    // Large enough for any double in %.2f, whose widest value has over 300 integer digits.
    char b[400];
    std::snprintf(b, sizeof b, "%.2f", mm);
    std::string t = b;
    // snprintf writes the C locale's decimal separator, so in a locale with a comma 3.5 would read
    // "3,50"; it is turned back into "3.50".
    const char* point = std::localeconv()->decimal_point;
    if (point && *point && std::string_view(point) != ".") {
        const size_t i = t.find(point);
        if (i != std::string::npos) t.replace(i, std::string_view(point).size(), ".");
    }
    return t;
}

// A command's argument as a shell takes it: in double quotes unless it is plain.
std::string argument(const std::string& name) {
    // Works on the printable form, and quotes the whole name as soon as one character falls
    // outside letters, digits and ._-+/\:,=@%.
    const std::string shown = platform::printable(name);
    for (const unsigned char c : shown)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::string_view("._-+/\\:,=@%").find(static_cast<char>(c)) != std::string_view::npos))
            return "\"" + shown + "\"";
    return shown;
}

// The name suggested for a repaired copy: "lines.VSs" gives "lines-repaired.VSs".
std::string repairedName(const std::string& name) {
    // "a/b.c" gives "a/b-repaired.c"; "d.x/lines", whose dot lies before the last slash, and
    // ".hidden", whose dot starts the name, only get "-repaired" appended.
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return name + "-repaired";
    return name.substr(0, dot) + "-repaired" + name.substr(dot);
}

}  // namespace

// ---- the days on the screen as text --------------------------------------------------------

Separators spreadsheet(char decimal) {
    Separators sep;
    // Any decimal but a comma becomes a point; the list separator is always a tab.
    sep.decimal = decimal == ',' ? ',' : '.';
    sep.list = '\t';
    sep.digitMarkers = true;
    return sep;
}

bool writeDays(const platform::Standing& s, const std::string& path, const Separators& sep, bool crlf,
               const std::function<bool(std::string_view)>& sink, std::string& why) {
    // Screens without records have a count of 0; the comma expression sets why and returns false.
    if (s.count <= 0) return why = "no days on this screen: choose the listing or a chart", false;
    tvdata::ObsReader f;
    if (!f.open(path, why)) return false;
    tvdata::CsvOptions o;
    o.crlf = crlf;
    o.first = s.first;
    // Widened so first + count - 1 cannot overflow int32.
    o.last = static_cast<long>(s.first) + s.count - 1;
    o.decimal = sep.decimal;
    o.list = sep.list;
    o.digitMarkers = sep.digitMarkers;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    // The export's facts are not used here; a failed read shows only in the reader's error,
    // checked next.
    tvdata::writeCsv(f, sink, o, facts, spread);
    if (!f.error().empty()) return why = f.error(), false;
    return true;
}

std::string daysText(const platform::Standing& s, const std::string& path, const Separators& sep, bool crlf,
                     std::string& why) {
    std::string text;
    // The sink appends every piece and always accepts; on failure the text is dropped and only why
    // remains.
    if (!writeDays(
            s, path, sep, crlf, [&](std::string_view t) { return text.append(t), true; }, why))
        return {};
    return text;
}

// ---- the table -------------------------------------------------------------------------------

bool table(const platform::Standing& s, const std::string& path, Table& t, std::string& why) {
    // Reset first so that every failing return leaves an empty table, not a half-filled one.
    t = Table{};
    if (s.count <= 0) return why = "no days on this screen: choose the listing or a chart", false;
    // Read for raw records and for dates where tvdata's day is not good; charts open a separate
    // tvdata::ObsReader on the same path below.
    platform::RecordFile dates;
    if (!dates.open(path, why)) return why = "cannot open " + path + ": " + why, false;
    // The table's caption and headings are always English, whatever the viewer's language.
    const Words& w = wordsOf(2);
    const std::string view = viewName(w, s);
    t.caption =
        std::string(screenWords(w, s.place)) + (view.empty() ? "" : ", " + view) + ": " + daysWords(w, s, dates, false);
    if (s.place != Place::Listing)
        t.caption += " (the listing bracket: " + dateOf(dates, s.record) + " to " + dateOf(dates, pageEnd(s)) + ")";
    const auto& series = tvdata::allSeries();
    const int32_t last = s.first + s.count - 1;

    if (s.place == Place::Listing) {
        // The listing's columns of the view shown: rain, drains and tank
        // piezometers, or the piezometers outside and the wells.
        std::vector<const tvdata::Series*> shown;
        for (const tvdata::Series& x : series) {
            const bool first =
                x.kind == tvdata::Kind::Rain || x.kind == tvdata::Kind::Drain || x.kind == tvdata::Kind::TankPb;
            // View 2 keeps the series that are not rain, drains or tank piezometers; every other
            // view keeps exactly those three kinds.
            if (first == (s.view != 2)) shown.push_back(&x);
        }
        auto unit = [](const tvdata::Series& x) {
            switch (x.kind) {
            case tvdata::Kind::Rain: return "0.1 mm";
            case tvdata::Kind::Drain: return "0.01 mm";
            case tvdata::Kind::TankPb: return "reading";
            default: return "cm NAP";
            }
        };
        t.head = {"CMET", "jjjjmmdd", "day"};
        for (const tvdata::Series* x : shown) {
            t.head.push_back(std::string(x->name) + " [" + unit(*x) + "]");
            t.head.push_back(std::string(x->name) + " flag");
        }
        // Two more five-byte fields, at positions 87 and 92, are shown only in view 2.
        if (s.view == 2) t.head.insert(t.head.end(), {"Q 87-91", "Q 92-96"});
        // Holds count whole records back to back; the size is computed in size_t so a large count
        // cannot overflow int.
        std::vector<char> block(static_cast<size_t>(s.count) * UNTLYSI0::RECLEN);
        int32_t got = 0;
        if (!dates.read(s.first, s.count, block.data(), got, why)) return false;
        for (int32_t k = 0; k < s.count; ++k) {
            const std::string_view rec(block.data() + static_cast<size_t>(k) * UNTLYSI0::RECLEN, UNTLYSI0::RECLEN);
            // A field by position and width, as the headings name them: position 87 with 5 bytes
            // covers 87 to 91.
            auto cell = [&](int p, int n) { return recordText(trimmed(tvdata::field(rec, p, n))); };
            Table::Row row;
            row.record = s.first + k;
            row.cells = {cell(1, 4), cell(UNTLYSI0::POSDATUM, 8), cell(UNTLYSI0::POSWEEKDAG, 2)};
            for (const tvdata::Series* x : shown) {
                row.cells.push_back(cell(x->pos, 4));
                row.cells.push_back(cell(x->flag, 1));
            }
            if (s.view == 2) {
                row.cells.push_back(cell(87, 5));
                row.cells.push_back(cell(92, 5));
            }
            t.rows.push_back(std::move(row));
        }
        return true;
    }

    // A chart: the days as torvelin-data csv's cells give them.
    const bool tanks = lysimeters(s.place);
    // View 2 pairs tanks 2 and 3, any other view tanks 1 and 4, matching the tankViews words.
    const int pair[2] = {s.view == 2 ? 2 : 1, s.view == 2 ? 3 : 4};
    const tvdata::Series& rain = series[0];
    auto ofTank = [&](tvdata::Kind kind, int k) -> const tvdata::Series& {
        // Relies on allSeries listing rain first, then drains 1 to 4, then tank piezometers 1 to
        // 4: drain k is at k, its piezometer at 4 + k.
        return series[static_cast<size_t>(kind == tvdata::Kind::Drain ? k : 4 + k)];
    };
    t.head = {"date", "rain [mm]", "rain flag"};
    if (tanks) {
        for (const int k : pair) {
            t.head.push_back("NN" + std::to_string(k) + " drain [mm]");
            t.head.push_back(s.place == Place::Operation ? "NN" + std::to_string(k) + " markers"
                                                         : "Pb" + std::to_string(k) + " [reading]");
        }
    } else {
        // Screens outside the tanks show one combined drain column instead of a pair.
        t.head.push_back("drain (3\u00b7NN1+NN2+NN3+NN4)/6 [mm]");
    }
    // Outer piezometers on the piezometer screen, wells on the wells screen, none on a tank
    // screen.
    std::vector<const tvdata::Series*> levels;
    for (const tvdata::Series& x : series)
        if ((s.place == Place::Piezometers && x.kind == tvdata::Kind::OuterPb) ||
            (s.place == Place::Wells && x.kind == tvdata::Kind::Well))
            levels.push_back(&x);
    for (const tvdata::Series* x : levels) t.head.push_back(std::string(x->name) + " [cm NAP]");

    tvdata::ObsReader f;
    if (!f.open(path, why)) return false;
    tvdata::ExportFacts facts;
    tvdata::SpreadFacts spread;
    const int32_t bracketEnd = pageEnd(s);
    // The walk runs from the file's start; records before the screen are passed over, and
    // returning false past the last shown record lets it stop there.
    tvdata::walkDays(f, facts, spread, [&](const tvdata::DayRow& r) {
        if (r.record < s.first) return true;
        if (r.record > last) return false;
        const std::string_view rec = r.rec;
        bool notNumber = false;
        Table::Row row;
        row.record = static_cast<int32_t>(r.record);
        // Marks the rows from the current record to the end of its listing page.
        row.bracket = r.record >= s.record && r.record <= bracketEnd;
        // tvdata's day when it read one, else the record's own date field as dateOf formats it.
        row.cells = {r.day.good ? tvdata::iso(tvdata::civil(r.day.day)) : dateOf(dates, row.record),
                     tvdata::seriesValue(rec, rain, notNumber),
                     tvdata::flagText(tvdata::flagDigit(tvdata::at(rec, rain.flag)))};
        if (tanks) {
            for (const int k : pair) {
                const tvdata::Series& drain = ofTank(tvdata::Kind::Drain, k);
                row.cells.push_back(tvdata::seriesValue(rec, drain, notNumber));
                if (s.place == Place::Operation) {
                    const int q = tvdata::flagDigit(tvdata::at(rec, drain.flag));
                    // Negative flag values count as 0 for the operation tests; -2 also suppresses
                    // pumped and dammed, while 8 and 9 add their own words.
                    const int d = q < 0 ? 0 : q;
                    std::string m;
                    // Joins the markers that apply with ", ", e.g. "pumped empty, dammed".
                    auto mark = [&](bool on, const char* what) {
                        if (on) m += (m.empty() ? "" : ", ") + std::string(what);
                    };
                    mark(q != -2 && tvdata::opPumped(d), "pumped empty");
                    mark(q != -2 && tvdata::opDammed(d), "dammed");
                    mark(q == 8, "supplemented");
                    mark(q == 9, "no observation");
                    row.cells.push_back(m);
                } else {
                    row.cells.push_back(tvdata::seriesValue(rec, ofTank(tvdata::Kind::TankPb, k), notNumber));
                }
            }
        } else {
            // As the chart forms it: every drain field by the number rule.
            double d[4];
            // Each drain field is read by the number rule and the four are combined; the division
            // by 100 turns the hundredths of mm of the listing's drain unit into mm.
            for (int k = 1; k <= 4; ++k) d[k - 1] = UNTLYSI0::LEESGETAL(tvdata::field(rec, UNTLYSI0::POSNN(k), 4));
            row.cells.push_back(twoDecimals(UNTLYSI3::DRAINSAMEN(d[0], d[1], d[2], d[3]) / 100));
        }
        for (const tvdata::Series* x : levels) row.cells.push_back(tvdata::seriesValue(rec, *x, notNumber));
        t.rows.push_back(std::move(row));
        return true;
    });
    // Read errors during the walk show only here, after it has ended.
    if (!f.error().empty()) return why = f.error(), false;
    return true;
}

// ---- words ---------------------------------------------------------------------------------

Description describe(const platform::Standing& s, const std::string& path) {
    // Parts are the screen, its view, its days and the highlighted cell, joined by ". " with a
    // closing point, e.g. "Main menu. Highlighted: Stop." in English.
    const Words& w = wordsOf(s.language);
    Description d;
    d.lang = w.lang;
    d.screen = screenWords(w, s.place);
    std::vector<std::string> parts{d.screen};
    const std::string view = viewName(w, s);
    if (!view.empty()) parts.push_back(view);
    if (s.count > 0) {
        platform::RecordFile f;
        std::string why;
        // A file that cannot be opened leaves the days out without an error.
        if (f.open(path, why)) parts.push_back(daysWords(w, s, f, true));
    }
    const std::string cell = cellName(w, s);
    if (!cell.empty()) parts.push_back(std::string(w.highlighted) + ": " + cell);
    for (size_t i = 0; i < parts.size(); ++i) d.text += (i ? ". " : "") + parts[i];
    d.text += ".";
    return d;
}

// ---- the language screen's story ---------------------------------------------------------------

std::vector<std::string> story(int language) {
    const int taal = language >= 1 && language <= 3 ? language : 2;
    std::vector<std::string> paragraphs;
    for (int i = 1; i <= 16; ++i) {
        const std::string_view raw = torvelin::ATEKST[taal][i];
        // A paragraph starts with an indented line.
        const bool starts = i == 1 || raw.substr(0, 5) == "     ";
        std::string line;
        for (const unsigned char c : trimmed(raw)) {
            // Each byte goes through the code page 437 table to a code point, written as one, two
            // or three UTF-8 bytes: 0x20AC gives E2 82 AC.
            const char32_t u = platform::cp437Char(c);
            if (u < 0x80) {
                line += static_cast<char>(u);
            } else if (u < 0x800) {
                line += static_cast<char>(0xC0 | (u >> 6));
                line += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                line += static_cast<char>(0xE0 | (u >> 12));
                line += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                line += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        // The first line always opens a paragraph, so back() below always exists.
        if (starts || paragraphs.empty()) {
            paragraphs.push_back(line);
            continue;
        }
        std::string& p = paragraphs.back();
        // "toevoer-" and "kraan": a word broken at the line's end.
        if (p.size() > 1 && p.back() == '-' && p[p.size() - 2] != ' ' && !line.empty() && line[0] >= 'a' &&
            line[0] <= 'z')
            p.pop_back();
        else p += ' ';
        p += line;
    }
    return paragraphs;
}

// ---- the picture's name ----------------------------------------------------------------------

std::string pictureName(Place place, int view, const std::string& day) {
    // Screens without a menu entry are named by place alone, or torvelin.png when the place has no
    // name; others add the day, with -v2- when the second of two views is shown.
    if (route::entryOf(place) == 0) {
        const std::string name = route::placeName(place);
        return (name.empty() ? "torvelin" : name) + ".png";
    }
    return std::string(route::screenName(place)) + (view == 2 && route::twoViews(place) ? "-v2-" : "-") + day + ".png";
}

std::string pictureName(const platform::Standing& s) {
    // A date counts only when the standing has one and all eight characters are digits; otherwise
    // the record number names the picture, as in "record-42".
    bool digits = s.dated;
    for (const char c : s.date) digits = digits && c >= '0' && c <= '9';
    return pictureName(s.place, s.view, digits ? dateText(s.date) : "record-" + std::to_string(s.record));
}

// ---- a damaged file ---------------------------------------------------------------------------

bool damage(platform::RecordFile& f, const std::string& name, Warning& w) {
    // Cleared first, so a false return always leaves an empty warning.
    w = Warning{};
    // A file the program refuses, it names itself.
    if (!f.isOpen() || !f.regular() || f.records() == 0) return false;
    // At most 8 MiB (8 << 20 = 8,388,608 bytes) are scanned for damage.
    constexpr int64_t LOOK = 8 << 20;
    tvdata::Damage d;
    std::string why;
    if (!tvdata::scanDamage(f, name, LOOK, d, why) || !d.any()) return false;
    const std::string arg = argument(name);
    const std::string shown = platform::printable(name);
    // A file whose bytes are not laid out as records: files with line ends can be copied out
    // repaired, others only told how to mend.
    if (!d.laidOut()) {
        const tvdata::Layout& L = d.layout;
        w.text = shown + ": " + L.evidence() + "; " + L.consequence() +
                 ". The viewer shows the file as it is, so its days are shown wrongly.";
        if (L.lineEnded()) {
            w.repairable = true;
            w.copy = repairedName(name);
            w.command = "torvelin-data repair " + arg + " -o " + argument(w.copy);
            w.text +=
                " To repair it, run " + w.command + ": it writes a repaired copy and leaves " + shown + " as it is.";
        } else {
            w.command = "torvelin-data check " + arg;
            w.text += " To mend it, " + L.fix(arg) + "; " + w.command + " tells more.";
        }
        return true;
    }
    std::vector<std::string> wrong;
    // Leftover bytes past the last whole record; one byte reads "its last 1 byte is ... leaves it
    // out".
    if (d.tail > 0)
        wrong.push_back("its last " + tvdata::thousands(static_cast<long long>(d.tail)) + " byte" +
                        (d.tail == 1 ? " is" : "s are") + " not a whole 96-byte record, and the viewer leaves " +
                        (d.tail == 1 ? "it" : "them") + " out");
    // Undated and misplaced records are counted together; the first such record is described by
    // its date if its field parses, else by its raw text.
    if (d.undated + d.misplaced > 0) {
        const long long n = d.undated + d.misplaced;
        std::string t = tvdata::thousands(n) + " of its " + tvdata::thousands(d.records) + " records hold" +
                        (n == 1 ? "s" : "") + " no date or one out of place (the first, record " +
                        tvdata::thousands(d.first) + ", ";
        long day = 0;
        if (calendar::fieldDay(d.firstDate, day))
            t += "holds " + calendar::iso(day) + " where " + calendar::iso(d.firstWant) +
                 " follows the record before it";
        else t += "holds \"" + recordText(std::string_view(d.firstDate, 8)) + "\", no date";
        t += "), so the charts' calendar marks follow the records, not the days";
        wrong.push_back(t);
    }
    w.command = "torvelin-data check " + arg;
    w.text = shown + ": ";
    // The tail and date findings, when both occur, are joined by "; ".
    for (size_t i = 0; i < wrong.size(); ++i) w.text += (i ? "; " : "") + wrong[i];
    w.text += ". " + w.command + " lists what is wrong.";
    return true;
}

bool damage(const std::string& path, const std::string& name, Warning& w) {
    platform::RecordFile f;
    std::string why;
    // A file that cannot be opened gives no warning and false, with the warning emptied.
    if (!f.open(path, why)) return w = Warning{}, false;
    return damage(f, name, w);
}

bool repairCopy(const std::string& path, const std::string& out, std::string& why) {
    tvdata::Layout layout;
    if (!tvdata::scanLayout(path, layout, why)) return false;
    // Only the line-end layout can be repaired this way; any other layout fails with why set.
    if (!layout.lineEnded()) return why = path + " has no line ends to repair", false;
    platform::OutFile o;
    if (!o.open(out, platform::OutFile::Mode::Fresh, why)) return false;
    // What was changed, line by line, is torvelin-data repair's report; here nobody reads it.
    std::FILE* report = std::fopen(
#ifdef _WIN32
        "NUL",
#else
        "/dev/null",
#endif
        "w");
    // From here on every failure aborts the output rather than committing it.
    if (!report) return o.abort(), why = "cannot write the repair's report", false;
    std::string totals;  // what repair says once its output is in place; nobody reads it here either
    // Runs the same repair as torvelin-data repair, its line-by-line report sent to the null
    // device.
    const int status = tvdata::runRepair(path, layout, o, 0, report, totals, why);
    std::fclose(report);
    if (status != 0) return o.abort(), false;
    // Only a zero status reaches commit, whose own failure is reported through why.
    return o.commit(why);
}

// ---- JSON -------------------------------------------------------------------------------------

namespace {
std::string str(std::string_view s) { return tvdata::jsonString(s, true); }
}  // namespace

// Shaped as {"caption", "head":[...], "rows":[{"record", "bracket", "cells":[...]}]}, each text
// passed through str.
std::string json(const Table& t) {
    std::string j = "{\"caption\":" + str(t.caption) + ",\"head\":[";
    for (size_t i = 0; i < t.head.size(); ++i) j += (i ? "," : "") + str(t.head[i]);
    j += "],\"rows\":[";
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const Table::Row& row = t.rows[r];
        j += std::string(r ? "," : "") + "{\"record\":" + std::to_string(row.record) +
             ",\"bracket\":" + (row.bracket ? "true" : "false") + ",\"cells\":[";
        for (size_t i = 0; i < row.cells.size(); ++i) j += (i ? "," : "") + str(row.cells[i]);
        j += "]}";
    }
    return j + "]}";
}

std::string json(const Description& d) {
    return "{\"text\":" + str(d.text) + ",\"screen\":" + str(d.screen) + ",\"lang\":" + str(d.lang) + "}";
}

// The copy is empty unless the file can be repaired, as damage sets it only then.
std::string json(const Warning& w) {
    return "{\"text\":" + str(w.text) + ",\"command\":" + str(w.command) +
           ",\"repairable\":" + (w.repairable ? "true" : "false") + ",\"copy\":" + str(w.copy) + "}";
}

}  // namespace share
