// The system calls under OutFile and FolderLock: outfile_posix.cpp or
// outfile_win32.cpp, as CMake chooses. outfile.cpp holds the steps they share.
// Every failure comes back as the system's reason in `why`, in the words
// the program uses on every system ("No space left on device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outfile.h"

namespace platform::outsys {

constexpr intptr_t INVALID = -1;

// What a file about to be replaced had, for the file that takes its place.
struct Kept {
    bool replacing = false;
    unsigned long mode = 0, owner = 0, group = 0;
};

// Standard output as a handle; false with `why` when there is none.
bool standardOutput(intptr_t& handle, std::string& why);

// Where the bytes for `name` go.
enum class Way {
    Failed,
    InPlace,    // `handle` (closed when done when `own`) writes them
    Temporary,  // a temporary file in the folder (`folderName`, or the
                // system's `folder` handle), renamed to `final` by commit()
};
Way where(std::string_view name, OutFile::Mode mode, intptr_t& handle, bool& own, intptr_t& folder,
          std::string& folderName, std::string& final, Kept& kept, std::string& why);

// A place in the list of temporary files removed on a signal (its handlers
// set up the first time); false with `why` when every place is taken.
bool claim(int& slot, std::string& why);
void release(int slot);

// Makes temporary file `name` in the folder, listed in `slot` while it
// exists: 1 when made (`handle` and `temp` set), 0 when the name is taken,
// -1 when it cannot be made; `why` says why unless it was made.
int create(intptr_t folder, const std::string& folderName, const std::string& name, int slot, intptr_t& handle,
           std::string& temp, std::string& why);
// Gives the new file what the replaced one had.
bool keep(intptr_t handle, const Kept& kept, std::string& why);

// A different number at every call of every run, for temporary names.
uint64_t seed();

// The reason for writing to no file ("Bad file descriptor").
std::string notOpen();
// Writes some of `n` bytes: the count written, or -1.
int64_t write(intptr_t handle, const char* data, size_t n, std::string& why);
bool sync(intptr_t handle, std::string& why);
bool close(intptr_t handle, std::string& why);
bool rename(intptr_t folder, const std::string& temp, const std::string& final, std::string& why);
void remove(intptr_t folder, const std::string& temp);
void closeFolder(intptr_t folder);

// Holds the folder of a temporary file against other runs' pairs, until
// letGo; INVALID when it cannot be held (the pair is then placed anyway).
intptr_t holdFolder(intptr_t folder, const std::string& temp);
void letGo(intptr_t held);

}  // namespace platform::outsys
