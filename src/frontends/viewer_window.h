// What the two windowed viewers (SDL and Win32) share around their window:
// the keys typed at the start of a run, a damaged file named before its
// first screen, a file dropped on the window that starts the viewer afresh
// on it, and the run loop that does so.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frontends/route/pointer.h"
#include "frontends/route/route.h"
#include "frontends/share/share.h"
#include "platform/frontend.h"
#include "torvelin.h"

namespace viewerwindow {

// What is known of the file before the window opens (viewercli::prepare):
// the keys that open the viewer on the day asked, and what is wrong with it.
struct Start {
    std::vector<route::Press> keys;
    bool damaged = false;
    share::Warning warning;
};

class Display : public platform::Display {
public:
    // What is wrong with a file, said before its first screen in the front
    // end's own way (the screens never change for it): true when the user
    // goes on to see the file as it is, false to leave it.
    virtual bool goOn(const share::Warning& warning) = 0;
    // Keys typed at the start of the next run (a day asked on the command line).
    void typeAtStart(const std::vector<route::Press>& keys) {
        if (!keys.empty()) typist_.plan([keys](const platform::Standing&) { return keys; });
    }
    // The file dropped on the window, which the viewer starts afresh on; empty
    // when the program ended by itself.
    std::string takeDropped() { return std::exchange(dropped_, std::string()); }
    // Closes the window for good.
    void finish() {
        restarting_ = false;
        close();
    }

protected:
    // A file dropped on the window: true when it can be read, and the run is
    // to end so that the viewer starts afresh on it (the window stays);
    // else false with why, or with no why when the user left a damaged file.
    bool acceptDrop(const std::string& file, std::string& why) {
        route::DayFile f;
        if (f.open(file, why) && f.records() == 0) why = file + " holds no complete 96-byte record";
        if (!why.empty()) return false;
        share::Warning w;
        if (share::damage(f.file(), file, w) && !goOn(w)) return false;
        dropped_ = file;
        restarting_ = true;
        return true;
    }
    // Between a drop and the next run's open the window stays as it is.
    bool restarting() const { return restarting_; }
    bool dropPending() const { return restarting_ && !dropped_.empty(); }
    void reopened() { restarting_ = false; }

    route::Typist typist_;

private:
    std::string dropped_;
    bool restarting_ = false;
};

// Runs the program on the file named (empty: TORVELIN.VSs in the current
// folder), again on each file dropped on the window, and closes the window
// at the end. A damaged file is named first; the user who leaves it ends the
// viewer with status 1, before any window opens.
inline int run(Display& display, const std::string& file, const Start& start) {
    platform::setObservationFile(file);
    if (start.damaged && !display.goOn(start.warning)) return 1;
    display.typeAtStart(start.keys);
    int status;
    for (;;) {
        status = platform::runProgram(display, torvelin::HOOFDPROGRAMMA);
        const std::string next = display.takeDropped();
        if (next.empty()) break;
        platform::setObservationFile(next);
    }
    display.finish();
    return status;
}

}  // namespace viewerwindow
