// What file_posix.cpp lends the tools' writing layer (tools/common), which
// opens files with the same care. No system header here.
#pragma once

namespace platform::posix {

// A file the program opens never takes the place of standard input, output
// or error: with one of them closed, the next file opened would get its
// number, and what the program prints would go into that file. Returns the
// descriptor to use (moved above 2 when needed), or -1 with errno.
int keepOffStandard(int fd);

}  // namespace platform::posix
