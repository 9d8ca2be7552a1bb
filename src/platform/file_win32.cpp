// File access on Windows. Names are UTF-8 and become UTF-16 for the system;
// the common failures are told in the same words as on POSIX systems, so that
// the program's messages read the same everywhere.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "file.h"

namespace platform {

namespace {

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string narrow(const wchar_t* w, int length) {
    if (length <= 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, length, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, length, s.data(), n, nullptr, nullptr);
    return s;
}

std::string reason(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "Device or resource busy";
    case ERROR_INVALID_HANDLE: return "Bad file descriptor";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "File exists";
    case ERROR_DIRECTORY: return "Is a directory";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "Cannot allocate memory";
    default: break;
    }
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string s = n ? narrow(text, static_cast<int>(n)) : std::string();
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' ')) s.pop_back();
    if (s.empty()) s = "system error " + std::to_string(error);
    return s;
}

HANDLE h(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

FileId identity(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// What an open handle is: a file on a disk (with its identity), or a pipe,
// a console or another device.
FileInfo describeHandle(HANDLE f) {
    FileInfo info;
    if (f == nullptr || f == INVALID_HANDLE_VALUE) return info;
    const DWORD type = GetFileType(f);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return info;
    info.kind = FileKind::Other;
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION bh{};
        FILE_ID_INFO fi{};
        FILE_STANDARD_INFO si{};
        if (GetFileInformationByHandle(f, &bh)) {
            info.kind = (bh.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
            info.id = identity(bh);
        } else if (GetFileInformationByHandleEx(f, FileIdInfo, &fi, sizeof fi) &&
                   GetFileInformationByHandleEx(f, FileStandardInfo, &si, sizeof si)) {
            // A handle that may only be written (a shell's >>, or the one
            // wine makes of a Linux shell's) may not read the attributes:
            // its identity asked as needs no such right. The index is the
            // low half of the file id; the volume's serial number the low
            // half of its 64 bits, as GetFileInformationByHandle gives it.
            uint64_t index = 0;
            std::memcpy(&index, fi.FileId.Identifier, sizeof index);
            uint64_t volume = fi.VolumeSerialNumber & 0xFFFFFFFFu;
            DWORD serial = 0;
            if (volume == 0 && GetVolumeInformationByHandleW(f, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
                volume = serial;
            info.kind = si.Directory ? FileKind::Folder : FileKind::Regular;
            info.id = {volume ? volume : FileId::ANY_VOLUME, index};
        }
    }
    return info;
}

// ---- temporary files removed on Ctrl+C --------------------------------------

// The temporary files that exist right now. They are opened so that others
// may delete them: on Ctrl+C, Ctrl+Break or the console closing, the handler
// deletes them, and they go as soon as the process ends.
constexpr int SLOTS = 8;
CRITICAL_SECTION PENDINGLOCK;
std::wstring PENDING[SLOTS];

BOOL WINAPI onConsoleEvent(DWORD) {
    EnterCriticalSection(&PENDINGLOCK);
    for (const std::wstring& name : PENDING)
        if (!name.empty()) DeleteFileW(name.c_str());
    LeaveCriticalSection(&PENDINGLOCK);
    return FALSE;  // and then what the event does anyway
}

void catchConsoleEvents() {
    static bool done = false;
    if (done) return;
    done = true;
    InitializeCriticalSection(&PENDINGLOCK);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// A short name that no valid output name can make too long.
std::wstring tempName() {
    static uint64_t counter = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    uint64_t z = static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ULL ^
                 static_cast<uint64_t>(now.QuadPart) ^ (++counter * 0xBF58476D1CE4E5B9ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    static const wchar_t DIGITS[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring name = L".torvelin-";
    for (int i = 0; i < 8; ++i, z /= 36) name += DIGITS[z % 36];
    return name;
}

std::wstring folderOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"/\\:");
    if (cut == std::wstring::npos) return L"";
    return path.substr(0, cut + 1);
}

}  // namespace

// ---- names ------------------------------------------------------------------

bool lookUp(std::string_view name, FileInfo& info, std::string& why) {
    info = FileInfo{};
    const std::wstring path = wide(name);
    if (path.empty()) return true;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) return true;
        // A device (NUL, CON) has no attributes of its own; it opens.
    } else {
        info.link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            info.kind = FileKind::Folder;
        }
    }
    HANDLE f = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (info.kind == FileKind::Folder) return true;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
        why = reason(error);
        return false;
    }
    const FileInfo opened = describeHandle(f);
    CloseHandle(f);
    info.kind = opened.kind;
    info.id = opened.id;
    return true;
}

