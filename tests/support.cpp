/*
 * Supports the tests: each test gets its own temporary folder, observation records are built at
 * fixed 1-based positions and written as the program's data file, and the program runs headless in
 * this process with its frames collected. The pixel checks compare frames with expected colours or
 * glyphs and, on failure, name the first wrong pixel and save the frame as PNG. Shell, CSV and
 * locale helpers serve the tests that leave the window.
 */
#include "support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontends/headless/headless.h"
#include "snap/png.h"
#include "UNTLYSI0.h"
#include "calendar.h"
#include "torvelin.h"

namespace tv {

// mkdtemp fills in the six X's in place, so the template must be a writable string; its filled-in
// form becomes path_.
TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "torvelin-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Positions are 1-based, so pos 6 writes from index 5. replace may run past the end and lengthen
// the text; resize then cuts it back to 96. For example, at(95, "ABCD") keeps only "AB" in
// positions 95 and 96.
Record& Record::at(int pos, std::string_view s) {
    text.replace(static_cast<size_t>(pos - 1), s.size(), s);
    text.resize(96, ' ');
    return *this;
}

// Pads on the left to width but never cuts, so a longer number runs into the next field. For
// example, num(17, 4, 0) writes "   0" in positions 17 to 20.
Record& Record::num(int pos, int width, long value) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return at(pos, s);
}

namespace {

constexpr long FIRST_DAY = -10441;  // 1 June 1941, a Sunday

}  // namespace

// ((n % 7) + 7) % 7 keeps negative n in 0..6: n = -1 gives 6, "ZA", the Saturday before day 0.
Record day(int n) {
    static const char* const CODES[7] = {"ZO", "MA", "DI", "WO", "DO", "VR", "ZA"};
    int y, m, d;
    calendar::civil(FIRST_DAY + n, y, m, d);
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", y, m, d);
    Record r;
    r.at(1, "ZELV").at(6, date).at(15, CODES[((n % 7) + 7) % 7]);
    return r;
}

std::vector<Record> days(int count, int first) {
    std::vector<Record> v;
    for (int i = 0; i < count; ++i) v.push_back(day(first + i));
    return v;
}

std::vector<Record> dryDays(int count, int first) {
    auto v = days(count, first);
    for (auto& r : v) {
        r.num(17, 4, 0);
        for (int k = 1; k <= 4; ++k) r.num(UNTLYSI0::POSNN(k), 4, 0);
    }
    return v;
}

// The records follow each other with no separator; tail lets a test append bytes after the last
// record.
void writeObservations(const fs::path& dir, const std::vector<Record>& records, std::string_view tail) {
    std::ofstream out(dir / "TORVELIN.VSs", std::ios::binary);
    for (const Record& r : records) out << r.text;
    out << tail;
}

// The first language cell is highlighted at the start, so Dutch needs only enter, and English and
// German each need one step from that cell.
std::string toMenu(int taal) {
    if (taal == 2) return "right enter ";
    if (taal == 3) return "left enter ";
    return "enter ";
}

