// File access: the only way the program reaches the file system, and the
// way its tools read. The viewer only reads: this is reading and names.
// Writing (OutFile) is in src/output/outfile.h, for the tools and the front ends that save, built on
// this layer. One implementation per system (file_posix.cpp,
// file_win32.cpp). Names are UTF-8 text; on Windows they become UTF-16 for
// the system.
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
    Other,  // a device, a named pipe, a socket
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
    // Reads `n` bytes at byte `offset`, or those there are before the end
    // of the file: the viewer's blocks of records and the tools' blocks are
    // all read with it. `got` is the count read; false, with the reason in
    // `why`, when a read failed (then `got` is what came before it).
    bool readFully(void* buf, size_t n, int64_t offset, size_t& got, std::string& why) {
        got = 0;
        while (got < n) {
            const int64_t r = readAt(static_cast<char*>(buf) + got, n - got, offset + static_cast<int64_t>(got), why);
            if (r < 0) return false;
            if (r == 0) break;
            got += static_cast<size_t>(r);
        }
        return true;
    }
    void close();

private:
    static constexpr intptr_t INVALID = -1;
    intptr_t handle_ = INVALID;
    bool regular_ = false;
    int64_t size_ = 0;
    FileId id_;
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
