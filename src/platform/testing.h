// For tests and benchmarks that drive the units directly, without
// runProgram: a display to draw through and read keys from.
#pragma once

#include "frontend.h"

namespace platform::testing {

// The program's window and keys go through `display` from now on; the
// surface, the drawing state and the key buffer start afresh.
void attach(Display* display);
// No display any more; the key buffer is emptied.
void detach();

}  // namespace platform::testing
