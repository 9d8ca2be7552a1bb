// Showing the surface in an SDL window, whatever size the window has been
// given: at the largest whole-number scale that fits, centred, black around
// (a tiling window manager may force any size on it). Two ways, which the
// viewer and its measuring program share:
//   WindowSurface  the surface converted straight into the window's own pixels
//                  and handed to the display server (no GPU, no stretching);
//   Texture        converted into a streaming texture of 640 x 480 that the
//                  renderer stretches by the whole scale.
#pragma once

#include <SDL.h>

#include "platform/frontend.h"

namespace sdlfe {

class Presenter {
public:
    enum class Way { WindowSurface, Texture };

    // Prepares to show the surface in `window`; false, with SDL's reason, when
    // it cannot.
    bool open(SDL_Window* window, Way way) {
        window_ = window;
        way_ = way;
        if (way_ == Way::Texture) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) return false;
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         platform::WIDTH, platform::HEIGHT);
            return texture_ != nullptr;
        }
        // The display server's own shared-memory images, not a GL texture
        // that SDL would otherwise put behind the window surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_GetWindowSurface(window_) != nullptr;
    }

    void close() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
    }

    // Shows the surface as it stands.
    void present(const platform::Pixels& pix) {
        if (way_ == Way::Texture) {
            presentTexture(pix);
        } else {
            presentWindowSurface(pix);
        }
    }

    Way way() const { return way_; }

private:
    void presentWindowSurface(const platform::Pixels& pix) {
        // The window surface is made anew after the window changes size.
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        if (!s) return;
        const platform::Placement p = platform::letterbox(s->w, s->h);
        const bool bgra = s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 &&
                          s->format->Gmask == 0x0000FF00 && s->format->Bmask == 0x000000FF;
        if (!bgra || p.x < 0 || p.y < 0) {
            // An unusual pixel format, or a window smaller than the surface:
            // through a 640 x 480 surface of our own, blitted by SDL.
            presentByBlit(s, pix, p);
            return;
        }
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        auto* base = static_cast<uint8_t*>(s->pixels);
        // Black around the picture, then the picture.
        if (p.y > 0) SDL_memset(base, 0, static_cast<size_t>(p.y) * s->pitch);
        const int below = s->h - p.y - p.h;
        if (below > 0)
            SDL_memset(base + static_cast<size_t>(p.y + p.h) * s->pitch, 0, static_cast<size_t>(below) * s->pitch);
        if (p.x > 0 || p.x + p.w < s->w)
            for (int y = p.y; y < p.y + p.h; ++y) {
                uint8_t* row = base + static_cast<size_t>(y) * s->pitch;
                SDL_memset(row, 0, static_cast<size_t>(p.x) * 4);
                SDL_memset(row + static_cast<size_t>(p.x + p.w) * 4, 0, static_cast<size_t>(s->w - p.x - p.w) * 4);
            }
        platform::convertSurface(pix, platform::PixelFormat::BGRA32, p.scale,
                                 base + static_cast<size_t>(p.y) * s->pitch + static_cast<size_t>(p.x) * 4,
                                 static_cast<size_t>(s->pitch));
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        SDL_UpdateWindowSurface(window_);
    }

    void presentByBlit(SDL_Surface* s, const platform::Pixels& pix, const platform::Placement& p) {
        if (!own_)
            own_ = SDL_CreateRGBSurfaceWithFormat(0, platform::WIDTH, platform::HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!own_) return;
        SDL_LockSurface(own_);
        platform::convertSurface(pix, platform::PixelFormat::BGRA32, 1, static_cast<uint8_t*>(own_->pixels),
                                 static_cast<size_t>(own_->pitch));
        SDL_UnlockSurface(own_);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_Rect dst{p.x, p.y, p.w, p.h};
        SDL_BlitScaled(own_, nullptr, s, &dst);
        SDL_UpdateWindowSurface(window_);
    }

    void presentTexture(const platform::Pixels& pix) {
        void* dst = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) != 0) return;
        platform::convertSurface(pix, platform::PixelFormat::BGRA32, 1, static_cast<uint8_t*>(dst),
                                 static_cast<size_t>(pitch));
        SDL_UnlockTexture(texture_);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const platform::Placement p = platform::letterbox(w, h);
        const SDL_Rect rect{p.x, p.y, p.w, p.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_ = nullptr;
    Way way_ = Way::WindowSurface;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* own_ = nullptr;
};

}  // namespace sdlfe
