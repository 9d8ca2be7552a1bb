// File access on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "file.h"
#include "file_posix.h"

namespace platform {

// A descriptor that landed on 0, 1 or 2 moves to the lowest free number from 3, close-on-exec, and
// the original is closed, so a file opened while a standard stream is closed does not take that
// stream's number. A negative fd passes through, and errno from the dup survives the close.
int posix::keepOffStandard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int err = errno;
    ::close(fd);
    errno = err;
    return moved;
}

namespace {

using posix::keepOffStandard;

FileId identity(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

FileKind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

}  // namespace

// ---- names ------------------------------------------------------------------

bool lookUp(std::string_view name, FileInfo& info, std::string& why) {
    info = FileInfo{};
    const std::string path(name);
    struct stat st {};
    struct stat lst {};
    // lstat alone tells whether the name itself is a link; stat follows links, so a link leading
    // nowhere gives ENOENT.
    info.link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (stat(path.c_str(), &st) == 0) {
        info.kind = kindOf(st);
        info.id = identity(st);
        return true;
    }
    // A missing name returns true with kind Missing; only other errors, such as a loop of links,
    // give false with a reason.
    if (errno == ENOENT) return true;
    why = std::strerror(errno);
    return false;
}

FileInfo standardOutput() {
    FileInfo info;
    struct stat st {};
    // A failing fstat, as when standard output is closed, leaves kind Missing.
    if (fstat(1, &st) == 0) {
        info.kind = kindOf(st);
        info.id = identity(st);
    }
    return info;
}

// ---- reading ------------------------------------------------------------------

InFile::~InFile() { close(); }

bool InFile::open(std::string_view name, std::string& why) {
    close();
    const std::string path(name);
    // Not blocking: a pipe by that name would otherwise wait for a writer for ever.
    const int fd = keepOffStandard(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        why = std::strerror(EISDIR);
        ::close(fd);
        return false;
    }
    handle_ = fd;
    regular_ = S_ISREG(st.st_mode);
    // The size is taken once, when opened; later growth is not seen.
    size_ = regular_ ? static_cast<int64_t>(st.st_size) : 0;
    id_ = identity(st);
    return true;
}

int64_t InFile::readAt(void* buf, size_t n, int64_t offset, std::string& why) {
    if (handle_ == INVALID) {
        why = std::strerror(EBADF);
        return -1;
    }
    // pread cannot take more than SSIZE_MAX, so a larger request comes back short and readFully
    // loops.
    if (n > SSIZE_MAX) n = SSIZE_MAX;
    for (;;) {
        const ssize_t r = pread(static_cast<int>(handle_), buf, n, static_cast<off_t>(offset));
        if (r >= 0) return r;
        if (errno == EINTR) continue;
        why = std::strerror(errno);
        return -1;
    }
}

void InFile::close() {
    if (handle_ != INVALID) ::close(static_cast<int>(handle_));
    handle_ = INVALID;
    regular_ = false;
    size_ = 0;
    id_ = {};
}

bool exists(std::string_view name) {
    struct stat st {};
    return lstat(std::string(name).c_str(), &st) == 0;
}

std::string otherLetterCase(std::string_view name) {
    DIR* dir = opendir(".");
    if (!dir) return "";
    // Only A..Z are folded; every other byte must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::string found;
    while (const dirent* e = readdir(dir)) {
        const std::string_view entry = e->d_name;
        // The exact name is skipped, and the first match in directory order is returned.
        if (entry.size() != name.size() || entry == name) continue;
        bool same = true;
        for (size_t i = 0; i < entry.size() && same; ++i) same = lower(entry[i]) == lower(name[i]);
        if (same) {
            found = entry;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string currentFolder() {
    char buf[4096];
    // A current folder too long for the buffer also gives ".".
    if (getcwd(buf, sizeof buf)) return buf;
    return ".";
}

}  // namespace platform
