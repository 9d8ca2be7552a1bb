#include "png.h"

#include <string>

#include "output/outfile.h"
#include "output/png_encode.h"

namespace platform {

bool writePng(const std::string& path, const Pixels& pix, int scale, std::string& why) {
    if (scale < 1 || scale > 8) {
        why = path + ": scale " + std::to_string(scale) + " outside 1..8";
        return false;
    }
    // Under a temporary name, renamed over `path` once whole: never a partial
    // frame, never written through a link.
    OutFile out;
    std::string reason;
    if (!out.open(path, OutFile::Mode::Fresh, reason)) {
        why = path + ": " + reason;
        return false;
    }
    const std::string bytes = encodePng(pix, scale);
    if (!out.write(bytes.data(), bytes.size())) {
        why = path + ": " + out.error();
        out.abort();
        return false;
    }
    if (!out.commit(reason)) {
        why = path + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace platform
