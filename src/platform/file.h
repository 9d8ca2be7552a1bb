// File access: the only way the program and its tools reach the file system.
// One implementation per system (file_posix.cpp, file_win32.cpp). Names are
// UTF-8 text; on Windows they become UTF-16 for the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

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
    // Reads up to `n` bytes at byte `offset`: the count read, 0 at the end of
    // the file, or -1 with the reason in `why`. Interrupted reads are retried.
    int64_t readAt(void* buf, size_t n, int64_t offset, std::string& why);
    void close();

private:
    static constexpr intptr_t INVALID = -1;
    intptr_t handle_ = INVALID;
    bool regular_ = false;
    int64_t size_ = 0;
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
