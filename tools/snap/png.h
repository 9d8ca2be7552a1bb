// Writes the surface as a 4-bit indexed PNG with the 16-colour palette.
#pragma once

#include <string>

#include "platform/surface.h"

namespace platform {

// `scale` (1..8) repeats every pixel scale x scale times. The file is written
// under a temporary name and renamed to `path`, replacing whatever stands there
// (a link is replaced, never written through); on failure nothing of it is left
// and `why` names the file and the cause ("No space left on device").
bool writePng(const std::string& path, const Pixels& pix, int scale, std::string& why);

}  // namespace platform
