// The display for tests and torvelin-snap: keys come from a script, every wait
// for a key hands the frame as it stands to a sink, beeps are counted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/frontend.h"

namespace platform {

// One token of a key script: a key pressed `count` times over.
struct ScriptStep {
    std::vector<uint8_t> codes;
    // Typed while the program is busy: queued right after the key before it
    // has been delivered (or before the first wait, when it leads the script).
    bool ahead = false;
    long count = 1;
};

// Parses a key script: tokens separated by white space (blanks, tabs, line
// ends of any system), each optionally "ahead:" and optionally followed by
// "*N". A token stays one step however often it repeats, so a script's
// memory does not grow with its counts. False, with `why`, on a bad token or
// a script of more than MAX_KEYS presses (the message names the script's
// whole count).
bool parseKeyScript(std::string_view text, std::vector<ScriptStep>& steps, std::string& why);
constexpr long long MAX_KEYS = 2'000'000'000;

// The keys the program waits for in a script (typed-ahead keys not counted):
// a run writes at most this many frames plus one.
long long keysWaitedFor(const std::vector<ScriptStep>& steps);

class HeadlessDisplay : public Display {
public:
    // Called with the surface, the frame number and the beeps so far.
    using FrameSink = std::function<void(const Pixels&, int frame, int beeps)>;

    HeadlessDisplay(std::vector<ScriptStep> script, FrameSink sink);

    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void waitKey() override;
    // Keys typed ahead come in once the scripted key before them has been
    // taken, when the program next looks for keys typed ahead.
    void poll() override { queueAhead(); }
    void beep() override { ++beeps_; }

    int beeps() const { return beeps_; }
    int frames() const { return frames_; }
    bool isOpen() const { return open_; }
    const std::string& caption() const { return caption_; }

private:
    void queueAhead();

    std::vector<ScriptStep> script_;
    FrameSink sink_;
    size_t next_ = 0;  // the step of the next key
    long taken_ = 0;   // presses of that step already given
    int beeps_ = 0;
    int frames_ = 0;
    bool open_ = false;
    std::string caption_;
};

}  // namespace platform
