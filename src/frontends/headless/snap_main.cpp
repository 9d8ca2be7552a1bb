// torvelin-snap: the program, headless. Keys come from a script; every time
// the program waits for a key the screen is written as frame-NNN.png.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "torvelin.h"
#include "version.h"
#include "headless.h"
#include "png.h"

namespace {

const char USAGE[] =
    "usage: torvelin-snap [--data DIR] [--out DIR] [--scale N] --keys \"TOKENS\"\n"
    "Runs the viewer headless on DIR/TORVELIN.VSs (default: the current folder) and\n"
    "writes the screen as OUT/frame-NNN.png (default OUT: ./snap) every time it\n"
    "waits for a key: frame 000 is the first screen, frame k the one after key k.\n"
    "Frame numbers have 3 digits, more when the script holds 1000 keys or more, so\n"
    "that the names sort in the order of the run. Frames of an earlier run in OUT\n"
    "(frame-DIGITS.png) are removed when the first frame is written.\n"
    "TOKENS, separated by white space: up down left right enter esc space tab\n"
    "backspace home end pgup pgdn ins del f1..f12 ctrl-left ctrl-right ctrl-up\n"
    "ctrl-down alt-f4 close, a single character (a H 7 #), 0xNN for one raw code;\n"
    "TOKEN*N repeats it, ahead:TOKEN types it while the program is busy. --keys is\n"
    "required; --keys '' writes the first screen only. Each option at most once.\n"
    "Status: 0 the keys ran out or the program ended by itself, 1 the program's own\n"
    "error or a frame or line that could not be written, 2 a usage error or a folder\n"
    "that cannot be used.\n";

// Ctrl+C and SIGTERM end the run at once, with the usual status.
void onSignal(int sig) { std::_Exit(128 + sig); }

// A usage error: what is wrong, then how to use the tool.
int bad(const std::string& why) {
    std::fprintf(stderr, "torvelin-snap: %s\n%s", why.c_str(), USAGE);
    return 2;
}

// Anything else: one line.
int fail(const std::string& why, int status) {
    std::fprintf(stderr, "torvelin-snap: %s\n", why.c_str());
    return status;
}

// Whether all that was printed reached standard output; else says why.
bool stdoutWritten() {
    // errno is cleared first, so a stream error that sets no errno is reported as "write error"
    // rather than with a stale message.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "torvelin-snap: cannot write to standard output: %s\n",
                 errno ? std::strerror(errno) : "write error");
    return false;
}

