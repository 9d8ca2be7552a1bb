// Writing, for the tools and the front ends that save a file: a file is
// written whole or not at all. The viewer itself never writes; its file
// access (reading, names) is src/platform/file.h. The steps every system
// shares are outfile.cpp; the system calls are outfile_posix.cpp and
// outfile_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace platform {

// Whether two names lead to one place, whether or not anything is there
// yet: the same file when both are there; else the same name in the same
// folder, links on the way followed ("new.csv", "./new.csv", "sub/../new.csv"
// and the absolute name are one place), letter case ignored where the file
// system ignores it (Windows). False when either cannot be told.
bool samePlace(std::string_view a, std::string_view b);

// A file written whole or not at all, in binary mode. Whatever fails (a full
// disk, a signal, an error of the caller) leaves no part of it behind and the
// file it would replace as it was.
class OutFile {
public:
    enum class Mode {
        // For a name the user gave. "-" (or "") is standard output. A name that
        // leads to something other than a regular file (a device, a named
        // pipe, /dev/stdout, /dev/fd/N) or to the file standard output already
        // writes is opened and written in place, as standard output is. A new
        // name or a regular file gets the bytes under a short temporary name in
        // the same folder, and commit() renames that over it; a link to a
        // regular file has the file it leads to replaced, and stays a link.
        // A file the user may not write is not replaced ("Permission denied").
        Given,
        // For a name the program makes up: always a new file under a temporary
        // name, renamed to the name itself. Whatever stands there (a link, a
        // pipe) is replaced, never written through.
        Fresh,
    };

    OutFile() = default;
    ~OutFile();  // abort() unless committed
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    // False, with the system's reason in `why`, when it cannot be opened (a
    // folder gives "Is a directory"). A file replaced keeps its permissions
    // and, where the system allows, its owner and group; a new file gets the
    // permissions of any newly made file. While a temporary file exists, an
    // interrupt, a hang-up, a termination, a broken pipe or an exceeded file
    // size limit removes it before the signal takes its course.
    bool open(std::string_view name, Mode mode, std::string& why);
    // Whether commit() puts a new file in place (else the bytes go in place).
    bool replaces() const { return !temp_.empty(); }
    // Appends bytes (buffered). After the first failure every write fails and
    // error() holds the system's reason ("No space left on device").
    bool write(const void* data, size_t n) {
        if (!error_.empty()) return false;
        buffer_.append(static_cast<const char*>(data), n);
        return buffer_.size() < 65536 || flush();
    }
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Writes out what is buffered, makes it durable and puts the file in
    // place under its name. False, with the reason in `why`, when any of it
    // (or an earlier write) failed; the temporary file is then gone.
    bool commit(std::string& why);
    // Gives up: the temporary file is removed, the name keeps what it had.
    void abort();

    // Puts two files in place together (a CSV and its sidecar): both are
    // written out and made durable first, and only when both are whole are
    // they renamed, one right after the other, while no other run of ours
    // puts a file into the first one's folder. When either fails, neither
    // is put in place and `why` names the one that failed ("NAME: reason"
    // with the names given). What goes to standard output or a device is
    // written as it comes and cannot be taken back.
    static bool commitTogether(OutFile& a, std::string_view nameA, OutFile& b, std::string_view nameB,
                               std::string& why);

private:
    bool flush();
    void finish();
    // commit() in two halves: written out, durable and closed; then renamed.
    bool ready(std::string& why);
    bool place(std::string& why);

    static constexpr intptr_t INVALID = -1;
    intptr_t handle_ = INVALID;
    intptr_t folder_ = INVALID;  // the folder of the temporary file, where the system holds one
    bool own_ = false;           // the handle is closed when done
    int slot_ = -1;              // entry in the list of temporary files to remove on a signal
    std::string temp_, final_;   // as the system names them: within the folder, or whole
    std::string buffer_, error_;
};

// A folder held by one run (torvelin-snap --out): a second run asking for the
// same folder is refused while the first lasts. Released when the holder is
// destroyed or the process ends, however it ends; nothing is made in the
// folder.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False, with `why`, when another run holds it ("in use by another
    // run") or it cannot be held (the system's reason).
    bool take(std::string_view folder, std::string& why);

private:
    intptr_t handle_ = -1;
};

}  // namespace platform
