// The X window behind an SDL window, kept apart: the X headers that SDL's
// window-manager header brings in define names (None, KeyPress) that clash
// with the program's own.
#pragma once

struct SDL_Window;

namespace sdlfe {

// The X window of `window`, or 0 when it is not an X window.
unsigned long x11Window(SDL_Window* window);

}  // namespace sdlfe
