// Writing on POSIX systems: the system calls under OutFile, FolderLock and
// samePlace.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "outfile_system.h"
#include "platform/file_posix.h"

namespace platform {

using posix::keepOffStandard;

namespace {

// Device and inode are equal for any two names of one file.
FileId identity(const struct stat& st) { return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}; }

// ---- temporary files removed on a signal ------------------------------------

// The temporary files that exist right now, by folder and name: the signal
// handler removes them with nothing but unlinkat, which is safe there.
struct Pending {
    // `used` is written last by create() and cleared by release(), and the handler reads it as one
    // whole value, so a slot it sees as used has its folder and name filled.
    volatile sig_atomic_t used;
    int folder;
    // Holds the 18-character names of tempName() and their terminator.
    char name[32];
};
// At most eight temporary files can exist at once; claim() refuses a ninth.
constexpr int SLOTS = 8;
Pending PENDING[SLOTS];

constexpr int SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};
constexpr int NSIGNALS = sizeof SIGNALS / sizeof SIGNALS[0];
// The dispositions found before ours, at the same index as in SIGNALS.
struct sigaction PREVIOUS[NSIGNALS];

void onSignal(int sig, siginfo_t* info, void* context) {
    // errno is restored on the way out, because unlinkat and the handlers called below may change
    // it under the interrupted code.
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
            // While this handler runs the signal is blocked, so the raised signal is delivered
            // under the default disposition only after the handler returns.
            sigaction(sig, &dfl, nullptr);
            raise(sig);
        }
    }
    errno = savedErrno;
}

