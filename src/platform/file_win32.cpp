// File access on Windows. Names are UTF-8 and become UTF-16 for the system;
// the common failures are told in the same words as on POSIX systems, so that
// the program's messages read the same everywhere.
#include <windows.h>

#include <cstring>
#include <string>

#include "file.h"
#include "file_win32.h"

namespace platform {

std::string win32::reason(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "Device or resource busy";
    case ERROR_INVALID_HANDLE: return "Bad file descriptor";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "File exists";
    case ERROR_DIRECTORY: return "Is a directory";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Cannot allocate memory";
    default: break;
    }
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string s = n ? narrow(text, static_cast<int>(n)) : std::string();
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == '.' || s.back() == ' ')) s.pop_back();
    if (s.empty()) s = "system error " + std::to_string(error);
    return s;
}

namespace {

using win32::narrow;
using win32::reason;
using win32::wide;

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
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

bool exists(std::string_view name) {
    const std::wstring path = wide(name);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names on Windows do not depend on letter case.
std::string otherLetterCase(std::string_view) { return ""; }

std::string currentFolder() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return ".";
    std::wstring w(n, L'\0');
    const DWORD got = GetCurrentDirectoryW(n, w.data());
    if (got == 0 || got >= n) return ".";
    return narrow(w.data(), static_cast<int>(got));
}

}  // namespace platform
