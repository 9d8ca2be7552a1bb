// File access on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "file.h"

namespace platform {

namespace {

// A file the program opens never takes the place of standard input, output
// or error: with one of them closed, the next file opened would get its
// number, and what the program prints would go into that file.
int keepOffStandard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int err = errno;
    ::close(fd);
    errno = err;
    return moved;
}

FileId identity(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

FileKind kindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

// ---- temporary files removed on a signal ------------------------------------

// The temporary files that exist right now, by folder and name: the signal
// handler removes them with nothing but unlinkat, which is safe there.
struct Pending {
    volatile sig_atomic_t used;
    int folder;
    char name[32];
};
constexpr int SLOTS = 8;
Pending PENDING[SLOTS];

constexpr int SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};
constexpr int NSIGNALS = sizeof SIGNALS / sizeof SIGNALS[0];
struct sigaction PREVIOUS[NSIGNALS];

void onSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    for (Pending& p : PENDING)
        if (p.used) unlinkat(p.folder, p.name, 0);
    for (int i = 0; i < NSIGNALS; ++i) {
        if (SIGNALS[i] != sig) continue;
        const struct sigaction& before = PREVIOUS[i];
        if (before.sa_flags & SA_SIGINFO) {
            before.sa_sigaction(sig, info, context);
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(sig);  // the program's own handler (torvelin-snap ends with 128 + sig)
        } else {
            // The signal takes its default course once this handler returns.
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            sigaction(sig, &dfl, nullptr);
            raise(sig);
        }
    }
    errno = savedErrno;
}

void catchSignals() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int i = 0; i < NSIGNALS; ++i) {
        struct sigaction now {};
        if (sigaction(SIGNALS[i], nullptr, &now) != 0) continue;
        // A signal the caller ignores (nohup) stays ignored.
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;
        PREVIOUS[i] = now;
        struct sigaction mine {};
        mine.sa_sigaction = onSignal;
        mine.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&mine.sa_mask);
        for (int s : SIGNALS) sigaddset(&mine.sa_mask, s);
        sigaction(SIGNALS[i], &mine, nullptr);
    }
}

// Blocks the signals above while the list of temporary files changes.
class Quiet {
public:
    Quiet() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~Quiet() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// A short name that no valid output name can make too long.
std::string tempName() {
    static uint64_t counter = 0;
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t z = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(ts.tv_nsec) ^
                 (static_cast<uint64_t>(ts.tv_sec) << 20) ^ (++counter * 0xBF58476D1CE4E5B9ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    static const char DIGITS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".torvelin-";
    for (int i = 0; i < 8; ++i, z /= 36) name += DIGITS[z % 36];
    return name;
}

}  // namespace

// ---- names ------------------------------------------------------------------

bool lookUp(std::string_view name, FileInfo& info, std::string& why) {
    info = FileInfo{};
    const std::string path(name);
    struct stat st {};
    struct stat lst {};
    info.link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (stat(path.c_str(), &st) == 0) {
        info.kind = kindOf(st);
        info.id = identity(st);
        return true;
    }
    if (errno == ENOENT) return true;
    why = std::strerror(errno);
    return false;
}

namespace {

// Where a name leads: the file when it is there, else the folder it would
// be made in and its name there. False when it cannot be told.
struct Place {
    bool there = false;
    FileId id;
    std::string leaf;
};
bool placeOf(std::string path, Place& p) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // A link, maybe to nothing yet: where it leads.
            char target[4096];
            const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
            if (n <= 0) return false;
            const std::string t(target, static_cast<size_t>(n));
            const size_t slash = path.rfind('/');
            path = t[0] == '/' || slash == std::string::npos ? t : path.substr(0, slash + 1) + t;
            continue;
        }
        if (stat(path.c_str(), &st) == 0) {
            p.there = true;
            p.id = identity(st);
            return true;
        }
        if (errno != ENOENT) return false;
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        p.leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        if (stat(folder.c_str(), &st) != 0) return false;
        p.id = identity(st);
#ifdef _PC_CASE_SENSITIVE
        if (pathconf(folder.c_str(), _PC_CASE_SENSITIVE) == 0)
            for (char& c : p.leaf) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
#endif
        return true;
    }
    return false;
}

}  // namespace

