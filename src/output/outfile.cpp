// Writing a file whole or not at all: the steps every system shares. The
// system calls are in outfile_posix.cpp and outfile_win32.cpp.
#include "outfile.h"

#include "outfile_system.h"

namespace platform {

namespace {

// A short name that no valid output name can make too long.
std::string tempName() {
    // The counter makes every call in one process give a new name even when seed() repeats, and
    // the shift-and-multiply steps spread each bit of the seed over all 64 bits before digits are
    // taken.
    static uint64_t counter = 0;
    uint64_t z = outsys::seed() ^ (++counter * 0xBF58476D1CE4E5B9ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    static const char DIGITS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".torvelin-";
    // Eight base-36 digits, lowest first, after the 10-character prefix make an 18-character name.
    for (int i = 0; i < 8; ++i, z /= 36) name += DIGITS[z % 36];
    return name;
}

}  // namespace

// After a commit, place() has already called finish(), so this abort only resets fields that are
// already empty.
OutFile::~OutFile() { abort(); }

bool OutFile::open(std::string_view name, Mode mode, std::string& why) {
    // A reused OutFile first drops any earlier temporary file, handle, folder and slot.
    abort();
    error_.clear();
    buffer_.clear();
    // Standard output gets handle 1 with own_ left false and no temporary name, so commit() only
    // flushes it and never closes it.
    if (mode == Mode::Given && (name.empty() || name == "-")) return outsys::standardOutput(handle_, why);
    outsys::Kept kept;
    std::string folder;
    // where() fills handle_ and own_ for the in-place cases, or folder_ and final_ for a temporary
    // file; `kept` gets the permissions and owner to copy onto it.
    switch (outsys::where(name, mode, handle_, own_, folder_, folder, final_, kept, why)) {
    case outsys::Way::Failed: return false;
    case outsys::Way::InPlace: return true;
    case outsys::Way::Temporary: break;
    }
    // The slot is claimed before any file exists, so the signal handler can already find the file
    // the moment it is made.
    if (!outsys::claim(slot_, why)) {
        finish();
        return false;
    }
    // create() returns 1 when the file was made, 0 when the name was taken (another name is then
    // tried, up to 100), and -1 on any other error.
    int made = 0;
    for (int attempt = 0; attempt < 100 && made == 0; ++attempt)
        made = outsys::create(folder_, folder, tempName(), slot_, handle_, temp_, why);
    if (made != 1) {
        finish();
        return false;
    }
    // own_ is set only now, so every later abort() closes the handle.
    own_ = true;
    // When the old permissions cannot be copied, abort() removes the file just made.
    if (!outsys::keep(handle_, kept, why)) {
        abort();
        return false;
    }
    return true;
}

bool OutFile::flush() {
    // The first failure sticks: once error_ is set, no further write reaches the system.
    if (!error_.empty()) return false;
    if (handle_ == INVALID) {
        error_ = outsys::notOpen();
        return false;
    }
    size_t done = 0;
    while (done < buffer_.size()) {
        std::string why;
        // write() may take fewer bytes than asked; the loop carries on from `done` until the
        // buffer is empty.
        const int64_t w = outsys::write(handle_, buffer_.data() + done, buffer_.size() - done, why);
        if (w < 0) {
            error_ = why;
            buffer_.clear();
            return false;
        }
        done += static_cast<size_t>(w);
    }
    buffer_.clear();
    return true;
}

bool OutFile::ready(std::string& why) {
    // The reason goes to the caller, error_ keeps the first failure recorded, and abort() removes
    // any temporary file.
    auto failed = [&](const std::string& reason) {
        why = reason;
        if (error_.empty()) error_ = reason;
        abort();
        return false;
    };
    if (!flush()) return failed(error_);
    // Only an owned handle or a temporary file is closed here; handle_ is cleared before close()
    // so a failing close is not tried again by abort().
    if (handle_ != INVALID && (own_ || !temp_.empty())) {
        const intptr_t h = handle_;
        std::string reason;
        if (!temp_.empty() && !outsys::sync(h, reason)) return failed(reason);
        handle_ = INVALID;
        if (!outsys::close(h, reason)) return failed(reason);
    }
    return true;
}

bool OutFile::place(std::string& why) {
    if (!temp_.empty()) {
        // temp_ is cleared only after a successful rename, so a later abort() never unlinks the
        // name just put in place.
        if (!outsys::rename(folder_, temp_, final_, why)) {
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

bool OutFile::commitTogether(OutFile& a, std::string_view nameA, OutFile& b, std::string_view nameB, std::string& why) {
    auto failed = [&](std::string_view name, const std::string& reason) {
        why = std::string(name) + ": " + reason;
        a.abort();
        b.abort();
        return false;
    };
    std::string reason;
    if (!a.ready(reason)) return failed(nameA, reason);
    // Both files are flushed, made durable and closed before either is renamed.
    if (!b.ready(reason)) return failed(nameB, reason);
    // Other runs writing the same pair wait for these two renames: the pair
    // in place is always one run's.
    const intptr_t held = a.temp_.empty() ? outsys::INVALID : outsys::holdFolder(a.folder_, a.temp_);
    // failed() aborts both files and the comma yields false, so b is placed only after a was
    // placed.
    const bool ok = a.place(reason) || (failed(nameA, reason), false);
    const bool both = ok && (b.place(reason) || (failed(nameB, reason), false));
    outsys::letGo(held);
    return both;
}

void OutFile::abort() {
    std::string ignored;
    if (own_ && handle_ != INVALID) outsys::close(handle_, ignored);
    handle_ = INVALID;
    // The temporary file is unlinked before finish() clears folder_, because the removal needs the
    // folder.
    if (!temp_.empty()) outsys::remove(folder_, temp_);
    temp_.clear();
    finish();
}

void OutFile::finish() {
    // Releasing the slot stops the signal handler from unlinking that name.
    if (slot_ >= 0) {
        outsys::release(slot_);
        slot_ = -1;
    }
    std::string ignored;
    // finish() never removes the temporary file; only abort() does that.
    if (own_ && handle_ != INVALID) outsys::close(handle_, ignored);
    if (folder_ != INVALID) outsys::closeFolder(folder_);
    handle_ = INVALID;
    folder_ = INVALID;
    own_ = false;
    temp_.clear();
    final_.clear();
    buffer_.clear();
}

}  // namespace platform
