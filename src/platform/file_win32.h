// What file_win32.cpp lends the tools' writing layer (tools/common): names
// between UTF-8 and UTF-16 (utf16.h), and the system's errors in the words
// the program uses on every system. No system header here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utf16.h"

namespace platform::win32 {

// "No such file or directory", "Permission denied", ... for an error code
// (a DWORD) as GetLastError gives it.
std::string reason(unsigned long error);

}  // namespace platform::win32
