// The program's side of what frontend.h offers front ends: where it stands,
// and which observation file it opens with which advice when it is missing.
#pragma once

#include <string>

#include "frontend.h"

namespace platform::program {

// Records where the program stands, just before it waits for a key (the
// count of waits is kept here).
void stand(const Standing& now);
// The observation file a front end named ("" for none: the program's own),
// the name messages give it ("" when that is its name), and the advice for a
// missing one (null when none was given: the program's own).
const std::string& observationFileNamed();
const std::string& observationFileShown();
const std::string* missingFileAdvice();

}  // namespace platform::program
