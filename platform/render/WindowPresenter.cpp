#include "platform/render/WindowPresenter.h"

#include <SDL.h>

namespace Platform {

WindowPresenter::WindowPresenter(SDL_Window* window, bool vsync, bool desktopFullscreen) : window_(window) {
    if (desktopFullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    renderer_ = SDL_GetRenderer(window_);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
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
    if (!renderer_ || !EnsureTexture(width, height)) return false;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0) return false;
    // The copy covers the whole window, so nothing of it needs clearing first.
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace Platform
