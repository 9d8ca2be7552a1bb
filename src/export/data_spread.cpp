/*
 * Reads an observation file record by record, builds a DayRow for each, and for every tank finds
 * dammed runs and replaces their drain with the run's total spread evenly over its days. walkDays
 * hands each record, placed with the following record as lookahead, to Spreader::push, which
 * opens, grows and closes one run per tank. Spreader::close decides whether a run is spread or
 * left as recorded and tallies SpreadFacts. Rows wait in a deque until all four tanks have settled
 * them, then flush passes them to `each` in file order. finish closes runs still open at the end
 * of the file.
 */
#include "data_spread.h"

#include <cstdint>
#include <vector>

namespace tvdata {

using namespace UNTLYSI0;

// The runs left as recorded: the edge, missing and other tallies summed over all four tanks.
long SpreadFacts::cut() const {
    long n = 0;
    for (int k = 0; k < 4; ++k) n += edge[k] + missing[k] + other[k];
    return n;
}

// Every run counted. A run grown past MAX_RUN, or closed by close, lands in exactly one of the
// four tallies.
long SpreadFacts::runs() const {
    long n = cut();
    for (long s : spread) n += s;
    return n;
}

namespace {

// A number field as digits x 10^power; false when it has more digits than
// exact arithmetic in 64 bits allows.
struct Decimal {
    int64_t digits = 0;
    int64_t power = 0;
};

// Leading zeros are skipped, so an all-zero value gives digits 0 with the text's power and counts
// as exact; for example "00350" gives 350. At most 17 significant digits are accepted, which keeps
// the int64 accumulation from overflowing.
bool parseDecimal(std::string_view t, int shift, Decimal& d) {
    const DecimalText text = scanDecimal(t, shift);
    const size_t first = text.digits.find_first_not_of('0');
    d = Decimal{0, text.power};
    if (first == std::string::npos) return true;
    if (text.digits.size() - first > 17) return false;
    for (size_t k = first; k < text.digits.size(); ++k) d.digits = d.digits * 10 + (text.digits[k] - '0');
    if (text.negative) d.digits = -d.digits;
    return true;
}

// One tank's facts for one day, as take() derives them from the record. push reads them to steer
// the run, and close reads v to sum it.
struct TankDay {
    bool value = false;  // a drain value
    bool dammed = false;
    bool above = false;  // a value above 0: the held water
    bool exact = false;  // the value parsed for exact arithmetic
    Decimal v;
};

// The run now open for one tank. close checks the cut flags in order: inexact first, then
// cutMissing, then cutEdge.
struct OpenRun {
    bool open = false;
    long first = 0;  // row number of its first day
    long days = 0;
    bool cutEdge = false, cutMissing = false, tooLong = false, inexact = false;
};

class Spreader {
public:
    // each_ is kept by reference, so the callable must outlive the Spreader; walkDays' own
    // parameter does.
    Spreader(SpreadFacts& facts, const std::function<bool(const DayRow&)>& each) : facts_(facts), each_(each) {}

    // For each tank, push first closes an open run that this day breaks, then may open a new run
    // on the same day, then adds the day to the open run. A dammed day whose drain is above 0 both
    // opens and closes a one-day run. Returns flush's result, which is false once `each` asks to
    // stop.
    bool push(DayRow in, const std::array<TankDay, 4>& t) {
        const long n = next_++;
        // base_ is the row number at the front of rows_; row(n) and day(n) index by n - base_.
        if (rows_.empty()) base_ = n;
        rows_.push_back(std::move(in));
        days_.push_back(t);
        DayRow& r = rows_.back();
        for (int k = 0; k < 4; ++k) {
            OpenRun& R = run_[k];
            const TankDay& d = t[k];
            if (R.open && (r.gapBefore || !d.dammed)) {
                // The stretch ends before the water appeared: a missing day or a
                // day without a value may have held it.
                if (r.gapBefore || !d.value) R.cutMissing = true;
                close(k);
            }
            if (!R.open && d.dammed) {
                R = OpenRun{};
                R.open = true;
                R.first = n;
                R.cutEdge = n == 0;
                // A run starting after a gap, or after a day with no value, may have lost earlier
                // dammed days. prevValue_ holds the previous day's value flag and is updated only
                // at the end of each tank's step.
                R.cutMissing = n > 0 && (r.gapBefore || !prevValue_[k]);
                r.runStart[k] = true;
            }
            if (R.open) {
                ++R.days;
                if (!d.value) R.cutMissing = true;
                if (d.value && !d.exact) R.inexact = true;
                // On the run's day 1001 it is charged to other once, and all its rows so far are
                // settled with the recorded drain so flush can release them. Later days are
                // settled one by one in the branch below.
                if (R.days > MAX_RUN && !R.tooLong) {
                    // Beyond any damming: left as recorded, and so is the rest
                    // of it as it comes.
                    R.tooLong = true;
                    ++facts_.other[static_cast<size_t>(k)];
                    for (long m = R.first; m <= n; ++m) {
                        row(m).spread[static_cast<size_t>(k)] = row(m).drain[static_cast<size_t>(k)];
                        row(m).settled[static_cast<size_t>(k)] = true;
                    }
                } else if (R.tooLong) {
                    r.spread[k] = r.drain[k];
                    r.settled[k] = true;
                }
                // The held water has appeared, so this day is the run's last.
                if (d.above) close(k);
            } else {
                // A day outside any run passes its drain through unchanged.
                r.spread[k] = r.drain[k];
                r.settled[k] = true;
            }
            prevValue_[k] = d.value;
        }
        return flush();
    }

