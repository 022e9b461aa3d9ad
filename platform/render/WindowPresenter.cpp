#include "platform/render/WindowPresenter.h"

#include "platform/system/Clock.h"

#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>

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

// The path chosen for a window is kept with the window: presenters made again for it (at
// every device reset) take it without asking SDL for a renderer again.
constexpr const char* kPathKey = "Platform.PresentPath";
char rendererMark, windowSurfaceMark;

std::optional<PresentPath> PathChosenFor(SDL_Window* window) {
    const void* mark = SDL_GetWindowData(window, kPathKey);
    if (mark == &rendererMark) return PresentPath::Renderer;
    if (mark == &windowSurfaceMark) return PresentPath::WindowSurface;
    return std::nullopt;
}

void RememberPath(SDL_Window* window, PresentPath path) {
    SDL_SetWindowData(window, kPathKey, path == PresentPath::Renderer ? &rendererMark : &windowSurfaceMark);
}

// The renderer string of the OpenGL context current on the window (SDL's OpenGL renderers
// make theirs current when they are made); empty when there is none.
std::string CurrentOpenGlRenderer(SDL_Window* window) {
    if (SDL_GL_GetCurrentWindow() != window || SDL_GL_GetCurrentContext() == nullptr) return {};
    using GetString = const unsigned char*(SDLCALL*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

// The back buffer's 0xFFRRGGBB texels are laid out as in both 32-bit formats windows have.
bool HoldsFrameTexels(const SDL_Surface& surface) {
    return surface.format->format == SDL_PIXELFORMAT_RGB888 || surface.format->format == SDL_PIXELFORMAT_ARGB8888;
}

bool CopyRows(const uint32_t* pixels, int width, int height, SDL_Surface& surface) {
    if (SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) != 0) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto* rows = static_cast<uint8_t*>(surface.pixels);
    if (static_cast<size_t>(surface.pitch) == rowBytes) {
        std::memcpy(rows, pixels, rowBytes * static_cast<size_t>(height));
    } else {
        for (int y = 0; y < height; ++y) {
            std::memcpy(rows + static_cast<size_t>(y) * surface.pitch, pixels + static_cast<size_t>(y) * width,
                        rowBytes);
        }
    }
    if (SDL_MUSTLOCK(&surface)) SDL_UnlockSurface(&surface);
    return true;
}

// The frame put on the surface, stretched to its size: one copy where nothing needs
// converting or stretching.
bool CopyFrame(const uint32_t* pixels, int width, int height, SDL_Surface& surface) {
    const bool sameTexels = HoldsFrameTexels(surface);
    if (sameTexels && surface.w == width && surface.h == height) return CopyRows(pixels, width, height, surface);
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                           sameTexels ? surface.format->format : Uint32{SDL_PIXELFORMAT_RGB888});
    if (frame == nullptr) return false;
    // Linear filtering, as the GPU renderer stretches; a window of another pixel format (a
    // rare display) takes the frame converted, stretched to the nearest texel.
    const int failed = sameTexels ? SDL_SoftStretchLinear(frame, nullptr, &surface, nullptr)
                                  : SDL_BlitScaled(frame, nullptr, &surface, nullptr);
    SDL_FreeSurface(frame);
    return failed == 0;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, bool vsync, bool desktopFullscreen)
    : window_(window), pacer_(DisplayRefreshRate(window)) {
    if (desktopFullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The window's surface is to be the video driver's own (shared memory on X11), never one
    // SDL keeps on an OpenGL renderer of its own. SDL reads this when it makes the first
    // window surface, which may happen as a software renderer is made below.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::optional<PresentPath> chosen = PathChosenFor(window_);
    if (!chosen) {
        chosen = ChoosePresentPath(MakeRenderer(vsync));
        RememberPath(window_, *chosen);
    }
    if (*chosen == PresentPath::WindowSurface) {
        if (UseWindowSurface()) {
            path_ = PresentPath::WindowSurface;
            return;
        }
        // A video driver without window surfaces: whatever renderer SDL has shows the frames.
        RememberPath(window_, PresentPath::Renderer);
    }
    if (!renderer_) MakeRenderer(vsync);
    if (renderer_) SDL_RenderSetVSync(renderer_, vsync ? 1 : 0);
}

WindowPresenter::~WindowPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

RendererFacts WindowPresenter::MakeRenderer(bool vsync) {
    renderer_ = SDL_GetRenderer(window_);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    RendererFacts facts;
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return facts;
    facts.created = true;
    facts.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    facts.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    facts.openGlRenderer = CurrentOpenGlRenderer(window_);
    return facts;
}

bool WindowPresenter::UseWindowSurface() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return SDL_GetWindowSurface(window_) != nullptr;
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
    const bool shown = path_ == PresentPath::WindowSurface ? PresentToWindowSurface(pixels, width, height)
                                                           : PresentThroughRenderer(pixels, width, height);
    if (shown) PaceAfterPresent();
    return shown;
}

bool WindowPresenter::PresentThroughRenderer(const uint32_t* pixels, int width, int height) {
    if (!renderer_ || !EnsureTexture(width, height)) return false;
    if (SDL_UpdateTexture(texture_, nullptr, pixels, width * 4) != 0) return false;
    // The copy covers the whole window, so nothing of it needs clearing first.
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

// The surface is made again at the window's new size after the window changes size.
bool WindowPresenter::PresentToWindowSurface(const uint32_t* pixels, int width, int height) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || !CopyFrame(pixels, width, height, *surface)) return false;
    return SDL_UpdateWindowSurface(window_) == 0;
}

void WindowPresenter::PaceAfterPresent() {
    Clock& clock = CurrentClock();
    if (const uint32_t wait = pacer_.WaitAfterPresent(clock.Milliseconds()); wait > 0) clock.Sleep(wait);
}

}  // namespace Platform
