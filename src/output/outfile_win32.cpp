// Writing on Windows: the system calls under OutFile, FolderLock and
// samePlace. Failures are told in the same words as on POSIX systems.
#include <windows.h>

#include <algorithm>
#include <string>

#include "outfile_system.h"
#include "platform/file_win32.h"

namespace platform {

using win32::narrow;
using win32::reason;
using win32::wide;

namespace {

// Turns the integer handle the shared code carries back into the system's HANDLE for the calls
// below.
HANDLE h(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ---- temporary files removed on Ctrl+C --------------------------------------

// The temporary files that exist right now. They are opened so that others
// may delete them: on Ctrl+C, Ctrl+Break or the console closing, the handler
// deletes them, and they go as soon as the process ends.
constexpr int SLOTS = 8;
// Guards PENDING against the console handler, which the system runs on a thread of its own. It is
// only initialised by catchConsoleEvents, reached through claim, so claim must come before create
// or release touch it.
CRITICAL_SECTION PENDINGLOCK;
// Full wide names of the temporary files now open, one per place; an empty name marks a free
// place.
std::wstring PENDING[SLOTS];

// Deleting works while the files are still open because create opens them with FILE_SHARE_DELETE.
BOOL WINAPI onConsoleEvent(DWORD) {
    EnterCriticalSection(&PENDINGLOCK);
    for (const std::wstring& name : PENDING)
        if (!name.empty()) DeleteFileW(name.c_str());
    LeaveCriticalSection(&PENDINGLOCK);
    // FALSE passes the event on, so the usual ending of the process still follows the deletions.
    return FALSE;  // and then what the event does anyway
}

// The static flag makes the lock and handler be set up once per process; later calls return at
// once.
void catchConsoleEvents() {
    static bool done = false;
    if (done) return;
    done = true;
    InitializeCriticalSection(&PENDINGLOCK);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// Keeps everything up to and including the last '/', '\\' or ':', so a name can be appended
// directly: "out\\a.png" gives "out\\", "C:a.png" gives "C:", and "a.png" gives "", the current
// folder.
std::wstring folderOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"/\\:");
    if (cut == std::wstring::npos) return L"";
    return path.substr(0, cut + 1);
}

}  // namespace

// A failed lookUp of either name gives false, as does one name being there and the other missing.
bool samePlace(std::string_view a, std::string_view b) {
    FileInfo x, y;
    std::string why;
    if (!lookUp(a, x, why) || !lookUp(b, y, why)) return false;
    // When at least one is there, only identity decides, and FileId's == lets an unknown volume
    // match any.
    if (x.kind != FileKind::Missing || y.kind != FileKind::Missing)
        return x.kind != FileKind::Missing && y.kind != FileKind::Missing && x.id == y.id;
    // Neither is there yet: the full names, ".\\", "..\\" and "/" resolved,
    // compared as the file system compares them, without regard to case.
    auto full = [](std::string_view n) {
        const std::wstring w = wide(n);
        // With no buffer the call returns the size needed, terminating zero included; filled, it
        // returns the length without it, so success means got < size, and anything else leaves f
        // empty.
        const DWORD size = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
        std::wstring f(size, L'\0');
        const DWORD got = size ? GetFullPathNameW(w.c_str(), size, f.data(), nullptr) : 0;
        f.resize(got < size ? got : 0);
        return f;
    };
    // An empty full name for a never counts as equal, even when b's is empty too.
    const std::wstring fa = full(a), fb = full(b);
    return !fa.empty() && CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                               static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
}

namespace outsys {

// A null handle (no standard output) and INVALID_HANDLE_VALUE are both told as an invalid handle,
// leaving handle at INVALID.
bool standardOutput(intptr_t& handle, std::string& why) {
    handle = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
    if (handle == 0 || handle == reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)) {
        handle = INVALID;
        return why = reason(ERROR_INVALID_HANDLE), false;
    }
    return true;
}

// The folder handle and Kept are not used here: the temporary file is placed by folderName, and
// keep does nothing.
Way where(std::string_view name, OutFile::Mode mode, intptr_t& handle, bool& own, intptr_t&, std::string& folderName,
          std::string& final, Kept&, std::string& why) {
    auto fail = [&](const std::string& text) {
        why = text;
        return Way::Failed;
    };
    const std::wstring path = wide(name);
    if (path.empty()) return fail(reason(ERROR_FILE_NOT_FOUND));
    FileInfo there;
    // lookUp has already filled why when it fails.
    if (!lookUp(name, there, why)) return Way::Failed;
    if (there.kind == FileKind::Folder) return fail("Is a directory");
    // Reached only when no folder is there, so a trailing separator names something missing or not
    // a folder.
    if (path.back() == L'/' || path.back() == L'\\')
        return fail("the name ends in '" + std::string(1, static_cast<char>(path.back())) +
                    "', as a folder's does, and no folder of that name is there");
    // Only Mode::Given looks at what is already there; other modes go straight to a temporary
    // file.
    if (mode == OutFile::Mode::Given && there.kind != FileKind::Missing) {
        const FileInfo out = platform::standardOutput();
        // When standard output already writes this very regular file, its handle is reused; own is
        // not set here.
        if (out.kind == FileKind::Regular && there.kind == FileKind::Regular && out.id == there.id) {
            handle = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
            return Way::InPlace;  // the file standard output already writes
        }
        // Devices and pipes are opened as they are and written directly, with the handle owned and
        // closed when done.
        if (there.kind == FileKind::Other) {
            // A device or a pipe (NUL, a named pipe): written in place.
            HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (f == INVALID_HANDLE_VALUE) return fail(reason(GetLastError()));
            handle = reinterpret_cast<intptr_t>(f);
            own = true;
            return Way::InPlace;
        }
        // A file the user may not write is not replaced either.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        // Refused before any temporary file is made, with the reason for access denied.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return fail(reason(ERROR_ACCESS_DENIED));
    }
    // folderName ends in its separator so create can append a temporary name; final keeps the name
    // as given for rename.
    const std::wstring folder = folderOf(path);
    folderName = narrow(folder.data(), static_cast<int>(folder.size()));
    final = std::string(name);
    return Way::Temporary;
}

// A slot already 0 or more on entry is kept and returns true. Otherwise the first empty place is
// taken; with all eight in use the reason reads "Too many open files".
bool claim(int& slot, std::string& why) {
    catchConsoleEvents();
    EnterCriticalSection(&PENDINGLOCK);
    for (int i = 0; i < SLOTS && slot < 0; ++i)
        if (PENDING[i].empty()) slot = i;
    LeaveCriticalSection(&PENDINGLOCK);
    if (slot < 0) why = "Too many open files";
    return slot >= 0;
}

// Only forgets the name so the handler no longer deletes it; the file itself stays.
void release(int slot) {
    EnterCriticalSection(&PENDINGLOCK);
    PENDING[slot].clear();
    LeaveCriticalSection(&PENDINGLOCK);
}

// CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, giving 0 so the caller can try
// another name; any other failure gives -1.
int create(intptr_t, const std::string& folderName, const std::string& name, int slot, intptr_t& handle,
           std::string& temp, std::string& why) {
    const std::wstring path = wide(folderName + name);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        why = reason(error);
        return error == ERROR_FILE_EXISTS ? 0 : -1;
    }
    // The name is listed only once the file exists, so the handler never deletes a file that
    // another process holds under that name.
    EnterCriticalSection(&PENDINGLOCK);
    PENDING[slot] = path;
    LeaveCriticalSection(&PENDINGLOCK);
    handle = reinterpret_cast<intptr_t>(f);
    // temp is the full UTF-8 name, folder included, as rename and remove take it.
    temp = narrow(path.data(), static_cast<int>(path.size()));
    return 1;
}

