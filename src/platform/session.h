// Inside the platform layer only: the display the program runs on, and the
// resets runProgram makes before a run.
#pragma once

#include "frontend.h"

namespace platform::session {

Display* display();
void setDisplay(Display* display);
// The display opened by InitGraph, and closed: at most once for each opening,
// whether CloseGraph or the end of the run comes first.
void displayOpened();
void closeDisplay();
void resetSurface();  // the drawing layer's surface and state, as InitGraph leaves them
void clearKeys();

}  // namespace platform::session
