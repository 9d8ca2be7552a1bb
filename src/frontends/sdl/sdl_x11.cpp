/*
 * Asks SDL's window-manager information for the X window behind an SDL window; 0 when SDL lacks
 * X11 or reports another subsystem.
 */
#include "sdl_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace sdlfe {

unsigned long x11Window(SDL_Window* window) {
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11)
        return static_cast<unsigned long>(wm.info.x11.window);
#else
    (void)window;
#endif
    return 0;
}

}  // namespace sdlfe