FileInfo standardOutput() { return describeHandle(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool samePlace(std::string_view a, std::string_view b) {
    FileInfo x, y;
    std::string why;
    if (!lookUp(a, x, why) || !lookUp(b, y, why)) return false;
    if (x.kind != FileKind::Missing || y.kind != FileKind::Missing)
        return x.kind != FileKind::Missing && y.kind != FileKind::Missing && x.id == y.id;
    // Neither is there yet: the full names, ".\\", "..\\" and "/" resolved,
    // compared as the file system compares them, without regard to case.
    auto full = [](std::string_view n) {
        const std::wstring w = wide(n);
        const DWORD size = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
        std::wstring f(size, L'\0');
        const DWORD got = size ? GetFullPathNameW(w.c_str(), size, f.data(), nullptr) : 0;
        f.resize(got < size ? got : 0);
        return f;
    };
    const std::wstring fa = full(a), fb = full(b);
    return !fa.empty() && CompareStringOrdinal(fa.c_str(), static_cast<int>(fa.size()), fb.c_str(),
                                               static_cast<int>(fb.size()), TRUE) == CSTR_EQUAL;
}

InFile::~InFile() { close(); }

bool InFile::open(std::string_view name, std::string& why) {
    close();
    const std::wstring path = wide(name);
    if (path.empty()) {
        why = reason(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // Others may go on writing, renaming or deleting it while it is open.
    // Backup semantics let a folder open, to be refused by name below.
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        why = reason(GetLastError());
        return false;
    }
    const DWORD type = GetFileType(f);
    bool regular = false;
    int64_t size = 0;
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(f, &info)) {
            why = reason(GetLastError());
            CloseHandle(f);
            return false;
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            why = "Is a directory";
            CloseHandle(f);
            return false;
        }
        LARGE_INTEGER li{};
        if (!GetFileSizeEx(f, &li)) {
            why = reason(GetLastError());
            CloseHandle(f);
            return false;
        }
        regular = true;
        size = li.QuadPart;
        id_ = identity(info);
    }
    // A pipe, a console or another device holds nothing for the program:
    // reading it could wait for ever.
    handle_ = reinterpret_cast<intptr_t>(f);
    regular_ = regular;
    size_ = size;
    return true;
}

int64_t InFile::readAt(void* buf, size_t n, int64_t offset, std::string& why) {
    if (handle_ == INVALID) {
        why = reason(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD got = 0;
    if (ReadFile(h(handle_), buf, static_cast<DWORD>(n), &got, &at)) return got;
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return 0;
    why = reason(error);
    return -1;
}

void InFile::close() {
    if (handle_ != INVALID) CloseHandle(h(handle_));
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
        handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
        if (handle_ == 0 || handle_ == reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE)) {
            handle_ = INVALID;
            return why = reason(ERROR_INVALID_HANDLE), false;
        }
        return true;
    }
    const std::wstring path = wide(name);
    if (path.empty()) return why = reason(ERROR_FILE_NOT_FOUND), false;
    FileInfo there;
    if (!lookUp(name, there, why)) return false;
    if (there.kind == FileKind::Folder) return why = "Is a directory", false;
    if (path.back() == L'/' || path.back() == L'\\')
        return why = "the name ends in '" + std::string(1, static_cast<char>(path.back())) +
                     "', as a folder's does, and no folder of that name is there",
               false;
    if (mode == Mode::Given && there.kind != FileKind::Missing) {
        const FileInfo out = standardOutput();
        if (out.kind == FileKind::Regular && there.kind == FileKind::Regular && out.id == there.id) {
            handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
            return true;  // the file standard output already writes
        }
        if (there.kind == FileKind::Other) {
            // A device or a pipe (NUL, a named pipe): written in place.
            HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (f == INVALID_HANDLE_VALUE) return why = reason(GetLastError()), false;
            handle_ = reinterpret_cast<intptr_t>(f);
            own_ = true;
            return true;
        }
        // A file the user may not write is not replaced either.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return why = reason(ERROR_ACCESS_DENIED), false;
    }
    catchConsoleEvents();
    EnterCriticalSection(&PENDINGLOCK);
    for (int i = 0; i < SLOTS && slot_ < 0; ++i)
        if (PENDING[i].empty()) slot_ = i;
    LeaveCriticalSection(&PENDINGLOCK);
    if (slot_ < 0) return why = "Too many open files", false;
    const std::wstring folder = folderOf(path);
    HANDLE f = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (int attempt = 0; attempt < 100 && f == INVALID_HANDLE_VALUE; ++attempt) {
        temp = folder + tempName();
        f = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        finish();
        return why = reason(error), false;
    }
    EnterCriticalSection(&PENDINGLOCK);
    PENDING[slot_] = temp;
    LeaveCriticalSection(&PENDINGLOCK);
    handle_ = reinterpret_cast<intptr_t>(f);
    own_ = true;
    temp_ = narrow(temp.data(), static_cast<int>(temp.size()));
    final_ = std::string(name);
    return true;
}

bool OutFile::flush() {
    if (!error_.empty()) return false;
    if (handle_ == INVALID) {
        error_ = reason(ERROR_INVALID_HANDLE);
        return false;
    }
    size_t done = 0;
    while (done < buffer_.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(buffer_.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(h(handle_), buffer_.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
            const DWORD error = GetLastError();
            error_ = reason(error == NO_ERROR ? ERROR_WRITE_FAULT : error);
            buffer_.clear();
            return false;
        }
        done += wrote;
    }
    buffer_.clear();
    return true;
}

bool OutFile::ready(std::string& why) {
    auto failed = [&](const std::string& text) {
        why = text;
        if (error_.empty()) error_ = text;
        abort();
        return false;
    };
    if (!flush()) return failed(error_);
    if (handle_ != INVALID && (own_ || !temp_.empty())) {
        HANDLE f = h(handle_);
        if (!temp_.empty() && !FlushFileBuffers(f)) return failed(reason(GetLastError()));
        handle_ = INVALID;
        if (!CloseHandle(f)) return failed(reason(GetLastError()));
    }
    return true;
}

bool OutFile::place(std::string& why) {
    if (!temp_.empty()) {
        const std::wstring from = wide(temp_), to = wide(final_);
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            why = reason(GetLastError());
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
    auto failed = [&](std::string_view name, const std::string& text) {
        why = std::string(name) + ": " + text;
        a.abort();
        b.abort();
        return false;
    };
    std::string text;
    if (!a.ready(text)) return failed(nameA, text);
    if (!b.ready(text)) return failed(nameB, text);
    // Other runs writing the same pair wait for these two renames: a mutex
    // named by the first one's folder (its volume and index).
    HANDLE mutex = nullptr;
    if (!a.temp_.empty()) {
        FileInfo folder;
        std::string ignored;
        const std::wstring w = wide(a.temp_);
        const std::string dir = narrow(w.data(), static_cast<int>(folderOf(w).size()));
        if (lookUp(dir.empty() ? "." : dir, folder, ignored) && folder.kind == FileKind::Folder) {
            const std::wstring id = L"Local\\torvelin-out-" + std::to_wstring(folder.id.volume) + L"-" +
                                    std::to_wstring(folder.id.index);
            mutex = CreateMutexW(nullptr, FALSE, id.c_str());
            if (mutex) WaitForSingleObject(mutex, INFINITE);
        }
    }
    const bool ok = a.place(text) || (failed(nameA, text), false);
    const bool both = ok && (b.place(text) || (failed(nameB, text), false));
    if (mutex) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
    return both;
}

void OutFile::abort() {
    if (own_ && handle_ != INVALID) CloseHandle(h(handle_));
    handle_ = INVALID;
    if (!temp_.empty()) DeleteFileW(wide(temp_).c_str());
    temp_.clear();
    finish();
}

void OutFile::finish() {
    if (slot_ >= 0) {
        EnterCriticalSection(&PENDINGLOCK);
        PENDING[slot_].clear();
        LeaveCriticalSection(&PENDINGLOCK);
        slot_ = -1;
    }
    if (own_ && handle_ != INVALID) CloseHandle(h(handle_));
    handle_ = INVALID;
    folder_ = INVALID;
    own_ = false;
    temp_.clear();
    final_.clear();
    buffer_.clear();
}

bool exists(std::string_view name) {
    const std::wstring path = wide(name);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names on Windows do not depend on letter case.
std::string otherLetterCase(std::string_view) { return ""; }

FolderLock::~FolderLock() {
    if (handle_ != -1) {
        ReleaseMutex(h(handle_));
        CloseHandle(h(handle_));
    }
}

bool FolderLock::take(std::string_view folder, std::string& why) {
    // A mutex named by the folder's identity: Windows releases it when the
    // process ends, however it ends.
    FileInfo info;
    if (!lookUp(folder, info, why)) return false;
    if (info.kind != FileKind::Folder) return why = reason(ERROR_DIRECTORY), false;
    const std::wstring id = L"Local\\torvelin-folder-" + std::to_wstring(info.id.volume) + L"-" +
                            std::to_wstring(info.id.index);
    HANDLE m = CreateMutexW(nullptr, FALSE, id.c_str());
    if (!m) return why = reason(GetLastError()), false;
    const DWORD got = WaitForSingleObject(m, 0);
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
        CloseHandle(m);
        return why = "in use by another run (the frames of two runs would mix)", false;
    }
    handle_ = reinterpret_cast<intptr_t>(m);
    return true;
}

std::string currentFolder() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return ".";
    std::wstring w(n, L'\0');
    const DWORD got = GetCurrentDirectoryW(n, w.data());
    if (got == 0 || got >= n) return ".";
    return narrow(w.data(), static_cast<int>(got));
}

}  // namespace platform
