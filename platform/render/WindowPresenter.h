#pragma once

#include "platform/render/PresentPacer.h"
#include "platform/render/PresentPath.h"

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace Platform {

// Puts the device's back buffer on an SDL window, stretched to the whole client area with
// linear filtering. Where the renderer SDL picks for the window runs on a GPU, frames go
// through it, optionally waiting for the vertical blank; anywhere else (a software
// rasterizer, SDL's software renderer, a display without OpenGL) they are copied into the
// window's surface, stretched on the processor where the sizes differ (see PresentPath). The
// choice is made once per window. Where presenting does not wait for the vertical blank, the
// presenter sleeps after each present (on the current clock) so that frames come no faster
// than the window's display refreshes.
class WindowPresenter {
public:
    WindowPresenter(SDL_Window* window, bool vsync, bool desktopFullscreen);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // False when the picture could not be shown (the renderer or the window's surface is
    // gone or refused the frame).
    bool Present(const uint32_t* pixels, int width, int height);

    PresentPath Path() const { return path_; }

private:
    // The renderer SDL picks for the window (the one it already has, if any) and what it says
    // of itself; renderer_ stays null when none can be made.
    RendererFacts MakeRenderer(bool vsync);
    // Drops the renderer and readies the window's surface; false when the window has none.
    bool UseWindowSurface();
    bool EnsureTexture(int width, int height);
    bool PresentThroughRenderer(const uint32_t* pixels, int width, int height);
    bool PresentToWindowSurface(const uint32_t* pixels, int width, int height);
    void PaceAfterPresent();

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    PresentPath path_ = PresentPath::Renderer;
    int textureWidth_ = 0, textureHeight_ = 0;
    PresentPacer pacer_;
};

}  // namespace Platform
