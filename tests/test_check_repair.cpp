// torvelin-data check for scripts (JSON Lines and CSV read back by Python's own
// parsers), the layout of a damaged file said in one line, and repair.
#include <fstream>
#include <sstream>

#include "UNTLYSI0.h"
#include "support.h"

namespace {

using UNTLYSI0::POSNN;

// Builds a shell command that runs the torvelin-data program whose path the build supplies as
// TORVELIN_DATA. The arguments are pasted in unquoted, so callers quote any file name that holds
// blanks or special bytes themselves, as the message test does with single quotes.
std::string tool(const std::string& args) { return std::string(TORVELIN_DATA) + " " + args; }

using tv::slurp;

using tv::spit;

// Sample days from tv::days with rainfall (position 17) and the four tank drains (POSNN(1) to
// POSNN(4)) each set to 0 as four-wide numbers. Each test then writes its own faults or values on
// top of these records.
std::vector<tv::Record> dryDays(int count) {
    auto v = tv::days(count);
    for (auto& r : v) {
        r.num(17, 4, 0);
        for (int k = 1; k <= 4; ++k) r.num(POSNN(k), 4, 0);
    }
    return v;
}

// Appends `end` after every record, the last one included. With the default empty end the result
// is the plain fixed-width file. With "\n", "\r\n" or "\r" it imitates a file saved with line
// ends. A caller that wants no final line end cuts it off, as the CRLF repair case does.
std::string joined(const std::vector<tv::Record>& recs, const std::string& end = "") {
    std::string s;
    for (const auto& r : recs) s += r.text + end;
    return s;
}

// Counts LF bytes only. A CR alone is not counted, and neither is a last line without an LF.
size_t lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

// Two faults and two notes; the JSON Lines and the CSV are read by Python's
// json and csv modules, and each finding's columns printed back for comparison.
TEST(CheckFormats, JsonLinesAndCsvCarryEveryColumnOfEachFinding) {
    tv::TempDir dir;
    // Four dry days whose fields the next lines spoil, one kind of finding per record.
    auto recs = dryDays(4);
    recs[0].num(17, 4, 447);              // 44.7 mm of rain: above the chart's 40 mm
    recs[1].at(15, "DI");                 // a Tuesday's code on a Monday
    recs[2].at(POSNN(3), "=\xE9,\"");     // formula-like, Latin-1 and CSV specials
    recs[3].num(77, 4, 399).at(81, "9");  // W116 below +400 cm NAP
    recs[3].at(90, "\x01");               // a control byte among the Q columns
    tv::writeObservations(dir.path(), recs);
    const std::string file = (dir / "TORVELIN.VSs").string();

    // Standard output goes to a file that the Python script reads back. Status 1 is what check
    // gives when findings are present.
    const tv::Command j = tv::shell(tool("check --format json " + file + " > " + (dir / "c.jsonl").string()));
    EXPECT_EQ(j.status, 1) << j.err;
    const tv::Command c = tv::shell(tool("check --format csv " + file + " > " + (dir / "c.csv").string()));
    EXPECT_EQ(c.status, 1);
    // In the CSV form the totals are looked for on stderr, so the table on stdout is all rows. The
    // summary line of the JSON form shows the split: weekday 1, number 1, scale 2, layout 0, which
    // makes 3 faults and 2 notes.
    EXPECT_NE(c.err.find("\n3 faults, 2 notes\n"), std::string::npos) << "the CSV's counts on stderr: " << c.err;

    // The script prints every JSON finding (all lines but the last) as its columns joined by '|',
    // then its consequence and whether fix is non-empty. Next it prints the summary object, the
    // CSV row count, and each cell where the CSV differs from the JSON. zip pairs the five
    // findings with the five CSV rows, and the sixth JSON line (the summary) has no partner and is
    // skipped.
    spit(dir / "read.py", R"(import csv, json, sys
rows = [json.loads(l) for l in open(sys.argv[1], encoding='utf-8')]
cols = ['kind','record','date','offset','from','to','field','raw','value','unit']
for r in rows[:-1]:
    print('|'.join('' if r[k] is None else str(r[k]) for k in cols), '#', r['consequence'], '#', r['fix'] != '')
s = rows[-1]
print(s['kind'], s['records'], s['first'], s['last'], s['counts']['weekday'], s['counts']['number'],
      s['counts']['scale'], s['counts']['layout'], s['faults'], s['notes'])
table = list(csv.DictReader(open(sys.argv[2], encoding='utf-8', newline='')))
print(len(table))
for r, t in zip(rows, table):
    for k in cols + ['message', 'consequence', 'fix']:
        a = '' if r[k] is None else str(r[k])
        if a != t[k]: print('csv differs:', k, repr(a), repr(t[k]))
)");
    // Python is run from a fixed path, and its whole stdout is compared.
    const tv::Command py = tv::shell("/usr/bin/python3 " + (dir / "read.py").string() + " " +
                                     (dir / "c.jsonl").string() + " " + (dir / "c.csv").string());
    ASSERT_EQ(py.status, 0) << py.err;
    // The offset column is the byte offset of the field in the file: record × 96 + from − 1.
    // Record 1's weekday gives 96 + 15 − 1 = 110, and record 3's Q column gives 288 + 90 − 1 =
    // 377. Within record 3 the control finding comes before the scale finding, so the expected
    // order is not by position alone. The raw byte 0xE9, taken as ISO 8859-1, comes out as its
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(py.out,
              "scale|0|1941-06-01|16|17|20|Rzel| 447|44.7|mm #  # True\n"
              "weekday|1|1941-06-02|110|15|16|weekday|DI|| #  # True\n"
              "number|2|1941-06-03|223|32|35|NN3|=\xC3\xA9,\"|| # the screens show it as 0 # True\n"
              "control|3|1941-06-04|377|90|90|Q|\x01|| #  # True\n"
              "scale|3|1941-06-04|364|77|80|W116| 399|399|cm NAP #  # True\n"
              "summary 4 1941-06-01 1941-06-04 1 1 2 0 3 2\n"
              "5\n"
              // The CSV neutralises a text cell that a spreadsheet would take for a formula.
              "csv differs: raw '=\xC3\xA9,\"' '\\'=\xC3\xA9,\"'\n"
              // and writes a control byte as \xNN.
              "csv differs: raw '\\x01' '\\\\x01'\n");
    const std::string jsonl = slurp(dir / "c.jsonl");
    // The JSON message gives rainfall as a decimal in mm (44.7), while raw keeps the field's own
    // characters (" 447").
    EXPECT_NE(jsonl.find("\"message\":\"rainfall 44.7 mm lies above the chart's scale, which ends at 40 mm\""),
              std::string::npos)
        << jsonl;
    EXPECT_NE(jsonl.find("\"field\":\"Q\",\"raw\":\"\\u0001\""), std::string::npos) << "control bytes escaped:\n"
                                                                                    << jsonl;
}

// A field's own bytes may hold "; ": the message keeps them, and the
// consequence stays its own column (the text line joins the two with "; ").
TEST(CheckFormats, SemicolonsInAFieldStayInItsMessage) {
    tv::TempDir dir;
    auto recs = dryDays(2);
    recs[0].at(17, "a; b");  // rainfall that is no number
    recs[1].at(15, "; ");    // no weekday code
    tv::writeObservations(dir.path(), recs);
    const std::string file = (dir / "TORVELIN.VSs").string();
    // No redirection: the JSON Lines are taken from the command's stdout.
    const tv::Command j = tv::shell(tool("check --format json " + file));
    EXPECT_EQ(j.status, 1) << j.err;
    // For a field that is no number, value and unit are null, and the quotes around the raw text
    // are escaped inside the message. The "; " in the raw bytes stays in the message and does not
    // split it from the consequence.
    EXPECT_NE(j.out.find("\"raw\":\"a; b\",\"value\":null,\"unit\":null,\"message\":\"rainfall \\\"a; b\\\" is not a "
                         "number\",\"consequence\":\"the screens show it as 0\","),
              std::string::npos)
        << j.out;
    // A finding without a consequence carries an empty string, not null. Here the weekday field's
    // own "; " stays part of the message.
    EXPECT_NE(
        j.out.find("\"message\":\"\\\"; \\\" is not a weekday code (MA DI WO DO VR ZA ZO)\",\"consequence\":\"\","),
        std::string::npos)
        << j.out;
    // The CSV quotes the message cell and doubles the quotes inside it. The consequence follows as
    // a cell of its own.
    const tv::Command c = tv::shell(tool("check --format csv " + file));
    EXPECT_NE(c.out.find(",\"rainfall \"\"a; b\"\" is not a number\",the screens show it as 0,"), std::string::npos)
        << c.out;
    // The text form is the only one where a field's "; " and the joining "; " look alike. The line
    // reads message, "; ", consequence.
    const tv::Command t = tv::shell(tool("check " + file));
    EXPECT_NE(
        t.out.find("number   record 0 (1941-06-01) pos 17-20: rainfall \"a; b\" is not a number; the screens show "
                   "it as 0\n"),
        std::string::npos)
        << t.out;
}

// Bytes 0x80-0x9F of the record are C1 control characters when taken as
// ISO 8859-1, and U+2028/U+2029 separate lines: escaped in JSON as control
// bytes are, so that a reader splitting lines (Python's str.splitlines())
// never splits an object.
TEST(CheckFormats, JsonEscapesC1ControlsAndLineSeparators) {
    tv::TempDir dir;
    auto recs = dryDays(2);
    recs[0].at(POSNN(1), "\x85\x9B\x80\x9F");  // NEL, CSI: not a number
    recs[1].at(POSNN(2), "\xE9\x1B\x7F ");     // e acute, ESC, DEL
    tv::writeObservations(dir.path(), recs);
    // A file name of valid UTF-8 with a C1 control and a line separator in it.
    const std::string name =
        "a\xC2\x85"
        "b\xE2\x80\xA8"
        "c.VSs";
    // Renamed so that the file name itself carries the C1 control and the line separator into both
    // outputs.
    tv::fs::rename(dir / "TORVELIN.VSs", dir / name);
    // Both commands run in the directory, with the name in single quotes. After ';' the shell's
    // status is that of the last command, so the 1 checked here is the status of csv --meta.
    const tv::Command j =
        tv::shell("cd " + dir.path().string() + " && " + tool("check --format json '" + name + "' > c.jsonl") + "; " +
                  tool("csv --meta m.json '" + name + "' > /dev/null"));
    EXPECT_EQ(j.status, 1) << j.err;
    // For each file the script prints the splitlines() count, the '\n' count, and for c.jsonl
    // (name ending in 'l') whether every line is one whole object. For m.json it prints the source
    // name. If the two counts are equal, no escaped character made Python split a line.
    spit(dir / "read.py", R"(import json, sys
for f in sys.argv[1:]:
    text = open(f, encoding='utf-8').read()
    lines = text.splitlines()
    print(len(lines), text.count('\n'), all(l.startswith('{') and l.endswith('}') for l in lines) if f.endswith('l') else '')
    if f.endswith('l'):
        for l in lines:
            r = json.loads(l)
            if r['kind'] == 'number': print(repr(r['raw']))
    else:
        print(repr(json.loads(text)['source']['name']))
)");
    const tv::Command py = tv::shell("cd " + dir.path().string() + " && /usr/bin/python3 read.py c.jsonl m.json");
    ASSERT_EQ(py.status, 0) << py.err;
    // m.json's line count depends on how the metadata is laid out, so it is taken from the file
    // itself. The test only needs the two counts to agree. The two number findings print their raw
    // values back as the original bytes.
    EXPECT_EQ(py.out, "4 4 True\n'\\x85\\x9b\\x80\\x9f'\n'\u00e9\\x1b\\x7f '\n" +
                          std::to_string(lines(slurp(dir / "m.json"))) + " " +
                          std::to_string(lines(slurp(dir / "m.json"))) + " \n'a\\x85b\\u2028c.VSs'\n");
    const std::string jsonl = slurp(dir / "c.jsonl");
    EXPECT_NE(jsonl.find("\"raw\":\"\\u0085\\u009b\\u0080\\u009f\""), std::string::npos) << jsonl;
    EXPECT_NE(slurp(dir / "m.json").find("\"name\": \"a\\u0085b\\u2028c.VSs\""), std::string::npos);
}

// A file name holding ESC, BEL or a line end is shown in every message with
// those bytes as \xNN: nothing of it reaches the terminal.
TEST(Messages, ControlCharactersInNamesAreShownEscaped) {
    tv::TempDir dir;
    auto recs = dryDays(30);
    // `shown` is the form every message must use. The two-byte UTF-8 sequence at the end of the
    // name's odd part appears there as a single \xNN escape.
    const std::string bad =
                          "bad\x1B[31m\x07\n\xC2\x9B"
                          ".VSs",
                      shown = "bad\\x1B[31m\\x07\\x0A\\x9B.VSs";
    // The line-ended copy: check run on it suggests repair with the escaped name.
    spit(dir / bad, joined(recs, "\n"));
    // Thirty records and four bytes more, so csv reports a partial record naming this file.
    spit(dir / ("part" + bad), joined(recs) + "ZELV");
    const std::string q = "'" + bad + "'";
    const struct {
        std::string args;
        std::string err;  // stderr, or stdout where the name stands there
    } cases[] = {
        {"repair missing" + q + " -o x",
         "torvelin-data repair: cannot open missingbad\\x1B[31m\\x07\\x0A\\x9B.VSs: "
         "No such file or directory\n"},
        {"repair " + q + " -o " + q, "torvelin-data repair: will not write " + shown + ": it is the observation file " +
                                         shown + " itself (nothing was written)\n"},
        {"check " + q + " | head -1", "run torvelin-data repair " + shown + " -o NEW\n"},
        {"csv -o /dev/null 'part" + bad + "'",
         "torvelin-data csv: the last 4 bytes of part" + shown + " are not a whole record and were left out\n"},
        {"csv " + q + " >> " + q,
         "torvelin-data csv: will not write to standard output: it is the observation file " + shown + " itself\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool(c.args));
        const std::string said = r.out + r.err;
        // Only the tail of stdout plus stderr is compared, because some commands print other lines
        // before the message that names the file.
        EXPECT_EQ(said.substr(said.size() - std::min(said.size(), c.err.size())), c.err);
        // Every byte below 0x20 other than a line end counts as a control byte that reached the
        // terminal.
        for (size_t i = 0; i < said.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(said[i]);
            EXPECT_FALSE(b < 0x20 && b != '\n') << "byte " << i << " of: " << said;
        }
        EXPECT_EQ(said.find("\xC2\x9B"), std::string::npos) << said;
    }
    // torvelin-snap alike.
    const tv::Command snap =
        tv::shell("cd " + dir.path().string() + " && " + TORVELIN_SNAP + " --data missing" + q + " --out o --keys ''");
    // Status 2 when the --data file cannot be opened. An empty --keys argument is passed as its
    // own word.
    EXPECT_EQ(snap.status, 2);
    EXPECT_EQ(snap.err, "torvelin-snap: --data missing" + shown + ": No such file or directory\n");
}

// A file saved with line ends, or shifted whole, is one line of evidence
// instead of a finding in every record.
TEST(CheckLayout, LineEndedAndShiftedFilesAreSaidInOneLine) {
    auto recs = dryDays(30);
    // Rainfall differs from day to day (i × 7 mod 50: 0, 7, 14 and so on), so the records are not
    // all alike.
    for (size_t i = 0; i < recs.size(); ++i) recs[i].num(17, 4, static_cast<long>(i * 7 % 50));
    const std::string clean = joined(recs);
    std::string stripped;
    // Each record is cut after its last non-blank and given an LF. The 30 lines take 1,230 bytes,
    // 41 bytes each on average with the LF, and none holds 96 characters.
    for (const auto& r : recs) stripped += r.text.substr(0, r.text.find_last_not_of(' ') + 1) + "\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"LF", joined(recs, "\n"),
         "layout   the file looks line-ended: 30 line ends (LF) in 2,910 bytes, and 30 of 30 lines hold 96 "
         "characters; records are 96 bytes with no line ends, so every record after the first drifts; run "
         "torvelin-data repair F -o NEW\n"},
        {"CRLF", joined(recs, "\r\n"),
         "layout   the file looks line-ended: 30 line ends (CRLF) in 2,940 bytes, and 30 of 30 lines hold 96 "
         "characters; records are 96 bytes with no line ends, so every record after the first drifts; run "
         "torvelin-data repair F -o NEW\n"},
        {"trailing blanks lost", stripped,
         "layout   the file looks line-ended: 30 line ends (LF) in 1,230 bytes, and 0 of 30 lines hold 96 characters, "
         "30 fewer; records are 96 bytes with no line ends, so every record after the first drifts; run "
         "torvelin-data repair F -o NEW\n"},
        // Lines ended by CR alone (an old Mac); 96 of them make whole 96-byte records by chance.
        {"CR, whole records by chance", joined(dryDays(96), "\r"),
         "layout   the file looks line-ended: 96 line ends (CR) in 9,312 bytes, and 96 of 96 lines hold 96 "
         "characters; records are 96 bytes with no line ends, so every record after the first drifts; run "
         "torvelin-data repair F -o NEW\n"},
        {"two bytes before the first record", "\xEF\xBB" + clean,
         "layout   the records look shifted: 30 of 30 records hold a date at position 8 instead of 6, as if 2 bytes "
         "were added before the first record; every field of every record is read from the wrong place; remove the "
         "first 2 byte(s) of the file\n"},
        {"three bytes lost at the start", clean.substr(3),
         "layout   the records look shifted: 29 of 29 records hold a date at position 3 instead of 6, as if 3 bytes "
         "were lost before the first record; every field of every record is read from the wrong place; restore the 3 "
         "byte(s) missing at the start of the file\n"},
    };
    // Each case gets a fresh directory holding only F, so the messages name F.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        spit(dir / "F", c.bytes);
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("check F"));
        EXPECT_EQ(r.status, 1);
        // rfind at 0 is true only when the report starts with the expected layout line.
        EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
        // The layout is one finding. No record-level finding (partial, control, date) is counted
        // for the drifting records.
        EXPECT_NE(r.out.find("\n  layout        1\n  partial       0\n  control       0\n  date          0\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(lines(r.out), 12u) << "one finding, the heading, nine counts and the total:\n" << r.out;
    }
    // One stray line break is a control character in its record, not a layout.
    tv::TempDir dir;
    // One LF at position 30 of record 4, with no line ends elsewhere. The file is still 30 whole
    // 96-byte records (2,880 bytes), so check finds a control byte and no layout fault.
    recs[4].at(30, "\n");
    spit(dir / "F", joined(recs));
    const tv::Command r = tv::shell(tool("check " + (dir / "F").string()));
    EXPECT_EQ(r.out.find("layout   the"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("control  record 4 (1941-06-05) pos 30: "), std::string::npos) << r.out;
}

TEST(Repair, LineEndedFilesComeBackByteForByte) {
    auto recs = dryDays(40);
    // Drains in every record, and W116 at 700 with flag 9, so the records differ and the repaired
    // file must match byte for byte.
    for (size_t i = 0; i < recs.size(); ++i)
        recs[i].num(17, 4, static_cast<long>(i * 13 % 90)).num(77, 4, 700).at(81, "9");
    const std::string original = joined(recs);
    std::string stripped, widened;
    for (const auto& r : recs) {
        stripped += r.text.substr(0, r.text.find_last_not_of(' ') + 1) + "\r\n";
        // Three blanks added before each LF give 99-character lines. Repair cuts the trailing
        // blanks back to 96.
        widened += r.text + "   \n";
    }
    const struct {
        const char* what;
        std::string bytes;
        std::string totals;
    } cases[] = {
        {"LF", joined(recs, "\n"),
         "repaired: 40 lines into 40 records of 96 bytes; 40 line end(s) removed (0 CRLF); 0 line(s) padded with "
         "blanks; 0 line(s) cut of trailing blanks; 0 empty line(s) left out\n"},
        {"CRLF, last line without one", joined(recs, "\r\n").substr(0, 40 * 98 - 2),
         "repaired: 40 lines into 40 records of 96 bytes; 39 line end(s) removed (39 CRLF); 0 line(s) padded with "
         "blanks; 0 line(s) cut of trailing blanks; 0 empty line(s) left out\n"},
        {"trailing blanks lost", stripped,
         "repaired: 40 lines into 40 records of 96 bytes; 40 line end(s) removed (40 CRLF); 40 line(s) padded with "
         "blanks; 0 line(s) cut of trailing blanks; 0 empty line(s) left out\n"},
        {"CR alone, as an old Mac saved it", joined(recs, "\r"),
         "repaired: 40 lines into 40 records of 96 bytes; 40 line end(s) removed (0 CRLF, 40 CR); 0 line(s) padded "
         "with blanks; 0 line(s) cut of trailing blanks; 0 empty line(s) left out\n"},
        {"blanks added", widened,
         "repaired: 40 lines into 40 records of 96 bytes; 40 line end(s) removed (0 CRLF); 0 line(s) padded with "
         "blanks; 40 line(s) cut of trailing blanks; 0 empty line(s) left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        spit(dir / "in.txt", c.bytes);
        const tv::Command r = tv::shell(tool("repair " + (dir / "in.txt").string() + " -o " + (dir / "OUT").string()));
        EXPECT_EQ(r.status, 0) << r.err;
        // Whatever the line ends or blanks, the output is the 40 × 96 = 3,840 bytes of the
        // original.
        EXPECT_TRUE(slurp(dir / "OUT") == original);
        EXPECT_NE(r.out.find(c.totals), std::string::npos) << r.out;
        EXPECT_TRUE(slurp(dir / "in.txt") == c.bytes) << "the input is never changed";
        const tv::Command check = tv::shell(tool("check " + (dir / "OUT").string()));
        // The repaired file must pass check with status 0, with no finding left.
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

TEST(Repair, SaysEveryLineItChangedUpToMax) {
    tv::TempDir dir;
    auto recs = dryDays(4);
    const std::string a = recs[0].text, b = recs[1].text.substr(0, 41), c = recs[2].text + "  ", d = recs[3].text;
    spit(dir / "in", a + "\n" + b + "\n\n" + c + "\r\n" + d + "\n");
    const tv::Command r = tv::shell(tool("repair " + (dir / "in").string() + " -o " + (dir / "out").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "  line 2: 41 characters, 55 blank(s) added at the end\n"
              "  line 3: empty, left out\n"
              "  line 4: 98 characters, 2 trailing blank(s) cut\n"
              "repaired: 5 lines into 4 records of 96 bytes; 5 line end(s) removed (1 CRLF); 1 line(s) padded with "
              "blanks; 1 line(s) cut of trailing blanks; 1 empty line(s) left out\n");
    EXPECT_TRUE(slurp(dir / "out") == joined(recs));

    // With --max 1 the report lists the first change and counts the other two. With -o - the
    // records take stdout, so the report moves to stderr.
    const tv::Command capped = tv::shell(tool("repair --max 1 " + (dir / "in").string() + " -o -"));
    EXPECT_EQ(capped.status, 0);
    EXPECT_TRUE(capped.out == joined(recs)) << "the records on standard output";
    EXPECT_EQ(
        capped.err.rfind("  line 2: 41 characters, 55 blank(s) added at the end\n  ... 2 more line(s) changed\n", 0),
        0u)
        << "the report on standard error: " << capped.err;
}

TEST(Repair, RefusesWhatItCannotTellAndNeverItsInput) {
    auto recs = dryDays(30);
    const std::string clean = joined(recs);
    const struct {
        const char* what;
        std::string bytes;
        std::string outName;  // "" for OUT beside the input
        int status;
        std::string err;
    } cases[] = {
        {"a line longer than a record", joined(recs, "\n").replace(5 * 97 + 96, 0, "12"), "", 2,
         "torvelin-data repair: cannot repair IN: line 6 holds 98 characters and what stands after position 96 is not "
         "blank; cannot tell which characters belong to the record (nothing was written)\n"},
        {"no line ends, a partial record", clean + "ZELV", "", 2,
         "torvelin-data repair: cannot tell how the records of IN lie: it has no line ends and its 2,884 bytes are not "
         "whole 96-byte records (30 and 4 bytes more); torvelin-data check tells more\n"},
        {"records shifted", "XY" + clean.substr(0, clean.size() - 2), "", 2,
         "torvelin-data repair: cannot tell where the records of IN start: the records look shifted: 30 of 30 records "
         "hold a date at position 8 instead of 6, as if 2 bytes were added before the first record; every field of "
         "every record is read from the wrong place; remove the first 2 byte(s) of the file (repair takes line-ended "
         "files only)\n"},
        // No record to write: OUT would be a file the viewer cannot open.
        {"only empty lines", "\n\n\n", "", 2,
         "torvelin-data repair: cannot repair IN: its 3 line(s) are all empty, there is no record to write (nothing "
         "was written)\n"},
        {"only empty lines, CRLF", "\r\n\r\n", "", 2,
         "torvelin-data repair: cannot repair IN: its 2 line(s) are all empty, there is no record to write (nothing "
         "was written)\n"},
        {"only empty lines, CR as an old Mac ends them", "\r\r\r\r", "", 2,
         "torvelin-data repair: cannot repair IN: its 4 line(s) are all empty, there is no record to write (nothing "
         "was written)\n"},
        {"an empty file", "", "", 2,
         "torvelin-data repair: cannot repair IN: it is empty, there is no record to write (nothing was written)\n"},
        {"OUT is the input", joined(recs, "\n"), "IN", 2,
         "torvelin-data repair: will not write IN: it is the observation file IN itself (nothing was written)\n"},
        {"OUT is a link to the input", joined(recs, "\n"), "LINK", 2,
         "torvelin-data repair: will not write LINK: it is the observation file IN itself (nothing was written)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        spit(dir / "IN", c.bytes);
        // A relative link, so LINK resolves to IN inside the same directory. Repair must see
        // through it to refuse writing its own input.
        tv::fs::create_symlink("IN", dir / "LINK");
        const std::string out = c.outName.empty() ? "OUT" : c.outName;
        const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("repair IN -o " + out));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(tv::fs::exists(dir / "OUT"));
        // In every refused case the input keeps its bytes, even when -o names it or a link to it.
        EXPECT_TRUE(slurp(dir / "IN") == c.bytes);
    }
    // A file that needs nothing is written as it is, and said so.
    tv::TempDir dir;
    spit(dir / "IN", clean);
    const tv::Command r = tv::shell("cd " + dir.path().string() + " && " + tool("repair IN -o OUT"));
    EXPECT_EQ(r.status, 0);
    // A file with no line ends and whole records is copied unchanged, and the report says so.
    EXPECT_EQ(r.out, "nothing to repair: IN holds 30 whole records of 96 bytes and no line ends; written as it is\n");
    EXPECT_TRUE(slurp(dir / "OUT") == clean);
    // Usage: the input and -o are both required.
    for (const char* args : {"repair", "repair IN"}) {
        const tv::Command u = tv::shell("cd " + dir.path().string() + " && " + tool(args));
        EXPECT_EQ(u.status, 2) << args;
        EXPECT_NE(u.err.find("(see torvelin-data repair --help)"), std::string::npos) << u.err;
    }
}

// The totals say what was written: they come only once OUT is in place, so
// an OUT that cannot be written (a device that is full) is said alone.
TEST(Repair, TotalsOnlyOnceOutIsWritten) {
    tv::TempDir dir;
    const auto recs = dryDays(30);
    spit(dir / "lines", joined(recs, "\n"));
    spit(dir / "clean", joined(recs));
    for (const char* in : {"lines", "clean"}) {
        SCOPED_TRACE(in);
        // Every write to /dev/full fails with no space left. For a line-ended input and for an
        // already clean one, only that failure is reported, with no totals and status 2.
        const tv::Command full =
            tv::shell("cd " + dir.path().string() + " && " + tool(std::string("repair ") + in + " -o /dev/full"));
        EXPECT_EQ(full.status, 2);
        EXPECT_EQ(full.err, "torvelin-data repair: cannot write /dev/full: No space left on device\n");
        EXPECT_EQ(full.out, "");
    }
    // Written: the totals follow, on standard error as OUT is written in place.
    const tv::Command ok = tv::shell("cd " + dir.path().string() + " && " + tool("repair lines -o /dev/null"));
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err,
              "repaired: 30 lines into 30 records of 96 bytes; 30 line end(s) removed (0 CRLF); 0 line(s) padded with "
              "blanks; 0 line(s) cut of trailing blanks; 0 empty line(s) left out\n");
}
