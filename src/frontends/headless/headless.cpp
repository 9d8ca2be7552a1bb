/*
 * Turns a key script into steps and plays them back as the display's only source of keys.
 * parseKeyScript builds the steps and keysWaitedFor counts the presses that are waited for.
 * HeadlessDisplay walks the steps with next_ (the current step) and taken_ (its presses given so
 * far). open and poll push a run of typed-ahead steps into the key buffer at once. Each waitKey
 * first hands the current pixels, frame number and beep count to the sink, then pushes one press
 * of the current step. Once the steps are used up, waitKey throws Halt with KeysRanOut.
 */
#include "headless.h"

#include <charconv>

#include "platform/keys.h"

namespace platform {

namespace {
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

namespace {
// 2,000,000,001
std::string grouped(long long n) {
    // Puts a comma before every group of three digits counted from the right. For example,
    // 2000000001 has 10 digits, so commas come before indices 1, 4 and 7.
    const std::string d = std::to_string(n);
    std::string r;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) r += ',';
        r += d[i];
    }
    return r;
}
}  // namespace

bool parseKeyScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& why) {
    steps.clear();
    // Every token is read before a script too long is refused, so that the
    // message names the whole script's count, not the token it passed at.
    constexpr long long CAP = 1'000'000'000'000'000'000LL;
    // total saturates at CAP, so adding counts never overflows long long, and a total at CAP
    // stands for any count too large to hold.
    long long total = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (space(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && !space(text[j])) ++j;
        std::string_view tok = text.substr(i, j - i);
        i = j;
        ScriptStep step;
        // The size must exceed 6, so a bare "ahead:" is not taken as a prefix and is passed on
        // whole as a key token.
        if (tok.size() > 6 && tok.substr(0, 6) == "ahead:") {
            step.ahead = true;
            tok.remove_prefix(6);
        }
        long long repeat = 1;
        const size_t star = tok.rfind('*');
        // Only a star with text on both sides splits off a count, so "*" alone or "a*" keeps the
        // star as part of the key token.
        if (star != std::string_view::npos && star > 0 && star + 1 < tok.size()) {
            std::string_view n = tok.substr(star + 1);
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), repeat);
            const bool digits = n.find_first_not_of("0123456789") == std::string_view::npos;
            // A count made only of digits but too large for long long becomes CAP, so the script
            // is refused as too long rather than as a bad token. A sign, a stray character or a
            // negative value is a bad count.
            if (digits && ec == std::errc::result_out_of_range) repeat = CAP;
            else if (ec != std::errc() || end != n.data() + n.size() || repeat < 0) {
                why = "bad repeat count in '" + std::string(tok) + "'";
                return false;
            }
            tok = tok.substr(0, star);
        }
        if (!tokenCodes(tok, step.codes, why)) return false;
        // Written as a comparison against CAP - repeat so that the sum is never formed when it
        // would pass CAP.
        total = total > CAP - repeat ? CAP : total + repeat;
        // Steps of count zero are dropped. Once the total passes MAX_KEYS, no more steps are
        // stored, but parsing goes on to the end to finish the total and catch bad tokens.
        if (repeat == 0 || total > MAX_KEYS) continue;
        step.count = static_cast<long>(repeat);
        steps.push_back(std::move(step));
    }
    if (total > MAX_KEYS) {
        steps.clear();
        why = "the key script holds " + std::string(total >= CAP ? "more than " : "") + grouped(total) +
              " keys; a script holds at most " + grouped(MAX_KEYS);
        return false;
    }
    return true;
}

long long keysWaitedFor(const std::vector<ScriptStep>& steps) {
    long long n = 0;
    for (const ScriptStep& s : steps)
        if (!s.ahead) n += s.count;
    return n;
}

HeadlessDisplay::HeadlessDisplay(std::vector<ScriptStep> script, FrameSink sink)
    : script_(std::move(script)), sink_(std::move(sink)) {}

bool HeadlessDisplay::open(std::string_view caption, std::string&) {
    open_ = true;
    caption_ = caption;
    queueAhead();
    return true;
}

void HeadlessDisplay::close() { open_ = false; }

void HeadlessDisplay::queueAhead() {
    // Takes every consecutive ahead step starting at next_. A leading run is queued at open; a run
    // that follows a waited-for step is queued on the first poll after that step's last press.
    while (next_ < script_.size() && script_[next_].ahead) {
        // Nothing is taken from the key buffer meanwhile: once it is full
        // (256 codes) every further code is dropped, so more presses than
        // that change nothing.
        const long presses = script_[next_].count < 300 ? script_[next_].count : 300;
        for (long k = 0; k < presses; ++k)
            for (uint8_t c : script_[next_].codes) pushKey(c);
        ++next_;
        taken_ = 0;
    }
}

void HeadlessDisplay::waitKey() {
    // The frame is handed over before the key is pushed, so frame 0 is the screen before any key
    // and frame k is the screen after key k.
    if (sink_) sink_(pixels(), frames_, beeps_);
    ++frames_;
    // With no steps left the run halts; the frame just handed to the sink is the last one.
    if (next_ >= script_.size()) throw Halt{0, HaltReason::KeysRanOut};
    const ScriptStep& step = script_[next_];
    for (uint8_t c : step.codes) pushKey(c);
    // A step of count n is delivered over n calls to waitKey, one press each, before next_ moves
    // on.
    if (++taken_ >= step.count) {
        ++next_;
        taken_ = 0;
    }
}

}  // namespace platform
