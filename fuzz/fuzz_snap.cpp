// Fuzz target: what torvelin-snap takes from its command line, key scripts
// and dates. The first byte says which:
//   even  the rest is a key script (--keys): parsing it fails with a reason
//         or gives steps within the limits; a short script then runs the
//         whole program headless on a file of 400 days, which ends when the
//         keys run out or by itself, with status 0
//   odd   the rest is dates (--date, --to): a day read as YYYY-MM-DD is
//         written back the same, months added land on a real day no later
//         in its month, and a route of the command bar ends on its record
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "UNTLYSI0.h"
#include "calendar.h"
#include "frontends/headless/headless.h"
#include "fuzz_files.h"
#include "snap/snapdate.h"
#include "torvelin.h"

namespace {

constexpr int DAYS = 400;

void writeObservations() {
    std::string file;
    const long first = calendar::dayNumber(1941, 6, 1);
    static const char* const CODES[7] = {"DO", "VR", "ZA", "ZO", "MA", "DI", "WO"};
    for (int n = 0; n < DAYS; ++n) {
        int y, m, d;
        calendar::civil(first + n, y, m, d);
        char rec[UNTLYSI0::RECLEN + 1];
        std::snprintf(rec, sizeof rec, "ZELV %04d%02d%02d %s %4d %4d9%-70s", y, m, d, CODES[((first + n) % 7 + 7) % 7],
                      n % 97, n % 41, "");
        file.append(rec, UNTLYSI0::RECLEN);
    }
    const int fd = open(UNTLYSI0::FILENAAM, O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0 || write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) std::abort();
    close(fd);
}

long number(const uint8_t*& p, const uint8_t* end) {
    long v = 0;
    for (int k = 0; k < 4 && p < end; ++k) v = v * 256 + *p++;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::enterOwnFolder("torvelin-fuzz-snap");
    writeObservations();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        std::vector<platform::ScriptStep> steps;
        std::string why;
        if (!platform::parseKeyScript(text, steps, why)) {
            if (why.empty()) __builtin_trap();
            return 0;
        }
        long long presses = 0;
        for (const platform::ScriptStep& s : steps) {
            if (s.count < 1 || s.codes.empty()) __builtin_trap();
            presses += s.count;
        }
        if (presses > platform::MAX_KEYS || platform::keysWaitedFor(steps) > presses) __builtin_trap();
        if (platform::keysWaitedFor(steps) > 60) return 0;
        platform::HeadlessDisplay display(std::move(steps), {});
        platform::HaltReason reason = platform::HaltReason::None;
        const int status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA, &reason);
        if (status != 0) __builtin_trap();
        if (reason != platform::HaltReason::KeysRanOut && reason != platform::HaltReason::None) __builtin_trap();
        return 0;
    }
    // Dates: "YYYY-MM-DD" then four bytes of months, then a record and a bound.
    const std::string_view day = text.substr(0, 10);
    long z = 0;
    if (snapdate::parseIso(day, z)) {
        if (snapdate::iso(z) != day) __builtin_trap();
        const uint8_t* p = data + 1 + day.size();
        const uint8_t* end = data + size;
        const long months = number(p, end) % 240001 - 120000;
        const long later = snapdate::addMonths(z, months);
        int y, m, d, y2, m2, d2;
        snapdate::civil(z, y, m, d);
        snapdate::civil(later, y2, m2, d2);
        if (d2 > d || (static_cast<long>(y2) * 12 + m2) - (static_cast<long>(y) * 12 + m) != months) __builtin_trap();
        long back = 0;
        if (y2 >= 0 && y2 <= 9999 && (!snapdate::parseIso(snapdate::iso(later), back) || back != later))
            __builtin_trap();
        // The search's cost grows with the distance it covers: a bound of a
        // few thousand records keeps a run of the instrumented build short.
        const int32_t top = static_cast<int32_t>(number(p, end) % 3000);
        const int32_t target = static_cast<int32_t>(number(p, end) % (top + 1));
        std::vector<int> cells;
        if (snapdate::barRoute(target, top, cells) && snapdate::follow(cells, top) != target) __builtin_trap();
    }
    return 0;
}