bool keep(intptr_t, const Kept&, std::string&) { return true; }

uint64_t seed() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // The process id times a fixed odd constant spreads runs apart; xoring in the performance
    // counter makes calls within one run differ.
    return static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(now.QuadPart);
}

std::string notOpen() { return reason(ERROR_INVALID_HANDLE); }

int64_t write(intptr_t handle, const char* data, size_t n, std::string& why) {
    // At most 1 MiB (1 << 20 bytes) a call, which also keeps the count within a DWORD: n =
    // 3,000,000 writes 1,048,576 first, and the caller loops on the count returned.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 20));
    DWORD wrote = 0;
    // A write reporting success with zero bytes counts as failed, told as a write fault when no
    // error is set, so a caller's loop cannot spin.
    if (!WriteFile(h(handle), data, chunk, &wrote, nullptr) || wrote == 0) {
        const DWORD error = GetLastError();
        return why = reason(error == NO_ERROR ? ERROR_WRITE_FAULT : error), -1;
    }
    return wrote;
}

bool sync(intptr_t handle, std::string& why) {
    if (FlushFileBuffers(h(handle))) return true;
    return why = reason(GetLastError()), false;
}

bool close(intptr_t handle, std::string& why) {
    if (CloseHandle(h(handle))) return true;
    return why = reason(GetLastError()), false;
}

