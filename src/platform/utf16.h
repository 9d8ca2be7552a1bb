// Text between UTF-8, the program's, and UTF-16, Windows' own: the one
// converter of every Windows part (the file layer, the output files, the
// window's titles, dialogs and clipboard). No system header here.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// An ill-formed sequence becomes U+FFFD, as the system converts it.
std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
std::string narrow(const wchar_t* w, int length);

}  // namespace platform::win32
