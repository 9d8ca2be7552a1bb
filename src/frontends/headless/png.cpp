/*
 * Writes the encoded PNG to a file; a failure to open, write or close becomes a message naming the
 * path and the system's error text.
 */
#include "png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "png_encode.h"

namespace platform {

bool writePng(const std::string& path, const Pixels& pix, int scale, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string bytes = encodePng(pix, scale);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        why = path + ": " + std::strerror(errno);
        std::fclose(f);
        return false;
    }
    // A failing close can lose buffered bytes, so it also counts as a failure.
    const bool ok = std::fclose(f) == 0;
    if (!ok) why = path + ": " + std::strerror(errno);
    return ok;
}

}  // namespace platform