// The names this tool gives its frames: "frame-", digits, ".png".
bool frameName(const std::string& name) {
    // The minimum of 11 characters leaves at least one digit between "frame-" and ".png".
    if (name.size() < 11 || name.rfind("frame-", 0) != 0 || name.substr(name.size() - 4) != ".png") return false;
    for (size_t i = 6; i < name.size() - 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

int snap(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string data = ".", out = "snap", keys;
    // given is indexed like OPTIONS, so a second use of any option is refused.
    bool given[4] = {};
    static const char* const OPTIONS[4] = {"--data", "--out", "--scale", "--keys"};
    long scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --help and --version act wherever they appear, provided the options before them were
        // valid.
        if (a == "--help" || a == "-h") {
            std::printf("%s\n%s\n", USAGE, torvelin_version::line("torvelin-snap").c_str());
            return stdoutWritten() ? 0 : 1;
        }
        if (a == "--version") {
            std::printf("%s\n", torvelin_version::line("torvelin-snap").c_str());
            return stdoutWritten() ? 0 : 1;
        }
        int k = 0;
        while (k < 4 && a != OPTIONS[k]) ++k;
        if (k == 4) return bad("unknown option '" + a + "'");
        if (given[k]) return bad(a + " given twice");
        given[k] = true;
        // Every other option takes the next argument as its value, even one that starts with
        // dashes.
        if (i + 1 >= argc) return bad(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--data") data = v;
        if (a == "--out") out = v;
        if (a == "--keys") keys = v;
        if (a == "--scale") {
            char* end = nullptr;
            scale = std::strtol(v.c_str(), &end, 10);
            // A non-null *end refuses trailing characters such as "2x". An empty value is refused
            // outright.
            if (v.empty() || *end || scale < 1 || scale > 8) return bad("--scale takes a whole number from 1 to 8");
        }
    }
    if (!given[3]) return bad("--keys is missing (--keys '' writes the first screen only)");
    std::vector<platform::ScriptStep> script;
    std::string why;
    if (!platform::parseKeyScript(keys, script, why)) return bad(why);
    // Wide enough for the last frame the script can make, so the names sort in run order.
    int width = 3;
    // Frame numbers run from 0 up to the keys waited for, and the width grows by one digit for
    // each factor of ten from 1000 on. For example, 999 keys keep 3 digits, while 1500 keys need
    // 4.
    for (long long n = platform::keysWaitedFor(script); n >= 1000; n /= 10) ++width;

    std::error_code ec;
    // outDir is made absolute before the working folder changes to --data, so a relative --out
    // still names a folder relative to the starting folder.
    const fs::path outDir = fs::absolute(out, ec);
    if (ec) return fail("--out " + out + ": " + ec.message(), 2);
    if (!fs::is_directory(data, ec)) return fail("--data " + data + ": " + (ec ? ec.message() : "not a folder"), 2);
    fs::create_directories(outDir, ec);
    if (ec) return fail("--out " + out + ": " + ec.message(), 2);
    if (!fs::is_directory(outDir, ec)) return fail("--out " + out + ": not a folder", 2);
    // The viewer runs with --data as its working folder, which is where the usage text says it
    // reads its observation file.
    fs::current_path(data, ec);
    if (ec) return fail("--data " + data + ": " + ec.message(), 2);

    // Set by the sink just before it throws, so the exit status is 1 whatever runProgram returns.
    bool writeFailed = false;
    platform::HeadlessDisplay display(std::move(script), [&](const platform::Pixels& pix, int frame, int beeps) {
        if (frame == 0) {
            // The observation file opened and the first screen stands: only
            // now do the frames of an earlier run go, which would mix with these.
            for (const auto& entry : fs::directory_iterator(outDir, ec)) {
                const std::string name = entry.path().filename().string();
                std::error_code rec;
                // Only entries named like frames are removed, and a folder with such a name is
                // left alone. symlink_status is used so that a link is judged as itself rather
                // than by the file it points to.
                if (!frameName(name) || entry.symlink_status(rec).type() == fs::file_type::directory) continue;
                // remove returns false with no error when the entry is already gone; only a real
                // error stops the run.
                if (!fs::remove(entry.path(), rec) && rec) {
                    fail("cannot remove " + entry.path().string() + " of an earlier run: " + rec.message(), 1);
                    writeFailed = true;
                    throw platform::Halt{1, platform::HaltReason::FrameNotWritten};
                }
            }
        }
        char name[40];
        // Zero-padded to the width, so width 3 and frame 7 give frame-007.png.
        std::snprintf(name, sizeof name, "frame-%0*d.png", width, frame);
        std::string err;
        if (!platform::writePng((outDir / name).string(), pix, static_cast<int>(scale), err)) {
            fail("cannot write " + err, 1);
            writeFailed = true;
            throw platform::Halt{1, platform::HaltReason::FrameNotWritten};
        }
        // Prints one line per frame to standard output: the file name, a tab, then the number of
        // beeps so far.
        std::printf("%s\tbeeps=%d\n", name, beeps);
        if (!stdoutWritten()) {
            writeFailed = true;
            throw platform::Halt{1, platform::HaltReason::Stopped};
        }
    });
    // Ctrl+C and SIGTERM end the run at once: nothing is held that could be lost.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    platform::HaltReason reason = platform::HaltReason::None;
    const int status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
    if (writeFailed) return 1;
    // Running out of keys is a normal end, with status 0 unless standard output fails.
    if (reason == platform::HaltReason::KeysRanOut) {
        std::printf("end: keys ran out\n");
        return stdoutWritten() ? 0 : 1;
    }
    // Other halt reasons print no end line and keep runProgram's status.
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
