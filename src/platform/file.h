// File access: the only way the program and its tools reach the file system.
// One implementation per system (file_posix.cpp, file_win32.cpp). Names are
// UTF-8 text; on Windows they become UTF-16 for the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Which file a name leads to: the same file through any name, link or hard
// link has the same identity (device and inode; on Windows the volume serial
// number and the file index).
struct FileId {
    uint64_t volume = 0, index = 0;
    // A volume that cannot be told (Windows, for a handle that may only be
    // written, under wine): then the file index alone decides, and a file of
    // the same index on another volume counts as the same file (a write is
    // refused, never let through).
    static constexpr uint64_t ANY_VOLUME = ~uint64_t{0};
    bool operator==(const FileId& o) const {
        return index == o.index && (volume == o.volume || volume == ANY_VOLUME || o.volume == ANY_VOLUME);
    }
};

enum class FileKind {
    Missing,  // nothing by that name (a link that leads nowhere included)
    Regular,
    Folder,
    Other,    // a device, a named pipe, a socket
};

struct FileInfo {
    FileKind kind = FileKind::Missing;
    FileId id;          // of what the name leads to, when it is there
    bool link = false;  // the name itself is a symbolic link
};

// What `name` leads to, links followed. A name that leads nowhere gives kind
// Missing; false, with the system's reason in `why`, only when it cannot be
// told (a folder on the way that cannot be searched, a loop of links).
bool lookUp(std::string_view name, FileInfo& info, std::string& why);

// What standard output leads to; kind Missing when it is closed.
FileInfo standardOutput();

// Whether two names lead to one place, whether or not anything is there
// yet: the same file when both are there; else the same name in the same
// folder, links on the way followed ("new.csv", "./new.csv", "sub/../new.csv"
// and the absolute name are one place), letter case ignored where the file
// system ignores it (Windows). False when either cannot be told.
bool samePlace(std::string_view a, std::string_view b);

// A file opened for reading in binary mode.
class InFile {
public:
    InFile() = default;
    ~InFile();
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

    // Opens `name` for reading, never waiting: a named pipe without a writer
    // opens at once. A folder is refused ("Is a directory"). False, with the
    // system's reason in `why`, when it cannot be opened. A file that is
    // already open is closed first.
    bool open(std::string_view name, std::string& why);
    bool isOpen() const { return handle_ != INVALID; }
    // True for a regular file; a pipe, a device or a socket is not one and
    // counts as holding nothing (size 0).
    bool regular() const { return regular_; }
    // The size in bytes when it was opened (0 unless regular).
    int64_t size() const { return size_; }
    // Which file it is (see FileId).
    FileId id() const { return id_; }
    // Reads up to `n` bytes at byte `offset`: the count read, 0 at the end of
    // the file, or -1 with the reason in `why`. Interrupted reads are retried.
    int64_t readAt(void* buf, size_t n, int64_t offset, std::string& why);
    void close();

private:
    static constexpr intptr_t INVALID = -1;
    intptr_t handle_ = INVALID;
    bool regular_ = false;
    int64_t size_ = 0;
    FileId id_;
};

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
    intptr_t folder_ = INVALID;  // the folder of the temporary file
    bool own_ = false;           // the handle is closed when done
    int slot_ = -1;              // entry in the list of temporary files to remove on a signal
    std::string temp_, final_;   // names within the folder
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

// The current folder, for messages; "." when it cannot be told.
std::string currentFolder();

// Whether something of that name exists (a file, a folder, a link).
bool exists(std::string_view name);

// The name of an entry of the current folder that differs from `name` only
// in the letter case of A..Z (TORVELIN.vss for TORVELIN.VSs), or "" when
// there is none. Always "" where names do not depend on letter case.
std::string otherLetterCase(std::string_view name);

}  // namespace platform
