/*
 * Writes an Excel workbook (an OOXML zip) from an observation file in one pass over the records.
 * Zip writes each small part whole with add, and streams the large sheets with begin, piece and
 * end, deflating pieces as they arrive. The days sheet is written while walkDays reads the file,
 * and its rows also feed three Balance values whose sheets are written afterwards, so the Days
 * sheet must come before the balance sheets. Every step checks the 32-bit offsets and sizes of a
 * plain zip, and finish writes the central directory that lists all entries.
 */
#include "data_xlsx.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "output/deflate.h"
#include "export/data_site.h"
#include "export/data_summary.h"
#include "version.h"

namespace tvdata {

using namespace UNTLYSI0;

namespace {

// ---- cells ----------------------------------------------------------------------

std::string column(size_t i) {
    std::string s;
    // Bijective base 26: index 0 is "A", 25 is "Z" and 26 is "AA". For 26, n = 27 gives 'A' and
    // then n = 1 gives another 'A'.
    for (size_t n = i + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

// Escapes &, <, > and ", which covers element text and attributes written in double quotes.
std::string xmlEscaped(std::string_view t) {
    std::string s;
    for (char c : t) {
        if (c == '&') s += "&amp;";
        else if (c == '<') s += "&lt;";
        else if (c == '>') s += "&gt;";
        else if (c == '"') s += "&quot;";
        else s += c;
    }
    return s;
}

// Text for a cell or a part. The record's bytes: control bytes as \xNN and a
// backslash as \\ (as the CSV writes them), bytes above 127 as ISO 8859-1.
// Any other text (a file name, the site's names, our own words): by the
// rule of utf8Text. XML's own characters escaped.
std::string xmlText(std::string_view raw, bool recordBytes) {
    if (!recordBytes) return xmlEscaped(utf8Text(raw));
    std::string s;
    // Control bytes become "\x" and two uppercase hex digits, so byte 0x1B is written as "\x1B".
    // Backslashes are doubled so that such an escape cannot be confused with a literal backslash
    // in the record.
    eachCharacter(raw, false, [&](uint32_t c, std::string_view utf8, bool control) {
        if (control) {
            static const char HEX[] = "0123456789ABCDEF";
            s += "\\x";
            s += HEX[c >> 4];
            s += HEX[c & 15];
        } else if (c == '\\') {
            s += "\\\\";
        } else {
            s += utf8;
        }
    });
    // XML escaping comes last and so also covers characters produced above. It never touches the
    // backslashes.
    return xmlEscaped(s);
}

// One row of cells, each with its reference.
class Row {
public:
    // Holds the row number as text, the XML so far, and the next column. Each cell call advances
    // the column, so the order of the calls fixes each cell's column letter.
    explicit Row(long r) : r_(std::to_string(r)) { s_ = "<row r=\"" + r_ + "\">"; }
    void skip() { ++col_; }
    void num(const std::string& v, int style = 0) {
        // An empty value still uses up its column, so the cells after it keep their places.
        if (v.empty()) return skip();
        s_ +=
            "<c r=\"" + ref() + "\"" + (style ? " s=\"" + std::to_string(style) + "\"" : "") + "><v>" + v + "</v></c>";
    }
    void text(std::string_view v, bool recordBytes = true, int style = 0) {
        if (v.empty()) return skip();
        const std::string t = xmlText(v, recordBytes);
        // A leading or trailing space is marked xml:space="preserve" so that readers do not strip
        // it.
        const bool keep = t.front() == ' ' || t.back() == ' ';
        s_ += "<c r=\"" + ref() + "\"" + (style ? " s=\"" + std::to_string(style) + "\"" : "") +
              " t=\"inlineStr\"><is><t" + (keep ? " xml:space=\"preserve\"" : "") + ">" + t + "</t></is></c>";
    }
    // A cell of type "b", holding 1 or 0.
    void boolean(bool b) { s_ += "<c r=\"" + ref() + "\" t=\"b\"><v>" + (b ? "1" : "0") + "</v></c>"; }
    std::string done() { return s_ + "</row>"; }

private:
    std::string ref() { return column(col_++) + r_; }
    std::string r_, s_;
    size_t col_ = 0;
};

// Excel's day number of a day: days since 1899-12-30.
std::string serial(long day) { return std::to_string(day - dayNumber(1899, 12, 30)); }

// Each part begins with this declaration.
const char* const XML = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const RELS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Each value is an index into the cellXfs of styles() and must follow their order there: plain,
// bold font, format 164 (yyyy-mm-dd), and wrapped text aligned to the top.
enum Style { PLAIN = 0, BOLD = 1, DATE = 2, WRAP = 3 };

// Freezes row 1 (the header) and places the cursor at A2. Only the sheet written with selected
// true, the Days sheet, is marked as the selected tab, matching activeTab 0 in workbook().
std::string sheetHead(const std::vector<double>& widths, bool selected) {
    std::string s = std::string(XML) + "<worksheet xmlns=\"" + MAIN + "\" xmlns:r=\"" + RELS + "\">";
    s += std::string("<sheetViews><sheetView") + (selected ? " tabSelected=\"1\"" : "") +
         " workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>";
    s += "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (size_t i = 0; i < widths.size(); ++i) {
        char b[96];
        // Widths are written rounded to whole characters.
        std::snprintf(b, sizeof b, "<col min=\"%zu\" max=\"%zu\" width=\"%.0f\" customWidth=\"1\"/>", i + 1, i + 1,
                      widths[i]);
        s += b;
    }
    return s + "</cols><sheetData>";
}
const char* const SHEET_END = "</sheetData></worksheet>";

// Widths from the header: room for the heading, at least 8 characters.
std::vector<double> widthsOf(const std::vector<std::string>& header, size_t wide = 0, double wideWidth = 0) {
    std::vector<double> w;
    for (size_t i = 0; i < header.size(); ++i) {
        // A heading's length plus 2, kept between 9 and 24, so "date" (4) gives 9 and a
        // 40-character heading gives 24.
        double n = static_cast<double>(header[i].size()) + 2;
        if (n < 9) n = 9;
        if (n > 24) n = 24;
        // wide == 0 means no override, so column A can never be given wideWidth.
        if (wide && i == wide) n = wideWidth;
        w.push_back(n);
    }
    return w;
}

// Headings are our own words, so they are escaped as ordinary text rather than as record bytes.
std::string headerRow(const std::vector<std::string>& header) {
    Row r(1);
    for (const std::string& h : header) r.text(h, false, BOLD);
    return r.done();
}

// ---- the days sheet ---------------------------------------------------------------

CsvOptions columnsOf(const XlsxOptions& x) {
    // spread is always on, so Days has a spread column beside each drain column, whatever the
    // command line says.
    CsvOptions o;
    o.spread = true;
    o.levelUnit = x.levelUnit;
    return o;
}

std::vector<std::string> dayHeader(const XlsxOptions& x) {
    std::vector<std::string> h;
    // A heading is the text of the first entry of each column description.
    for (const auto& c : columnDescriptions(columnsOf(x))) h.push_back(c.front().second);
    return h;
}

// A leading space rules the value out, so only trimmed, plain numbers become numeric cells.
bool plainNumber(std::string_view t) { return !t.empty() && t.front() != ' ' && ISGETAL(t); }

std::string_view trim(std::string_view s) {
    // Only spaces are trimmed, and a field of nothing but spaces gives an empty view, which the
    // row then skips.
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

SummaryOptions yearsFrom(int month, bool byMonth) {
    SummaryOptions o;
    o.startMonth = month;
    o.byMonth = byMonth;
    return o;
}

// The balance by calendar year, by month and by hydrological year (from 1
// April, as summary --year hydrological), gathered as the days are read.
struct Balances {
    // All three see every row, so one reading of the file is enough for all three balance sheets.
    Balance byYear{yearsFrom(1, false)}, byMonth{yearsFrom(1, true)}, byHydrologicalYear{yearsFrom(4, false)};
    void add(const DayRow& row) {
        byYear.add(row);
        byMonth.add(row);
        byHydrologicalYear.add(row);
    }
};

// Writes the days sheet in pieces to `sink`; the balances are gathered on the way.
bool daysSheet(ObsReader& f, const XlsxOptions& x, ExportFacts& facts, SpreadFacts& spread, Balances& balances,
               long& first, long& last, const std::function<void(const std::string&)>& sink) {
    const auto header = dayHeader(x);
    // The second column (the date) gets width 11.
    std::string buf = sheetHead(widthsOf(header, 1, 11), true) + headerRow(header);
    long notNumbers = 0, badFlags = 0;
    const auto& series = allSeries();
    walkDays(f, facts, spread, [&](const DayRow& row) {
        // The first record sets first, and each record moves last forward, so together they span
        // the file's days for the balance sheets.
        if (row.record == 0) first = row.day.day;
        last = row.day.day;
        balances.add(row);
        // Records are counted from 0 and row 1 is the header, so record 0 goes in row 2.
        Row r(row.record + 2);
        r.num(std::to_string(row.record));
        // A day that is not good leaves the date cell empty, but the column is still used.
        r.num(row.day.good ? serial(row.day.day) : "", DATE);
        r.text(trim(field(row.rec, POSWEEKDAG, 2)));
        for (size_t k = 0; k < series.size(); ++k) {
            const Series& s = series[k];
            bool notNumber = false;
            r.num(seriesValue(row.rec, s, notNumber, x.levelUnit));
            notNumbers += notNumber;
            // A drain series gets its spread value next, read from row.spread at index k - 1.
            if (s.kind == Kind::Drain) r.num(row.spread[k - 1]);
            if (s.kind == Kind::Rain || s.kind == Kind::Drain) {
                // A flag digit of -2 is counted as a bad flag and leaves the cell empty. Any other
                // negative value is written as 0.
                const int q = flagDigit(at(row.rec, s.flag));
                badFlags += q == -2;
                r.num(q == -2 ? "" : std::to_string(q < 0 ? 0 : q));
                if (s.kind == Kind::Drain) {
                    // With a bad flag the four flag booleans are skipped, so the columns to the
                    // right stay where they are.
                    if (q == -2) {
                        for (int i = 0; i < 4; ++i) r.skip();
                    } else {
                        const int d = q < 0 ? 0 : q;
                        r.boolean(opPumped(d));
                        r.boolean(opDammed(d));
                        r.boolean(d == 8);
                        r.boolean(d == 9);
                    }
                }
            }
        }
        // The fields at positions 87 and 92, five characters each, become numbers when they hold a
        // plain number and text otherwise.
        for (const auto& [p, n] : {std::pair{87, 5}, std::pair{92, 5}}) {
            const std::string_view t = trim(field(row.rec, p, n));
            if (plainNumber(t)) r.num(exactDecimal(t, 0));
            else r.text(t);
        }
        buf += r.done();
        // Flushing at 64 KiB keeps memory bounded however long the file is.
        if (buf.size() >= 65536) {
            sink(buf);
            buf.clear();
        }
        return true;
    });
    // The counts are stored only after the walk is done.
    facts.notNumbers = notNumbers;
    facts.badFlags = badFlags;
    buf += SHEET_END;
    sink(buf);
    // The sheet is closed and flushed even when reading failed. The caller then reports f.error().
    return f.error().empty();
}

// ---- the other parts ----------------------------------------------------------------

// The Columns sheet: what every column of Days holds; with a site
// description, the position, ground level and screen of each well beside
// its column (levels in the column's unit), and a last row for the station.
std::string columnsSheet(const XlsxOptions& x) {
    const CsvOptions o = columnsOf(x);
    // Six columns always, and seven more when a site description is given.
    std::vector<std::string> header = {"column", "description", "unit", "unit in the file", "positions", "note"};
    std::vector<double> widths = {24, 70, 12, 16, 10, 70};
    const Site* site = x.site.get();
    if (site) {
        for (const char* h : {"x [m, EPSG:28992]", "y [m, EPSG:28992]", "lat [degrees north]", "lon [degrees east]",
                              "ground level", "screen top", "screen bottom"}) {
            header.push_back(h);
            widths.push_back(std::string_view(h).size() + 2.0);
        }
    }
    // For each key, the last entry with that key supplies the text. A key that is missing leaves
    // the cell empty.
    const char* const KEYS[] = {"name", "long_name", "unit", "raw_unit", "positions", "note"};
    std::string s = sheetHead(widths, false) + headerRow(header);
    long n = 2;
    auto place = [](Row& r, const SitePlace& p) {
        for (const SiteNumber* v : {&p.x, &p.y, &p.lat, &p.lon}) r.num(v->given ? siteNumber(*v) : "");
    };
    const auto& series = allSeries();
    for (const auto& c : columnDescriptions(o)) {
        Row r(n++);
        for (const char* key : KEYS) {
            std::string v;
            for (const auto& [k, text] : c)
                if (k == key) v = text;
            // The unit cell gets the vertical_datum text appended after a space.
            if (std::string_view(key) == "unit") {
                for (const auto& [k, text] : c)
                    if (k == "vertical_datum") v += " " + text;
            }
            // The description and the note are wrapped. The other cells are plain.
            r.text(v, false, std::string_view(key) == "note" || std::string_view(key) == "long_name" ? WRAP : PLAIN);
        }
        // A level column is named "PbA [cm NAP]": its well by the name before the unit.
        const SiteWell* well = nullptr;
        // If several series match, the last one wins. Without a site, well stays null and the site
        // columns are left empty.
        for (const Series& se : series)
            if (site && isLevel(se) && c.front().second.rfind(std::string(se.name) + " [", 0) == 0)
                well = site->well(se.name);
        if (well) {
            place(r, *well);
            for (const SiteNumber* v : {&well->groundLevel, &well->screenTop, &well->screenBottom})
                r.num(v->given ? siteLevel(*v, x.levelUnit) : "");
        }
        s += r.done();
    }
    if (site) {
        // n + 1 leaves one empty row between the column rows and the station row.
        Row r(n + 1);
        r.text("station", false);
        // When the site gives no name, a fixed station name is used.
        r.text(site->stationName.empty() ? "Zelvantor lysimeter station" : site->stationName, false, WRAP);
        // Skips unit, unit in the file, positions and note, so the station's x lands under the "x"
        // heading in column G.
        for (int k = 0; k < 4; ++k) r.skip();
        place(r, site->station);
        s += r.done();
    }
    return s + SHEET_END;
}

// A balance sheet, written in pieces to `sink` as its rows come: a month a
// row over a long file would be a large sheet.
void balanceSheet(const Balance& balance, long first, long last, bool byMonth,
                  const std::function<void(const std::string&)>& sink) {
    const auto header = balanceHeader(byMonth);
    // The "from" date gets width 11. It is column 3 when a month column comes before it, otherwise
    // column 2.
    std::string s = sheetHead(widthsOf(header, byMonth ? 2 : 1, 11), false) + headerRow(header);
    long n = 2;
    static const char* const TANKS[4] = {"NN1", "NN2", "NN3", "NN4"};
    auto mm = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.2f", v);
        // A small negative value prints as "-0.00", and is shown as "0.00" instead.
        return std::string(std::string_view(b) == "-0.00" ? "0.00" : b);
    };
    // Rows come as eachRow produces them. Each one fills the same cells in the same order as
    // balanceHeader's headings.
    balance.eachRow(first, last, [&](const BalanceRow& b) {
        Row r(n++);
        // "1950" a number, as summary --format csv reads in pandas; "1950/51" text.
        if (b.year.find('/') == std::string::npos) r.num(b.year);
        else r.text(b.year, false);
        if (byMonth) r.num(std::to_string(b.month));
        r.num(serial(b.from), DATE);
        r.num(serial(b.to), DATE);
        r.text(TANKS[b.tank - 1], false);
        r.num(std::to_string(b.days));
        r.num(std::to_string(b.present));
        r.num(std::to_string(b.missing()));
        r.boolean(b.complete());
        r.boolean(b.partial);
        r.num(mm(b.rain));
        r.num(mm(b.drain));
        r.num(mm(b.rain - b.drain));
        r.num(std::to_string(b.runs));
        r.num(std::to_string(b.pumped));
        s += r.done();
        if (s.size() >= 65536) {
            sink(s);
            s.clear();
        }
    });
    // The closing tag goes out with the last piece, even if no rows came.
    sink(s + SHEET_END);
}

// The order gives the sheet numbers: writeXlsx writes sheet1 as Days, sheet2 as Columns, and
// sheets 3 to 5 as the year, month and hydrological-year balances.
const char* const SHEETS[] = {"Days", "Columns", "Water balance", "Balance by month", "Balance by hydrological year"};
constexpr int SHEET_COUNT = 5;

std::string contentTypes() {
    std::string s =
        std::string(XML) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    // One override for each sheet part, sheet1 to sheet5, matching the parts writeXlsx writes.
    for (int i = 1; i <= SHEET_COUNT; ++i)
        s += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    s += "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
         "<Override PartName=\"/docProps/core.xml\" "
         "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
         "<Override PartName=\"/docProps/app.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
         "</Types>";
    return s;
}

std::string packageRels() {
    return std::string(XML) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" "
           "Target=\"docProps/app.xml\"/>"
           "</Relationships>";
}

// The subject is the source file's name, escaped as ordinary text. TORVELIN_VERSION is joined to
// the creator text at compile time.
std::string coreProps(const std::string& source) {
    return std::string(XML) +
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>Daily observations of the Zelvantor lysimeter station</dc:title>"
           "<dc:subject>" +
           xmlText(source, false) +
           "</dc:subject>"
           "<dc:creator>torvelin-data " TORVELIN_VERSION
           "</dc:creator>"
           "</cp:coreProperties>";
}

std::string appProps() {
    return std::string(XML) +
           "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>torvelin-data</Application></Properties>";
}

// Sheet i is given relationship rId i, which workbookRels() points to worksheets/sheet i.
std::string workbook() {
    std::string s = std::string(XML) + "<workbook xmlns=\"" + MAIN + "\" xmlns:r=\"" + RELS +
                    "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    for (int i = 1; i <= SHEET_COUNT; ++i)
        s += std::string("<sheet name=\"") + SHEETS[i - 1] + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"rId" +
             std::to_string(i) + "\"/>";
    return s + "</sheets></workbook>";
}

std::string workbookRels() {
    std::string s =
        std::string(XML) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 1; i <= SHEET_COUNT; ++i)
        s += "<Relationship Id=\"rId" + std::to_string(i) +
             "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
             "Target=\"worksheets/sheet" +
             std::to_string(i) + ".xml\"/>";
    // Styles take the next free id, rId6.
    s += "<Relationship Id=\"rId" + std::to_string(SHEET_COUNT + 1) +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/>";
    return s + "</Relationships>";
}

std::string styles() {
    return std::string(XML) + "<styleSheet xmlns=\"" + MAIN +
           "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
           "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
           "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
           "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
           "<alignment vertical=\"top\" wrapText=\"1\"/></xf></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

// ---- the zip ---------------------------------------------------------------------------

void le(std::string& s, uint32_t v, int bytes) {
    // Little-endian: le(s, 0x0808, 2) appends the bytes 08 08.
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Entry {
    std::string name;
    // offset is where the entry's local header begins, and the central directory points there.
    uint32_t crc = 0, packed = 0, size = 0, offset = 0;
    // Its sizes and CRC follow its data (the days sheet, deflated as it is read).
    bool described = false;
};

// An entry's header, deflated; the same fixed time (1 January 1980, 00:00)
// on every entry, so the bytes never depend on when they were written. A
// local header of an entry whose sizes follow it holds zeros for them.
std::string header(const Entry& e, bool central) {
    // Only the local header of a streamed entry holds zeros for the CRC and the sizes. Its central
    // header gets the real values.
    const bool later = e.described && !central;
    std::string h;
    le(h, central ? 0x02014b50u : 0x04034b50u, 4);
    if (central) le(h, 20, 2);                // made by: version 2.0, MS-DOS attributes
    le(h, 20, 2);                             // needed to extract: deflate
    // Bit 11 marks names as UTF-8, and bit 3 says that the CRC and the sizes follow the data.
    le(h, e.described ? 0x0808 : 0x0800, 2);  // names are UTF-8; sizes after the data
    le(h, 8, 2);                              // deflated
    le(h, 0, 2);                              // time
    // DOS date: ((year - 1980) << 9) | (month << 5) | day = (0 << 9) | (1 << 5) | 1 = 0x21.
    le(h, 0x21, 2);                           // date: 1980-01-01
    le(h, later ? 0 : e.crc, 4);
    le(h, later ? 0 : e.packed, 4);
    le(h, later ? 0 : e.size, 4);
    le(h, static_cast<uint32_t>(e.name.size()), 2);
    le(h, 0, 2);  // extra
    if (central) {
        le(h, 0, 2);  // comment
        le(h, 0, 2);  // disk
        le(h, 0, 2);  // internal attributes
        le(h, 0, 4);  // external attributes
        le(h, e.offset, 4);
    }
    return h + e.name;
}

// The largest value a 32-bit zip field holds. No zip64 records are written, so every offset and
// size must stay within it.
constexpr uint64_t ZIP_LIMIT = 0xFFFFFFFFu;

class Zip {
public:
    explicit Zip(platform::OutFile& out) : out_(out) {}
    // A whole part, deflated in memory.
    bool add(const std::string& name, const std::string& data) {
        // CRC and size are taken over the uncompressed data, while packed is the size of the
        // deflated bytes.
        const std::string packed = platform::deflate(data, platform::Deflater::Codes::Blocks);
        Entry e{name,
                platform::crc32(data),
                static_cast<uint32_t>(packed.size()),
                static_cast<uint32_t>(data.size()),
                static_cast<uint32_t>(offset_),
                false};
        const std::string h = header(e, false);
        // The check comes before any byte is written, so a part that does not fit leaves the
        // output unchanged.
        if (offset_ + h.size() + packed.size() > ZIP_LIMIT) return false;
        out_.write(h);
        out_.write(packed);
        offset_ += h.size() + packed.size();
        entries_.push_back(e);
        return true;
    }
    // A part written as it comes: begin, the pieces, end.
    bool begin(const std::string& name) {
        // Begins at the current offset with a CRC of 0. piece continues the CRC from there.
        current_ = Entry{name, 0, 0, 0, static_cast<uint32_t>(offset_), true};
        const std::string h = header(current_, false);
        out_.write(h);
        offset_ += h.size();
        size_ = packed_ = 0;
        // Deflated bytes go straight to the output as the deflater produces them, and packed_
        // counts them for the descriptor.
        deflater_ = std::make_unique<platform::Deflater>(platform::Deflater::Codes::Blocks, [this](std::string_view b) {
            out_.write(b.data(), b.size());
            packed_ += b.size();
        });
        // The header is already written when the limit is checked.
        return offset_ <= ZIP_LIMIT;
    }
    void piece(std::string_view s) {
        // The CRC and size cover the uncompressed bytes, in the order the pieces come.
        current_.crc = platform::crc32(s, current_.crc);
        size_ += s.size();
        deflater_->add(s);
    }
    bool end() {
        // finish flushes the deflater's last bytes through the callback, so packed_ is final only
        // after it.
        deflater_->finish();
        deflater_.reset();
        offset_ += packed_;
        // Sizes are checked before being narrowed to 32 bits.
        if (size_ > ZIP_LIMIT || packed_ > ZIP_LIMIT) return false;
        current_.size = static_cast<uint32_t>(size_);
        current_.packed = static_cast<uint32_t>(packed_);
        std::string d;
        // The data descriptor: signature, CRC, packed size and size, 16 bytes that offset_ counts.
        le(d, 0x08074b50u, 4);
        le(d, current_.crc, 4);
        le(d, current_.packed, 4);
        le(d, current_.size, 4);
        out_.write(d);
        offset_ += d.size();
        entries_.push_back(current_);
        return offset_ <= ZIP_LIMIT;
    }
    bool finish() {
        std::string cd;
        for (const Entry& e : entries_) cd += header(e, true);
        // The central directory starts at offset_. Its start and its length must both fit in 32
        // bits.
        if (offset_ + cd.size() > ZIP_LIMIT) return false;
        std::string end;
        le(end, 0x06054b50u, 4);
        le(end, 0, 2);
        le(end, 0, 2);
        // Entries on this disk and in total, both the same, in 2-byte fields.
        le(end, static_cast<uint32_t>(entries_.size()), 2);
        le(end, static_cast<uint32_t>(entries_.size()), 2);
        le(end, static_cast<uint32_t>(cd.size()), 4);
        // offset_ at this point is where the central directory begins.
        le(end, static_cast<uint32_t>(offset_), 4);
        le(end, 0, 2);
        out_.write(cd + end);
        return true;
    }

private:
    platform::OutFile& out_;
    std::vector<Entry> entries_;
    uint64_t offset_ = 0;
    Entry current_;
    uint64_t size_ = 0, packed_ = 0;
    std::unique_ptr<platform::Deflater> deflater_;
};

}  // namespace

bool writeXlsx(ObsReader& f, const XlsxOptions& x, platform::OutFile& out, ExportFacts& facts, SpreadFacts& spread,
               std::string& why) {
    // Every failure of the zip's limit checks returns this message.
    const std::string tooLarge = "the workbook would pass the 4 GB a zip holds without its 64-bit extension";
    Zip zip(out);
    // The seven fixed parts are written first, then sheet1 is opened for streaming. The && stops
    // at the first part that does not fit.
    const bool fits = zip.add("[Content_Types].xml", contentTypes()) && zip.add("_rels/.rels", packageRels()) &&
                      zip.add("docProps/core.xml", coreProps(f.name())) && zip.add("docProps/app.xml", appProps()) &&
                      zip.add("xl/workbook.xml", workbook()) && zip.add("xl/_rels/workbook.xml.rels", workbookRels()) &&
                      zip.add("xl/styles.xml", styles()) && zip.begin("xl/worksheets/sheet1.xml");
    if (!fits) return why = tooLarge, false;
    Balances balances;
    // With no records, last stays before first, so the balance sheets get a range that ends before
    // it begins.
    long first = 0, last = -1;
    const bool read =
        daysSheet(f, x, facts, spread, balances, first, last, [&](const std::string& s) { zip.piece(s); });
    if (!read) return why = f.error(), false;
    // Days must be closed with end before any other part is added, because add writes straight
    // after it.
    if (!zip.end() || !zip.add("xl/worksheets/sheet2.xml", columnsSheet(x))) return why = tooLarge, false;
    // This order must match SHEETS: sheet3 is by year, sheet4 by month (k == 1, hence the month
    // column) and sheet5 by hydrological year.
    const Balance* sheets[3] = {&balances.byYear, &balances.byMonth, &balances.byHydrologicalYear};
    for (int k = 0; k < 3; ++k) {
        if (!zip.begin("xl/worksheets/sheet" + std::to_string(k + 3) + ".xml")) return why = tooLarge, false;
        // The balances are complete at this point, because the days sheet has read the whole file.
        balanceSheet(*sheets[k], first, last, k == 1, [&](const std::string& s) { zip.piece(s); });
        if (!zip.end()) return why = tooLarge, false;
    }
    if (!zip.finish()) return why = tooLarge, false;
    return true;
}

}  // namespace tvdata
