// What the viewer says to people who give it arguments. It has no command
// line: it reads TORVELIN.VSs in the current folder. Shared by the windowed
// front ends.
#pragma once

#include <cstdio>
#include <string>

#include "version.h"

namespace viewercli {

inline constexpr const char* HELP =
    "usage: torvelin\n"
    "Shows the daily observation record of the Zelvantor lysimeter station, 1941-1961,\n"
    "in a window driven by the keyboard: the arrow keys move the highlight, any other\n"
    "key confirms it. The viewer takes no arguments: it reads TORVELIN.VSs in the\n"
    "current folder, so start it in the folder that holds that file (or open a file\n"
    "with torvelin-open FILE). It writes nothing.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "torvelin-snap runs the same program without a window; torvelin-data checks and\n"
    "exports an observation file.\n";

// The answer to the first argument, and the status to end with.
inline int arguments(const std::string& a) {
    if (a == "--help" || a == "-h" || a == "/?") {
        std::fputs(HELP, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (a == "--version") {
        std::printf("%s\n", torvelin_version::line("torvelin").c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "torvelin: the viewer takes no arguments ('%s'); it reads TORVELIN.VSs in the current folder: "
                 "start it in the folder that holds the file, or open a file with torvelin-open FILE\n",
                 a.c_str());
    return 2;
}

}  // namespace viewercli
