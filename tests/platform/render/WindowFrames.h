#pragma once

// Frames put on a window: drawn on the device, and read back from the window's surface.

#include "tests/platform/render/RenderTestScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace RenderTest {

// A frame of 0xFFRRGGBB pixels, rows top-down.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The back buffer all `right`, its columns left of `split` all `left`.
inline void DrawLeftPart(Platform::RenderDevice& device, float split, uint32_t left, uint32_t right) {
    device.Clear(Platform::kClearTarget, right, 1.0f, 0);
    device.BeginScene();
    ApplyGameStates(device);
    EXPECT_EQ(DrawQuad(device, 0, 0, split, static_cast<float>(device.BackBufferHeight()), left),
              Platform::RenderResult::Ok);
    device.EndScene();
}

// What the window's surface holds; empty when the window has none.
inline Frame ShownFrame(SDL_Window* window) {
    Frame frame;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return frame;
    frame.width = surface->w;
    frame.height = surface->h;
    frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    EXPECT_EQ(SDL_ConvertPixels(frame.width, frame.height, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), frame.width * 4),
              0)
        << SDL_GetError();
    for (uint32_t& pixel : frame.pixels) pixel |= 0xFF000000u;
    return frame;
}

}  // namespace RenderTest