namespace {

// While a run lasts: the working folder is the data folder and stderr goes
// to a file; both come back on every way out, a failed check or an exception
// included.
class RunGuard {
public:
    explicit RunGuard(const fs::path& dataDir)
        : here_(fs::current_path()),
          errPath_(fs::temp_directory_path() / ("torvelin-err-" + std::to_string(getpid()))) {
        fs::current_path(dataDir);  // first: when it throws, nothing else has changed
        // Flushed first, so output still buffered reaches the old target before fd 2 is replaced.
        std::fflush(stderr);
        saved_ = dup(2);
        // The file name carries the process id. If open fails, fd 2 stays as it was and err()
        // finds no file and gives an empty string.
        const int errFd = open(errPath_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
        if (errFd >= 0) {
            dup2(errFd, 2);
            close(errFd);
        }
    }
    // Undoes the constructor's changes in reverse order, each step without throwing, so cleanup
    // survives a failed assertion or an exception.
    ~RunGuard() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
        std::error_code ec;
        fs::remove(errPath_, ec);
        fs::current_path(here_, ec);
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    // What the program wrote on stderr so far.
    std::string err() const {
        std::fflush(stderr);
        std::ifstream in(errPath_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    fs::path here_, errPath_;
    int saved_ = -1;
};

}  // namespace

// A bad script is reported as a test failure and gives an empty Run with no frames. Otherwise the
// display's callback appends each frame before onFrame sees its number.
Run run(const fs::path& dataDir, std::string_view keys, const std::function<void(int frame)>& onFrame) {
    Run result;
    std::vector<platform::ScriptStep> script;
    std::string why;
    if (!platform::parseKeyScript(keys, script, why)) {
        ADD_FAILURE() << "bad key script: " << why;
        return result;
    }
    platform::HeadlessDisplay display(std::move(script), [&](const platform::Pixels& pix, int frame, int beeps) {
        result.frames.push_back(Frame{pix, beeps});
        if (onFrame) onFrame(frame);
    });
    platform::HaltReason reason = platform::HaltReason::None;
    {
        RunGuard guard(dataDir);
        result.status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
        // This must be read inside the scope, because the guard's destructor deletes the file.
        result.err = guard.err();
    }
    result.reason = platform::describe(reason);
    result.beeps = display.beeps();
    // A window counts as opened when the display received a caption.
    result.windowOpened = !display.caption().empty();
    return result;
}

const char* colourName(int c) {
    static const char* const NAMES[16] = {
        "Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "LightGray",
        "DarkGray", "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White"};
    // Anything outside 0..15, such as the 255 that Frame::at gives for a coordinate off the
    // window, shows as "?".
    return c >= 0 && c < 16 ? NAMES[c] : "?";
}

std::string saveFrame(const Frame& f, const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized test names contain '/', which would otherwise be taken as folders. Outside a
    // running test the name is "frame".
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "frame";
    for (char& c : name)
        if (c == '/') c = '_';
    fs::create_directories("test-frames");
    const std::string path = (fs::absolute("test-frames") / (name + "-" + tag + ".png")).string();
    std::string why;
    platform::writePng(path, f.pix, 1, why);
    return path;
}

namespace {
::testing::AssertionResult fail(const Frame& f, int x, int y, int want, std::string_view what) {
    return ::testing::AssertionFailure() << what << "pixel (" << x << ", " << y << "): expected " << colourName(want)
                                         << ", got " << colourName(f.at(x, y)) << "; frame saved as "
                                         << saveFrame(f, "x" + std::to_string(x) + "y" + std::to_string(y));
}
}  // namespace

::testing::AssertionResult pixelIs(const Frame& f, int x, int y, uint8_t colour) {
    // Checked here, so an off-window pixel gives this one message rather than Frame::at's failure.
    if (x < 0 || x > 639 || y < 0 || y > 479) return ::testing::AssertionFailure() << "pixel outside the window";
    if (f.at(x, y) != colour) return fail(f, x, y, colour, "");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult textAt(const Frame& f, int x, int y, std::string_view text, uint8_t fg, int bg, int scale) {
    // Each character takes 8·scale columns. Screen pixel (c, r) reads glyph row r / scale, bit c /
    // scale, so at scale 2 each font pixel becomes a 2 × 2 block. Pixels off the window are
    // skipped, and with bg < 0 only set pixels are checked.
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* g = platform::fontGlyph(static_cast<uint8_t>(text[i]));
        for (int r = 0; r < 16 * scale; ++r)
            for (int c = 0; c < 8 * scale; ++c) {
                const int px = x + static_cast<int>(i) * 8 * scale + c, py = y + r;
                if (px < 0 || px > 639 || py < 0 || py > 479) continue;
                const bool on = g[r / scale] & (0x80 >> (c / scale));
                if (on && f.at(px, py) != fg)
                    return fail(f, px, py, fg,
                                "text \"" + std::string(text) + "\" character " + std::to_string(i) + ": ");
                if (!on && bg >= 0 && f.at(px, py) != bg)
                    return fail(f, px, py, bg,
                                "text \"" + std::string(text) + "\" character " + std::to_string(i) + ": ");
            }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult boxIs(const Frame& f, int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (f.at(x, y) != colour) return fail(f, x, y, colour, "box: ");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult outlineIs(const Frame& f, int x1, int y1, int x2, int y2, uint8_t colour) {
    // Top and bottom edges are checked first, then the sides; the first wrong pixel ends the
    // check.
    for (int x = x1; x <= x2; ++x) {
        if (f.at(x, y1) != colour) return fail(f, x, y1, colour, "outline: ");
        if (f.at(x, y2) != colour) return fail(f, x, y2, colour, "outline: ");
    }
    for (int y = y1; y <= y2; ++y) {
        if (f.at(x1, y) != colour) return fail(f, x1, y, colour, "outline: ");
        if (f.at(x2, y) != colour) return fail(f, x2, y, colour, "outline: ");
    }
    return ::testing::AssertionSuccess();
}

namespace {

// Where two frames differ inside a box: the first pixel in reading order, how
// many differ and the box that holds them all.
struct Difference {
    int count = 0, firstX = 0, firstY = 0;
    // The bounds start beyond the window and at -1, so the first differing pixel sets all four.
    int left = 640, top = 480, right = -1, bottom = -1;
};

Difference compareFrames(const Frame& a, const Frame& b, int x1, int y1, int x2, int y2) {
    Difference d;
    // Clipped to the window, so sameBox accepts a box that sticks out.
    for (int y = std::max(y1, 0); y <= std::min(y2, 479); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x) {
            if (a.at(x, y) == b.at(x, y)) continue;
            if (d.count++ == 0) d.firstX = x, d.firstY = y;
            d.left = std::min(d.left, x), d.right = std::max(d.right, x);
            d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
        }
    return d;
}

std::string describeDifference(const Difference& d) {
    return std::to_string(d.count) + " pixel(s) differ, within (" + std::to_string(d.left) + ", " +
           std::to_string(d.top) + ")-(" + std::to_string(d.right) + ", " + std::to_string(d.bottom) + ")";
}

}  // namespace

::testing::AssertionResult sameFrame(const Frame& a, const Frame& b) {
    const Difference d = compareFrames(a, b, 0, 0, 639, 479);
    if (d.count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "frames differ first at pixel (" << d.firstX << ", " << d.firstY
                                         << "): " << colourName(a.at(d.firstX, d.firstY)) << " vs "
                                         << colourName(b.at(d.firstX, d.firstY)) << "; " << describeDifference(d)
                                         << "; saved as " << saveFrame(a, "a") << " and " << saveFrame(b, "b");
}

::testing::AssertionResult sameBox(const Frame& want, const Frame& got, int x1, int y1, int x2, int y2) {
    const Difference d = compareFrames(want, got, x1, y1, x2, y2);
    if (d.count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << d.firstX << ", " << d.firstY << "): expected "
                                         << colourName(want.at(d.firstX, d.firstY)) << ", got "
                                         << colourName(got.at(d.firstX, d.firstY)) << "; " << describeDifference(d)
                                         << "; frames saved as " << saveFrame(want, "want") << " and "
                                         << saveFrame(got, "got");
}

// Writes only the set pixels, unscaled, straight into pix, leaving the background as it was.
void paintText(Frame& f, int x, int y, std::string_view text, uint8_t c) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* g = platform::fontGlyph(static_cast<uint8_t>(text[i]));
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k) {
                const int px = x + static_cast<int>(i) * 8 + k, py = y + r;
                if ((g[r] & (0x80 >> k)) && px >= 0 && px < 640 && py >= 0 && py < 480) f.pix[py][px] = c;
            }
    }
}

// Tokens are separated by spaces; a token with a '*' after its first character counts the number
// after its last '*'. For example, "down*3 enter" gives 3 + 1 = 4.
int keyCount(const std::string& keys) {
    int n = 0;
    size_t i = 0;
    while (i < keys.size()) {
        while (i < keys.size() && keys[i] == ' ') ++i;
        if (i == keys.size()) break;
        size_t j = keys.find(' ', i);
        if (j == std::string::npos) j = keys.size();
        const std::string tok = keys.substr(i, j - i);
        const size_t star = tok.rfind('*');
        n += star != std::string::npos && star > 0 ? std::atoi(tok.c_str() + star + 1) : 1;
        i = j;
    }
    return n;
}

// Goes through Frame::at, so a box reaching off the window adds failures.
int count(const Frame& f, int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += f.at(x, y) == colour;
    return n;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void spit(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The shell sends stderr to a file named with the process id. status is the exit code, 128 plus
// the signal number when a signal ended the command, or 127 when popen fails.
Command shell(const std::string& commandLine) {
    const fs::path errPath = fs::temp_directory_path() / ("torvelin-cmd-" + std::to_string(getpid()));
    Command c{0, "", ""};
    std::FILE* p = popen((commandLine + " 2>" + errPath.string()).c_str(), "r");
    if (!p) return {127, "", "popen failed"};
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) c.out.append(buf.data(), n);
    const int st = pclose(p);
    c.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    std::ifstream in(errPath);
    std::stringstream ss;
    ss << in.rdbuf();
    c.err = ss.str();
    fs::remove(errPath);
    return c;
}

// Starts with one empty cell, so an empty line gives one empty cell. Inside quotes a doubled quote
// stands for one and commas stay in the cell: a,"b,""c""" gives a and b,"c".
std::vector<std::string> csvCells(const std::string& line) {
    std::vector<std::string> v(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') v.back() += c, ++i;
        else if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) v.emplace_back();
        else v.back() += c;
    }
    return v;
}

std::vector<std::string> csvColumn(const std::string& csv, const std::string& name) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const auto header = csvCells(line);
    // When the header lacks name, k equals the header size, and every row then gives the "(no
    // column …)" text.
    const size_t k = static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    std::vector<std::string> v;
    while (std::getline(lines, line)) v.push_back(k < header.size() ? csvCells(line)[k] : "(no column " + name + ")");
    return v;
}

bool useLocale(int category, std::initializer_list<const char*> names, const std::string& source, const TempDir& dir,
               const std::function<bool()>& fits) {
    // Copied, because a later setlocale call may overwrite the string it returned.
    const std::string before = std::setlocale(category, nullptr);
    for (const char* name : names)
        if (std::setlocale(category, name) && fits()) return true;
    const size_t dot = source.find('.');
    const fs::path made = dir / source;
    // The source is split at its first dot: "tr_TR.ISO-8859-9" gives -i tr_TR -f ISO-8859-9, made
    // into dir/tr_TR.ISO-8859-9.
    const Command c =
        shell("localedef -i " + source.substr(0, dot) + " -f " + source.substr(dot + 1) + " '" + made.string() + "'");
    // glibc looks for locales in LOCPATH first; only while it is set here.
    const char* had = std::getenv("LOCPATH");
    const std::string path = had ? had : "";
    setenv("LOCPATH", dir.path().c_str(), 1);
    // fits runs while LOCPATH still points at dir; on failure the category is set back to its
    // earlier value.
    const bool set = c.status == 0 && std::setlocale(category, source.c_str()) && fits();
    if (had) setenv("LOCPATH", path.c_str(), 1);
    else unsetenv("LOCPATH");
    if (!set) std::setlocale(category, before.c_str());
    return set;
}

}  // namespace tv
