// What file_win32.cpp lends the tools' writing layer (tools/common): names
// between UTF-8 and UTF-16, and the system's errors in the words the program
// uses on every system. No system header here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::win32 {

std::wstring wide(std::string_view utf8);
std::string narrow(const wchar_t* w, int length);
// "No such file or directory", "Permission denied", ... for an error code
// (a DWORD) as GetLastError gives it.
std::string reason(unsigned long error);

}  // namespace platform::win32