bool rename(intptr_t, const std::string& temp, const std::string& final, std::string& why) {
    const std::wstring from = wide(temp), to = wide(final);
    // MOVEFILE_REPLACE_EXISTING overwrites the final name in one step; MOVEFILE_WRITE_THROUGH
    // returns only once the move is on disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    return why = reason(GetLastError()), false;
}

// The result is ignored, and the place in PENDING is left for release to clear.
void remove(intptr_t, const std::string& temp) { DeleteFileW(wide(temp).c_str()); }

void closeFolder(intptr_t) {}

// A named mutex in the session's Local namespace, one per folder identity, so runs writing
// different names into the same folder share it. The wait has no limit, and a mutex abandoned by a
// run that ended also gives ownership.
intptr_t holdFolder(intptr_t, const std::string& temp) {
    // A mutex named by the folder (its volume and index).
    FileInfo folder;
    std::string ignored;
    const std::wstring w = wide(temp);
    // Converts only the folder part of temp; "" when it has no separator, looked up as ".".
    const std::string dir = narrow(w.data(), static_cast<int>(folderOf(w).size()));
    if (!lookUp(dir.empty() ? "." : dir, folder, ignored) || folder.kind != FileKind::Folder) return INVALID;
    const std::wstring id =
        L"Local\\torvelin-out-" + std::to_wstring(folder.id.volume) + L"-" + std::to_wstring(folder.id.index);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, id.c_str());
    if (!mutex) return INVALID;
    WaitForSingleObject(mutex, INFINITE);
    return reinterpret_cast<intptr_t>(mutex);
}

// An INVALID from a failed holdFolder is passed over, so callers need no separate case.
void letGo(intptr_t held) {
    if (held == INVALID) return;
    ReleaseMutex(h(held));
    CloseHandle(h(held));
}

}  // namespace outsys

// -1 means take never succeeded, so there is nothing to release.
FolderLock::~FolderLock() {
    if (handle_ != -1) {
        ReleaseMutex(h(handle_));
        CloseHandle(h(handle_));
    }
}

// Unlike holdFolder it does not wait, and its mutex name has a different prefix, so the two never
// block each other.
bool FolderLock::take(std::string_view folder, std::string& why) {
    // A mutex named by the folder's identity: Windows releases it when the
    // process ends, however it ends.
    FileInfo info;
    if (!lookUp(folder, info, why)) return false;
    if (info.kind != FileKind::Folder) return why = reason(ERROR_DIRECTORY), false;
    const std::wstring id =
        L"Local\\torvelin-folder-" + std::to_wstring(info.id.volume) + L"-" + std::to_wstring(info.id.index);
    HANDLE m = CreateMutexW(nullptr, FALSE, id.c_str());
    if (!m) return why = reason(GetLastError()), false;
    const DWORD got = WaitForSingleObject(m, 0);
    // A timeout means another process owns the mutex; WAIT_ABANDONED, left by a run that ended,
    // counts as taken.
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
        CloseHandle(m);
        return why = "in use by another run (the frames of two runs would mix)", false;
    }
    handle_ = reinterpret_cast<intptr_t>(m);
    return true;
}

}  // namespace platform
