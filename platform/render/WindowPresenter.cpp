#include "platform/render/WindowPresenter.h"

#include "platform/system/Clock.h"

#include <SDL.h>

#include <cstring>

namespace Platform {
namespace {

// The refresh rate of the display the window is on; 0 when the system does not say.
int DisplayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
    return 0;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, bool vsync, bool desktopFullscreen)
    : window_(window), pacer_(DisplayRefreshRate(window)) {
    if (desktopFullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderer_ = SDL_GetRenderer(window_);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
    SDL_RendererInfo info;
    softwareRenderer_ =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

WindowPresenter::~WindowPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool WindowPresenter::EnsureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // The back buffer's 0xFFRRGGBB texels as a format without alpha, the one windows commonly
    // have: the copy to the window then converts nothing.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    // The back buffer is opaque: copied, never blended over the window.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
}

bool WindowPresenter::Present(const uint32_t* pixels, int width, int height) {
    if (!renderer_) return false;
    if (PresentToWindowSurface(pixels, width, height)) return true;
    if (!EnsureTexture(width, height)) return false;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0) return false;
    // The copy covers the whole window, so nothing of it needs clearing first.
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    PaceAfterPresent();
    return true;
}

void WindowPresenter::PaceAfterPresent() {
    Clock& clock = CurrentClock();
    if (const uint32_t wait = pacer_.WaitAfterPresent(clock.Milliseconds()); wait > 0) clock.Sleep(wait);
}

// A software renderer draws into the window's own surface: a frame of that surface's size
// and format is copied there once, where the texture would take a copy in and another out.
bool WindowPresenter::PresentToWindowSurface(const uint32_t* pixels, int width, int height) {
    if (!softwareRenderer_) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w != width || surface->h != height || surface->format->format != SDL_PIXELFORMAT_RGB888) {
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto* rows = static_cast<uint8_t*>(surface->pixels);
    if (static_cast<size_t>(surface->pitch) == rowBytes) {
        std::memcpy(rows, pixels, rowBytes * static_cast<size_t>(height));
    } else {
        for (int y = 0; y < height; ++y) {
            std::memcpy(rows + static_cast<size_t>(y) * surface->pitch, pixels + static_cast<size_t>(y) * width,
                        rowBytes);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_RenderPresent(renderer_);
    PaceAfterPresent();
    return true;
}

}  // namespace Platform
