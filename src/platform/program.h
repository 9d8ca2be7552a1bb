// The program's side of what frontend.h offers front ends: where it stands,
// and which observation file it opens with which advice when it is missing.
#pragma once

#include <string>

#include "frontend.h"

namespace platform::program {

// Records where the program stands, just before it waits for a key (the
// count of waits is kept here).
void stand(const Standing& now);
// The name messages give the observation file ("" when that is its name,
// observationFile()), and the advice for a missing one.
const std::string& observationFileShown();
const std::string& missingFileAdvice();

}  // namespace platform::program