    // A run still open here has not shown its water, so it is marked cutEdge. close still charges
    // it to other or missing first if inexact or cutMissing is set.
    bool finish() {
        for (int k = 0; k < 4; ++k)
            if (run_[k].open) {
                run_[k].cutEdge = true;
                close(k);
            }
        return flush();
    }

private:
    DayRow& row(long n) { return rows_[static_cast<size_t>(n - base_)]; }
    const TankDay& day(long n, size_t k) const { return days_[static_cast<size_t>(n - base_)][k]; }

    // Settles every row of the run and charges exactly one tally. A tooLong run was already
    // settled and charged as it grew, so here it is only closed.
    void close(int k) {
        OpenRun& R = run_[k];
        R.open = false;
        const long end = R.first + R.days;
        const size_t t = static_cast<size_t>(k);
        if (R.tooLong) return;  // counted and settled when it grew too long
        if (R.inexact) {
            ++facts_.other[t];
        } else if (R.cutMissing) {
            ++facts_.missing[t];
        } else if (R.cutEdge) {
            ++facts_.edge[t];
        } else {
            // The total in the run's finest digit, spread evenly.
            int64_t power = INT64_MAX;
            // The common unit is the smallest power among the run's nonzero values. When all
            // values are zero, the unit is 10^0 and the total is 0.
            for (long n = R.first; n < end; ++n)
                if (day(n, t).v.digits != 0 && day(n, t).v.power < power) power = day(n, t).v.power;
            if (power == INT64_MAX) power = 0;
            __int128 total = 0;
            bool fits = true;
            // Each value is scaled up to the common unit; for example 3e-1 in a run with unit 1e-2
            // becomes 30. A value passing ±2^100 while scaling sends the run to other.
            for (long n = R.first; n < end && fits; ++n) {
                __int128 x = day(n, t).v.digits;
                for (int64_t p = power; p < day(n, t).v.power && fits; ++p) {
                    x *= 10;
                    fits = x < (static_cast<__int128>(1) << 100) && x > -(static_cast<__int128>(1) << 100);
                }
                total += x;
            }
            if (!fits) {
                ++facts_.other[t];
            } else {
                ++facts_.spread[t];
                const bool negative = total < 0;
                const __int128 abs = negative ? -total : total;
                // Example: values 0, 0 and 35 at power -2 over 3 days give each 11 and left 2, so
                // the days get 12, 12 and 11. Dividing the absolute total makes a negative total
                // split the same way, with the sign put back on each nonzero share.
                const __int128 each = abs / R.days, left = abs % R.days;
                for (long n = R.first; n < end; ++n) {
                    const __int128 units = each + (n - R.first < left ? 1 : 0);
                    std::string digits;
                    __int128 u = units;
                    // The do/while writes the digit 0 for a share of 0.
                    do {
                        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
                        u /= 10;
                    } while (u > 0);
                    // The share is written as digits, then "e", then the power, for example
                    // "12e-2", and exactDecimal turns it into the row's spread text.
                    const std::string text = (negative && units != 0 ? "-" : "") + digits + "e" + std::to_string(power);
                    row(n).spread[t] = exactDecimal(text, 0);
                    row(n).settled[t] = true;
                }
                return;
            }
        }
        // Runs left as recorded keep each day's drain.
        for (long n = R.first; n < end; ++n) {
            row(n).spread[t] = row(n).drain[t];
            row(n).settled[t] = true;
        }
    }

