// The viewer's command line, shared by the windowed front ends:
//   torvelin            reads TORVELIN.VSs in the current folder;
//   torvelin FILE       opens the observation file FILE (what a file manager,
//                       Explorer's "open" of a *.VSs file or a file dropped on
//                       the program's icon runs);
//   --help, --version.
// The program reads TORVELIN.VSs in the current folder, so FILE is reached
// from there: a file of that name in its own folder, a file of any other name
// through a link named TORVELIN.VSs in a private temporary folder (on Windows
// a hard link, or a copy where none can be made), removed when the viewer ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "UNTLYSI0.h"
#include "version.h"

namespace viewercli {

inline constexpr const char* HELP =
    "usage: torvelin [FILE]\n"
    "Shows the daily observation record of the Zelvantor lysimeter station, 1941-1961,\n"
    "in a window driven by the keyboard: the arrow keys move the highlight, any other\n"
    "key confirms it. Without FILE the viewer reads TORVELIN.VSs in the current\n"
    "folder; with FILE it opens that observation file, whatever its name. It writes\n"
    "nothing.\n"
    "\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "torvelin-snap runs the same program without a window; torvelin-data checks and\n"
    "exports an observation file.\n";

// The private folder and its link: removed when the program ends
// (removeDataLink, at exit), or by a signal handler (removeDataLinkNow, with
// the names as plain text, on systems with signals).
inline std::filesystem::path linkPath, linkFolderPath;
inline char linkName[4096], linkFolder[4096];
inline void removeDataLink() {
    // The program's file first: Windows removes no folder that holds a file still open.
    UNTLYSI0::SLUITEN();
    std::error_code ec;
    if (!linkPath.empty()) std::filesystem::remove(linkPath, ec);
    if (!linkFolderPath.empty()) {
        // Nor a folder that is a program's current folder.
        std::filesystem::current_path(linkFolderPath.parent_path(), ec);
        std::filesystem::remove(linkFolderPath, ec);
    }
    linkPath.clear();
    linkFolderPath.clear();
    linkName[0] = linkFolder[0] = 0;
}
inline void removeDataLinkNow() {
    if (linkName[0]) std::remove(linkName);
    if (linkFolder[0]) std::remove(linkFolder);
}

// A name as UTF-8 text, for messages.
inline std::string text(const std::filesystem::path& p) {
    const auto u = p.u8string();
    return std::string(u.begin(), u.end());
}

// Makes FILE the observation file the program reads: false, with the reason
// in `why`, when it is not a file that can be reached so.
inline bool openDataFile(const std::filesystem::path& given, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(given, ec);
    if (!fs::exists(st)) return why = "no such file", false;
    if (fs::is_directory(st)) return why = "a folder, not an observation file", false;
    const fs::path file = fs::absolute(given, ec);
    if (ec) return why = ec.message(), false;
    if (file.filename() == "TORVELIN.VSs") {
        fs::current_path(file.parent_path(), ec);
        return ec ? (why = ec.message(), false) : true;
    }
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec) return why = "no temporary folder to open it from: " + ec.message(), false;
    for (unsigned k = 0; k < 100; ++k) {
        const fs::path dir = tmp / ("torvelin-" + std::to_string(std::random_device{}()));
        if (!fs::create_directory(dir, ec)) continue;
        fs::permissions(dir, fs::perms::owner_all, ec);
        linkFolderPath = dir;
        std::snprintf(linkFolder, sizeof linkFolder, "%s", text(dir).c_str());
        std::atexit(removeDataLink);
        const fs::path link = dir / "TORVELIN.VSs";
#ifdef _WIN32
        fs::create_hard_link(file, link, ec);
        if (ec) fs::copy_file(file, link, ec);
#else
        fs::create_symlink(file, link, ec);
#endif
        if (!ec) {
            linkPath = link;
            std::snprintf(linkName, sizeof linkName, "%s", text(link).c_str());
        }
        if (!ec) fs::current_path(dir, ec);
        if (ec) {
            removeDataLink();
            return why = "cannot reach it from " + text(dir) + ": " + ec.message(), false;
        }
        return true;
    }
    return why = "cannot make a private folder in " + text(tmp), false;
}

// The answer to the arguments: -1 when the viewer is to run (with FILE, if
// one was given, made the file it reads), else the status to end with.
inline int arguments(const std::vector<std::filesystem::path>& args) {
    if (args.empty()) return -1;
    const std::string a = text(args[0]);
    if (a == "--help" || a == "-h" || a == "/?") {
        std::fputs(HELP, stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (a == "--version") {
        std::printf("%s\n", torvelin_version::line("torvelin").c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (args.size() > 1 || (a.size() > 1 && a[0] == '-')) {
        std::fprintf(stderr, "torvelin: unknown option or more than one file ('%s'); usage: torvelin [FILE]\n",
                     args.size() > 1 ? text(args[1]).c_str() : a.c_str());
        return 2;
    }
    std::string why;
    if (openDataFile(args[0], why)) return -1;
    std::fprintf(stderr, "torvelin: %s: %s\n", a.c_str(), why.c_str());
    return 2;
}

}  // namespace viewercli