void catchSignals() {
    // The handlers are installed once per process, on the first claim().
    static bool done = false;
    if (done) return;
    done = true;
    for (int i = 0; i < NSIGNALS; ++i) {
        struct sigaction now {};
        // A signal whose disposition cannot be read is left as it is.
        if (sigaction(SIGNALS[i], nullptr, &now) != 0) continue;
        // A signal the caller ignores (nohup) stays ignored.
        if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;
        PREVIOUS[i] = now;
        struct sigaction mine {};
        mine.sa_sigaction = onSignal;
        // SA_RESTART lets calls interrupted by a signal whose earlier handler returns go on; the
        // mask blocks all six signals while onSignal runs, so two of them never run it at once.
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
        // The previous mask is saved, so nested Quiet scopes restore the outer blocking and not an
        // empty mask.
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~Quiet() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// Where a name leads: the file when it is there, else the folder it would
// be made in and its name there. False when it cannot be told.
struct Place {
    // When `there` is true, id is the file's; otherwise id is the folder's and leaf is the name
    // within it.
    bool there = false;
    FileId id;
    std::string leaf;
};
bool placeOf(std::string path, Place& p) {
    // At most 40 links are followed; a longer chain or a loop gives false.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // A link, maybe to nothing yet: where it leads.
            char target[4096];
            // readlink does not terminate the text and may truncate it, so at most 4095 bytes are
            // read and the length comes from n.
            const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
            if (n <= 0) return false;
            const std::string t(target, static_cast<size_t>(n));
            const size_t slash = path.rfind('/');
            // A relative target is joined to the link's folder: link "out/a.csv" pointing to
            // "../b.csv" becomes "out/../b.csv"; an absolute target replaces the whole path.
            path = t[0] == '/' || slash == std::string::npos ? t : path.substr(0, slash + 1) + t;
            continue;
        }
        if (stat(path.c_str(), &st) == 0) {
            p.there = true;
            p.id = identity(st);
            return true;
        }
        // Only a name that is missing is compared by its folder; any other stat error gives false.
        if (errno != ENOENT) return false;
        const size_t slash = path.rfind('/');
        // "a.csv" gives folder "." and "/a.csv" gives "/".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        p.leaf = slash == std::string::npos ? path : path.substr(slash + 1);
        if (stat(folder.c_str(), &st) != 0) return false;
        p.id = identity(st);
#ifdef _PC_CASE_SENSITIVE
        // When pathconf reports the folder as not case-sensitive, ASCII letters of the leaf are
        // lowered, so "New.csv" and "new.csv" compare equal.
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
    // Two existing names match on file identity (both leaves empty); two missing names match on
    // folder and leaf; one existing and one missing never match.
    return x.there == y.there && x.id == y.id && x.leaf == y.leaf;
}

namespace outsys {

bool standardOutput(intptr_t& handle, std::string&) {
    handle = 1;
    return true;
}

Way where(std::string_view name, OutFile::Mode mode, intptr_t& handle, bool& own, intptr_t& folder, std::string&,
          std::string& final, Kept& kept, std::string& why) {
    const std::string path(name);
    std::string target = path;  // the name the temporary file is renamed to
    struct stat st {};
    auto fail = [&](const std::string& reason) {
        why = reason;
        return Way::Failed;
    };
    // A trailing slash on an existing folder passes here and fails below with EISDIR.
    if (!path.empty() && path.back() == '/' && !(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        return fail("the name ends in '/', as a folder's does, and no folder of that name is there");
    if (mode == OutFile::Mode::Given) {
        // For a given name stat follows links, so a link is judged by what it leads to.
        if (stat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
            struct stat out {};
            // A name for the file behind descriptor 1 (a terminal, /dev/stdout) is written through
            // standard output itself.
            if (fstat(1, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino) {
                handle = 1;  // /dev/stdout and the like: what standard output writes
                return Way::InPlace;
            }
            if (!S_ISREG(st.st_mode)) {
                // O_NOCTTY keeps a terminal opened here from becoming the controlling terminal.
                const int fd = keepOffStandard(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
                if (fd < 0) return fail(std::strerror(errno));
                handle = fd;
                own = true;
                return Way::InPlace;
            }
            // A file the user may not write is not replaced either, as a
            // shell's > would not write it.
            if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return fail(std::strerror(errno));
            kept.replacing = true;
            struct stat lst {};
            if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
                // For a link, the temporary file goes next to the real file and replaces it there,
                // and the link itself stays.
                char* real = realpath(path.c_str(), nullptr);
                if (!real) return fail(std::strerror(errno));
                target = real;
                std::free(real);
            }
        } else if (errno != ENOENT) {
            return fail(std::strerror(errno));
        }
    } else {
        // For a made-up name lstat does not follow links; only a regular file has its permissions
        // kept, and a link or pipe there is replaced by a new file with default permissions.
        if (lstat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return fail(std::strerror(EISDIR));
            kept.replacing = S_ISREG(st.st_mode);
        } else if (errno != ENOENT) {
            return fail(std::strerror(errno));
        }
    }
    if (kept.replacing) {
        // 07777 keeps the set-id and sticky bits together with the permission bits.
        kept.mode = st.st_mode & 07777;
        kept.owner = st.st_uid;
        kept.group = st.st_gid;
    }

    const size_t slash = target.rfind('/');
    // "/tmp/a.png" splits into "/tmp" and "a.png", "/a" into "/" and "a", and "a" into "." and
    // "a".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    final = slash == std::string::npos ? target : target.substr(slash + 1);
    // final is cleared on failure so nothing is left to rename.
    if (final.empty() || final == "." || final == "..") return final.clear(), fail(std::strerror(EISDIR));
#ifdef O_PATH
    // The folder descriptor only anchors openat, renameat and unlinkat, so O_PATH suffices where
    // it exists.
    const int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    const int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    const int fd = keepOffStandard(::open(dir.c_str(), folderFlags));
    if (fd < 0) return final.clear(), fail(std::strerror(errno));
    folder = fd;
    return Way::Temporary;
}

bool claim(int& slot, std::string& why) {
    catchSignals();
    Quiet quiet;
    // The first free slot is taken; a slot that is already claimed is kept.
    for (int i = 0; i < SLOTS && slot < 0; ++i)
        if (!PENDING[i].used) slot = i;
    // With all eight slots in use, the reason given is EMFILE.
    if (slot < 0) why = std::strerror(EMFILE);
    return slot >= 0;
}

void release(int slot) {
    Quiet quiet;
    PENDING[slot].used = 0;
}

int create(intptr_t folder, const std::string&, const std::string& name, int slot, intptr_t& handle, std::string& temp,
           std::string& why) {
    const int dir = static_cast<int>(folder);
    {
        // The entry is filled and marked used under Quiet, before the file is opened, so a signal
        // just after openat still finds the file.
        Quiet quiet;
        Pending& p = PENDING[slot];
        p.folder = dir;
        std::memcpy(p.name, name.c_str(), name.size() + 1);
        p.used = 1;
    }
    const int fd =
        keepOffStandard(openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd >= 0) {
        temp = name;
        handle = fd;
        return 1;
    }
    const int err = errno;
    // Only the entry is cleared; the slot stays claimed for the next name.
    PENDING[slot].used = 0;
    why = std::strerror(err);
    // Only EEXIST asks the caller to try another name.
    return err == EEXIST ? 0 : -1;
}

bool keep(intptr_t handle, const Kept& kept, std::string& why) {
    if (!kept.replacing) return true;
    const int fd = static_cast<int>(handle);
    // Owner and group first: changing them may clear the set-id bits.
    const auto owner = static_cast<uid_t>(kept.owner);
    const auto group = static_cast<gid_t>(kept.group);
    // When the full change is refused, as it is for most users, only the group is tried, and a
    // failure there is ignored.
    if (fchown(fd, owner, group) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), group);
    if (fchmod(fd, static_cast<mode_t>(kept.mode)) != 0) return why = std::strerror(errno), false;
    return true;
}

uint64_t seed() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The process id and the time together make names differ between runs as well as between
    // calls.
    return static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(ts.tv_nsec) ^
           (static_cast<uint64_t>(ts.tv_sec) << 20);
}

std::string notOpen() { return std::strerror(EBADF); }

int64_t write(intptr_t handle, const char* data, size_t n, std::string& why) {
    for (;;) {
        const ssize_t w = ::write(static_cast<int>(handle), data, n);
        if (w < 0 && errno == EINTR) continue;
        // Zero bytes written counts as EIO, so flush() cannot loop forever.
        if (w <= 0) return why = std::strerror(w < 0 ? errno : EIO), -1;
        return w;
    }
}

bool sync(intptr_t handle, std::string& why) {
    if (fsync(static_cast<int>(handle)) == 0) return true;
    return why = std::strerror(errno), false;
}

bool close(intptr_t handle, std::string& why) {
    if (::close(static_cast<int>(handle)) == 0) return true;
    return why = std::strerror(errno), false;
}

bool rename(intptr_t folder, const std::string& temp, const std::string& final, std::string& why) {
    // The rename stays within one folder, so the final name always holds either the old file or
    // the whole new one.
    if (renameat(static_cast<int>(folder), temp.c_str(), static_cast<int>(folder), final.c_str()) == 0) return true;
    return why = std::strerror(errno), false;
}

void remove(intptr_t folder, const std::string& temp) {
    if (folder != INVALID) unlinkat(static_cast<int>(folder), temp.c_str(), 0);
}

void closeFolder(intptr_t folder) { ::close(static_cast<int>(folder)); }

intptr_t holdFolder(intptr_t folder, const std::string&) {
    // A separate descriptor of the folder is locked exclusively, waiting for other runs; letGo()
    // closing it releases the lock, and -1 means no lock was taken.
    const int lock = openat(static_cast<int>(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0) {
        while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {}
    }
    return lock;
}

void letGo(intptr_t held) {
    if (held >= 0) ::close(static_cast<int>(held));
}

}  // namespace outsys

FolderLock::~FolderLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool FolderLock::take(std::string_view folder, std::string& why) {
    const int fd = keepOffStandard(::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd < 0) return why = std::strerror(errno), false;
    int r;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; interrupted
    // attempts are repeated.
    while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        return why =
                   err == EWOULDBLOCK ? "in use by another run (the frames of two runs would mix)" : std::strerror(err),
               false;
    }
    // The lock lasts as long as this descriptor stays open.
    handle_ = fd;
    return true;
}

}  // namespace platform
