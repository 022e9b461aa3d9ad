#pragma once

#include "platform/render/PresentPacer.h"

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Platform {

// Puts the device's back buffer on an SDL window, stretched to the whole client area with
// linear filtering, optionally waiting for the vertical blank. Where presenting does not wait
// for it, the presenter sleeps after each present (on the current clock) so that frames come
// no faster than the window's display refreshes.
class WindowPresenter {
public:
    WindowPresenter(SDL_Window* window, bool vsync, bool desktopFullscreen);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // False when the picture could not be shown (the renderer is gone or refused the frame).
    bool Present(const uint32_t* pixels, int width, int height);

private:
    bool EnsureTexture(int width, int height);
    bool PresentToWindowSurface(const uint32_t* pixels, int width, int height);
    void PaceAfterPresent();

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool softwareRenderer_ = false;
    int textureWidth_ = 0, textureHeight_ = 0;
    PresentPacer pacer_;
};

}  // namespace Platform
