// Windows' own conversions between UTF-8 and UTF-16 (utf16.h).
#include "utf16.h"

#include <windows.h>

namespace platform::win32 {

// The first call, with no buffer, returns the length in UTF-16 units and the second fills the
// string; a failure, a length of 0 or less, gives an empty string.
std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// The same two calls; length counts wchar_t units, and 0 or less gives an empty string.
std::string narrow(const wchar_t* w, int length) {
    if (length <= 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, length, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, length, s.data(), n, nullptr, nullptr);
    return s;
}

std::string narrow(std::wstring_view utf16) { return narrow(utf16.data(), static_cast<int>(utf16.size())); }

}  // namespace platform::win32
