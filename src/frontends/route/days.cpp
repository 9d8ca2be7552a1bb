#include "days.h"

#include <algorithm>
#include <string_view>

#include "UNTLYSI0.h"

namespace route {

bool DayFile::open(const std::string& path, std::string& why) {
    path_ = path;
    if (!file_.open(path, why)) return why = "cannot open " + path + ": " + why, false;
    if (!file_.regular()) return why = "cannot read " + path + ": not a regular file", false;
    return true;
}

namespace {
constexpr int64_t BLOCK = 1024;  // records read at a time
}

bool DayFile::findHeld(const std::vector<long>& days, std::vector<Hit>& hits, bool& all, std::string& why) {
    using UNTLYSI0::RECLEN;
    // A real day is held where a date field reads its YYYYMMDD, and in that
    // form the days asked sort as they do as days.
    constexpr size_t FIELD = 8;
    std::vector<std::string> fields;
    for (const long z : days) {
        const std::string t = iso(z);
        if (t.size() != 10 || t[0] == '-') return true;  // no field holds it: the whole pass says so
        fields.push_back(t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2));
    }
    size_t missing = days.size();
    std::vector<char> block(static_cast<size_t>(BLOCK * RECLEN));
    const int64_t n = records();
    for (int64_t first = 0; first < n && missing > 0; first += BLOCK) {
        const int64_t count = std::min<int64_t>(BLOCK, n - first);
        int32_t got = 0;
        if (!file_.read(static_cast<int32_t>(first), static_cast<int32_t>(count), block.data(), got, why)) return false;
        for (int64_t i = 0; i < count; ++i) {
            const std::string_view f(block.data() + i * RECLEN + UNTLYSI0::POSDATUM - 1, FIELD);
            const auto at = std::lower_bound(fields.begin(), fields.end(), f);
            if (at == fields.end() || *at != f) continue;
            Hit& h = hits[static_cast<size_t>(at - fields.begin())];
            if (h.record < 0) {
                h.record = static_cast<int32_t>(first + i);
                --missing;
            }
        }
    }
    all = missing == 0;
    return true;
}

bool DayFile::find(const std::vector<long>& days, std::vector<Hit>& hits, std::string& why) {
    using UNTLYSI0::RECLEN;
    hits.assign(days.size(), Hit{});
    if (days.empty()) return true;
    // When the file holds every day asked, their fields found are all it
    // takes; else one pass reads every date for the nearest days held.
    bool all = false;
    if (!findHeld(days, hits, all, why)) return false;
    if (all) return true;
    hits.assign(days.size(), Hit{});
    // The nearest held days: the latest below the k-th day asked is gathered
    // at the first day asked above it, the earliest above at the last asked
    // below it, and carried along the days asked afterwards.
    std::vector<std::pair<long, int32_t>> below(days.size(), {-1, -1}), above(days.size(), {-1, -1});
    size_t missing = days.size();
    std::vector<char> block(static_cast<size_t>(BLOCK * RECLEN));
    const int64_t n = records();
    for (int64_t first = 0; first < n; first += BLOCK) {
        const int64_t count = std::min<int64_t>(BLOCK, n - first);
        int32_t got = 0;
        if (!file_.read(static_cast<int32_t>(first), static_cast<int32_t>(count), block.data(), got, why)) return false;
        for (int64_t i = 0; i < count; ++i) {
            long z;
            if (!fieldDay(block.data() + i * RECLEN + UNTLYSI0::POSDATUM - 1, z)) continue;
            const int32_t r = static_cast<int32_t>(first + i);
            const auto at = std::lower_bound(days.begin(), days.end(), z);
            const size_t k = static_cast<size_t>(at - days.begin());
            if (at != days.end() && *at == z) {
                if (hits[k].record < 0) {
                    hits[k].record = r;
                    // Once every day asked is found, no nearest day is needed.
                    if (--missing == 0) return true;
                }
            }
            const std::pair<long, int32_t> here{z, r};
            // Latest (day, record) below the days asked from k on (those above z).
            const size_t up = at != days.end() && *at == z ? k + 1 : k;
            if (up < days.size() && (below[up].second < 0 || here > below[up])) below[up] = here;
            // Earliest above the days asked up to k - 1 (those below z).
            if (k > 0 && (above[k - 1].second < 0 || here < above[k - 1])) above[k - 1] = here;
        }
    }
    for (size_t k = 1; k < days.size(); ++k)
        if (below[k - 1].second >= 0 && (below[k].second < 0 || below[k - 1] > below[k])) below[k] = below[k - 1];
    for (size_t k = days.size() - 1; k-- > 0;)
        if (above[k + 1].second >= 0 && (above[k].second < 0 || above[k + 1] < above[k])) above[k] = above[k + 1];
    for (size_t k = 0; k < days.size(); ++k) {
        hits[k].below = below[k].first;
        hits[k].belowRecord = below[k].second;
        hits[k].above = above[k].first;
        hits[k].aboveRecord = above[k].second;
    }
    return true;
}

DayStart dayStart(DayFile& f, const DayFile::Hit& hit, int32_t top) {
    DayStart s;
    s.held = hit.record;
    long day = 0;
    if (hit.record >= 0) {
        if (hit.record <= top) s.record = hit.record;
        else s.nearest.push_back({f.dayOf(top, day), day, top});
        return s;
    }
    // Not held: the nearest days a screen can start on.
    if (hit.belowRecord >= 0) {
        if (hit.belowRecord <= top) s.nearest.push_back({true, hit.below, hit.belowRecord});
        else if (f.dayOf(top, day)) s.nearest.push_back({true, day, top});
    }
    if (hit.aboveRecord >= 0 && hit.aboveRecord <= top) s.nearest.push_back({true, hit.above, hit.aboveRecord});
    return s;
}

bool recordOfDay(DayFile& f, long z, int32_t& record, std::string& why) {
    std::vector<DayFile::Hit> hits;
    if (!f.find({z}, hits, why)) return false;
    const int32_t top = UNTLYSI0::LAATSTEBEGIN(f.records());
    const DayStart s = dayStart(f, hits[0], top);
    if (s.record >= 0) {
        record = s.record;
        return true;
    }
    if (s.held >= 0) {
        record = s.held;
        const DayStart::Near& latest = s.nearest[0];
        why = "the screens cannot start on " + iso(z) + ": the latest day they start on is " +
              (latest.dated ? iso(latest.day) : "record " + std::to_string(latest.record));
        return false;
    }
    why = "no record holds " + iso(z);
    if (s.nearest.empty()) why += "; no day the screens start on is held";
    else if (s.nearest.size() == 1) why += "; the nearest day that works is " + iso(s.nearest[0].day);
    else why += "; the nearest days that work are " + iso(s.nearest[0].day) + " and " + iso(s.nearest[1].day);
    return false;
}

}  // namespace route
