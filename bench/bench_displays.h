// Displays the benchmarks run the program with: no window, keys made up.
#pragma once

#include <string>
#include <string_view>

#include "platform/frontend.h"

namespace benchdisplays {

// Confirms the highlighted option whenever the program waits for a key.
class Confirm : public platform::Display {
public:
    bool open(std::string_view, std::string&) override { return true; }
    void close() override {}
    void waitKey() override { platform::pushKey(13); }
    void beep() override {}
};

// Ends the program at its first wait for a key.
class FirstFrame : public platform::Display {
public:
    bool open(std::string_view, std::string&) override { return true; }
    void close() override {}
    void waitKey() override { throw platform::Halt{0, platform::HaltReason::Stopped}; }
    void beep() override {}
};

}  // namespace benchdisplays
