#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"

namespace BenchSupport {

// Pixels of the render system's finished back buffer that are not black: a check, outside the
// timed part, that a benchmark drew what its yardstick drew.
inline size_t LitPixelsOnScreen() {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytesPerPixel = screen.GetBits() / 8;
    size_t lit = 0;
    for (uint32_t y = 0; y < screen.GetHeight(); ++y) {
        const uint8_t* pixel = screen.Row(y);
        for (uint32_t x = 0; x < screen.GetWidth(); ++x, pixel += bytesPerPixel) {
            if ((pixel[0] | pixel[1] | pixel[2]) != 0) ++lit;
        }
    }
    return lit;
}

}  // namespace BenchSupport