bool samePlace(std::string_view a, std::string_view b) {
    Place x, y;
    if (!placeOf(std::string(a), x) || !placeOf(std::string(b), y)) return false;
    return x.there == y.there && x.id == y.id && x.leaf == y.leaf;
}

FileInfo standardOutput() {
    FileInfo info;
    struct stat st {};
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
    size_ = regular_ ? static_cast<int64_t>(st.st_size) : 0;
    id_ = identity(st);
    return true;
}

int64_t InFile::readAt(void* buf, size_t n, int64_t offset, std::string& why) {
    if (handle_ == INVALID) {
        why = std::strerror(EBADF);
        return -1;
    }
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

// ---- writing ------------------------------------------------------------------

OutFile::~OutFile() { abort(); }

bool OutFile::open(std::string_view name, Mode mode, std::string& why) {
    abort();
    error_.clear();
    buffer_.clear();
    if (mode == Mode::Given && (name.empty() || name == "-")) {
        handle_ = 1;
        return true;
    }
    const std::string path(name);
    std::string target = path;  // the name the temporary file is renamed to
    struct stat st {};
    bool replacing = false;     // a regular file is there: keep its permissions and owner
    if (!path.empty() && path.back() == '/' && !(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return why = "the name ends in '/', as a folder's does, and no folder of that name is there", false;
    if (mode == Mode::Given) {
        if (stat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return why = std::strerror(EISDIR), false;
            struct stat out {};
            if (fstat(1, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
                handle_ = 1;  // /dev/stdout and the like: what standard output writes
                return true;
            }
            if (!S_ISREG(st.st_mode)) {
                const int fd = keepOffStandard(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
                if (fd < 0) return why = std::strerror(errno), false;
                handle_ = fd;
                own_ = true;
                return true;
            }
            // A file the user may not write is not replaced either, as a
            // shell's > would not write it.
            if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return why = std::strerror(errno), false;
            replacing = true;
            struct stat lst {};
            if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
                char* real = realpath(path.c_str(), nullptr);
                if (!real) return why = std::strerror(errno), false;
                target = real;
                std::free(real);
            }
        } else if (errno != ENOENT) {
            return why = std::strerror(errno), false;
        }
    } else {
        if (lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return why = std::strerror(EISDIR), false;
            replacing = S_ISREG(st.st_mode);
        } else if (errno != ENOENT) {
            return why = std::strerror(errno), false;
        }
    }

    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    final_ = slash == std::string::npos ? target : target.substr(slash + 1);
    if (final_.empty() || final_ == "." || final_ == "..") return final_.clear(), why = std::strerror(EISDIR), false;
#ifdef O_PATH
    const int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    const int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    const int dir = keepOffStandard(::open(folder.c_str(), folderFlags));
    if (dir < 0) return why = std::strerror(errno), false;
    folder_ = dir;

    catchSignals();
    {
        Quiet quiet;
        for (int i = 0; i < SLOTS && slot_ < 0; ++i)
            if (!PENDING[i].used) slot_ = i;
    }
    if (slot_ < 0) {
        finish();
        return why = std::strerror(EMFILE), false;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string tmp = tempName();
        {
            Quiet quiet;
            Pending& p = PENDING[slot_];
            p.folder = dir;
            std::memcpy(p.name, tmp.c_str(), tmp.size() + 1);
            p.used = 1;
        }
        fd = keepOffStandard(openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (fd >= 0) {
            temp_ = tmp;
        } else {
            const int err = errno;
            PENDING[slot_].used = 0;
            if (err != EEXIST) {
                finish();
                return why = std::strerror(err), false;
            }
        }
    }
    if (fd < 0) {
        finish();
        return why = std::strerror(EEXIST), false;
    }
    handle_ = fd;
    own_ = true;
    if (replacing) {
        // Owner and group first: changing them may clear the set-id bits.
        if (fchown(fd, st.st_uid, st.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        if (fchmod(fd, st.st_mode & 07777) != 0) {
            const int err = errno;
            abort();
            return why = std::strerror(err), false;
        }
    }
    return true;
}

bool OutFile::flush() {
    if (!error_.empty()) return false;
    if (handle_ == INVALID) {
        error_ = std::strerror(EBADF);
        return false;
    }
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t w = ::write(static_cast<int>(handle_), buffer_.data() + done, buffer_.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error_ = std::strerror(w < 0 ? errno : EIO);
            buffer_.clear();
            return false;
        }
        done += static_cast<size_t>(w);
    }
    buffer_.clear();
    return true;
}

bool OutFile::ready(std::string& why) {
    auto failed = [&](const std::string& reason) {
        why = reason;
        if (error_.empty()) error_ = reason;
        abort();
        return false;
    };
    if (!flush()) return failed(error_);
    if (handle_ != INVALID && (own_ || !temp_.empty())) {
        const int fd = static_cast<int>(handle_);
        if (!temp_.empty() && fsync(fd) != 0) return failed(std::strerror(errno));
        handle_ = INVALID;
        if (::close(fd) != 0) return failed(std::strerror(errno));
    }
    return true;
}

bool OutFile::place(std::string& why) {
    if (!temp_.empty()) {
        if (renameat(static_cast<int>(folder_), temp_.c_str(), static_cast<int>(folder_), final_.c_str()) != 0) {
            why = std::strerror(errno);
            if (error_.empty()) error_ = why;
            abort();
            return false;
        }
        temp_.clear();
    }
    finish();
    return true;
}

bool OutFile::commit(std::string& why) { return ready(why) && place(why); }

bool OutFile::commitTogether(OutFile& a, std::string_view nameA, OutFile& b, std::string_view nameB,
                             std::string& why) {
    auto failed = [&](std::string_view name, const std::string& reason) {
        why = std::string(name) + ": " + reason;
        a.abort();
        b.abort();
        return false;
    };
    std::string reason;
    if (!a.ready(reason)) return failed(nameA, reason);
    if (!b.ready(reason)) return failed(nameB, reason);
    // Other runs writing the same pair wait for these two renames: the pair
    // in place is always one run's.
    int lock = -1;
    if (!a.temp_.empty()) {
        lock = openat(static_cast<int>(a.folder_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock >= 0) {
            while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    const bool ok = a.place(reason) || (failed(nameA, reason), false);
    const bool both = ok && (b.place(reason) || (failed(nameB, reason), false));
    if (lock >= 0) ::close(lock);
    return both;
}

void OutFile::abort() {
    if (own_ && handle_ != INVALID) ::close(static_cast<int>(handle_));
    handle_ = INVALID;
    if (!temp_.empty() && folder_ != INVALID) unlinkat(static_cast<int>(folder_), temp_.c_str(), 0);
    temp_.clear();
    finish();
}

void OutFile::finish() {
    if (slot_ >= 0) {
        Quiet quiet;
        PENDING[slot_].used = 0;
        slot_ = -1;
    }
    if (own_ && handle_ != INVALID) ::close(static_cast<int>(handle_));
    if (folder_ != INVALID) ::close(static_cast<int>(folder_));
    handle_ = INVALID;
    folder_ = INVALID;
    own_ = false;
    temp_.clear();
    final_.clear();
    buffer_.clear();
}

bool exists(std::string_view name) {
    struct stat st {};
    return lstat(std::string(name).c_str(), &st) == 0;
}

std::string otherLetterCase(std::string_view name) {
    DIR* dir = opendir(".");
    if (!dir) return "";
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    std::string found;
    while (const dirent* e = readdir(dir)) {
        const std::string_view entry = e->d_name;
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

FolderLock::~FolderLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool FolderLock::take(std::string_view folder, std::string& why) {
    const int fd = keepOffStandard(::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd < 0) return why = std::strerror(errno), false;
    int r;
    while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        return why = err == EWOULDBLOCK ? "in use by another run (the frames of two runs would mix)" : std::strerror(err),
               false;
    }
    handle_ = fd;
    return true;
}

std::string currentFolder() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) return buf;
    return ".";
}

}  // namespace platform