    // Passes rows to `each` from the front for as long as the front row is settled for all four
    // tanks. The first unsettled row stops it, so settled rows behind an open run wait too.
    bool flush() {
        while (!rows_.empty()) {
            const DayRow& r = rows_.front();
            for (bool s : r.settled)
                if (!s) return true;
            if (!each_(r)) return false;
            rows_.pop_front();
            days_.pop_front();
            ++base_;
        }
        return true;
    }

    SpreadFacts& facts_;
    const std::function<bool(const DayRow&)>& each_;
    std::deque<DayRow> rows_;
    std::deque<std::array<TankDay, 4>> days_;
    long base_ = 0, next_ = 0;
    std::array<OpenRun, 4> run_{};
    std::array<bool, 4> prevValue_{};
};

}  // namespace

// Holds one record back in pending, so each record is placed with the next one as lookahead and
// the last with an empty one.
bool walkDays(ObsReader& f, ExportFacts& facts, SpreadFacts& spread, const std::function<bool(const DayRow&)>& each) {
    facts = ExportFacts{};
    spread = SpreadFacts{};
    DayWalk walk(facts);
    Spreader spreader(spread, each);
    const auto& series = allSeries();
    std::string pending;
    long number = 0, lastDay = 0;
    auto take = [&](std::string_view rec, std::string_view next) {
        DayRow r;
        r.record = number;
        r.day = walk.place(number, rec, next);
        // Any step other than exactly one day after the previous record marks a gap; the first
        // record never has one.
        r.gapBefore = number > 0 && r.day.day != lastDay + 1;
        lastDay = r.day.day;
        r.rec.assign(rec);
        std::array<TankDay, 4> t{};
        for (int k = 0; k < 4; ++k) {
            // Tank k is read from series k + 1 of allSeries().
            const Series& s = series[static_cast<size_t>(k + 1)];
            bool notNumber = false;
            r.drain[static_cast<size_t>(k)] = seriesValue(rec, s, notNumber);
            TankDay& d = t[static_cast<size_t>(k)];
            const int q = flagDigit(at(rec, s.flag));
            d.dammed = opDammed(q);
            d.value = !r.drain[static_cast<size_t>(k)].empty();
            // Only a nonempty drain is parsed for exact arithmetic and checked for being above 0.
            if (d.value) {
                d.exact = parseDecimal(field(rec, s.pos, 4), 2, d.v);
                d.above = LEESGETAL(field(rec, s.pos, 4)) > 0;
            }
        }
        ++number;
        return spreader.push(std::move(r), t);
    };
    std::string_view rec;
    while (f.next(rec)) {
        if (!pending.empty() && !take(pending, rec)) return false;
        pending.assign(rec);
    }
    if (!f.error().empty()) return true;
    if (!pending.empty() && !take(pending, {})) return false;
    facts.records = f.records();
    facts.tail = f.tail();
    // finish settles and releases the rows still held for open runs.
    return spreader.finish();
}

std::string spreadReport(const char* cmd, const SpreadFacts& s) {
    const long cut = s.cut();
    if (cut == 0) return "";
    long edge = 0, missing = 0, other = 0;
    // The overall counts sum the per-tank tallies, while the per-tank list gives each tank's three
    // kinds together.
    for (int k = 0; k < 4; ++k) edge += s.edge[k], missing += s.missing[k], other += s.other[k];
    std::string r = std::string("torvelin-data ") + cmd + ": " + std::to_string(cut) + " of " +
                    std::to_string(s.runs()) + " dammed run(s) left as recorded, not spread: " + std::to_string(edge) +
                    " cut by the file's start or end, " + std::to_string(missing) +
                    " by a missing day or a day without a drain value";
    if (other) r += ", " + std::to_string(other) + " longer than 1,000 days or beyond exact arithmetic";
    r += " (by tank:";
    for (int k = 0; k < 4; ++k)
        r += " NN" + std::to_string(k + 1) + " " + std::to_string(s.edge[k] + s.missing[k] + s.other[k]);
    return r + ")\n";
}

}  // namespace tvdata
