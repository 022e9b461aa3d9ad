#pragma once

#include <string>

namespace Platform {

// How the presenter puts frames on a window.
enum class PresentPath {
    // Through the GPU renderer SDL picks for the window: the frame is uploaded as a texture
    // and the GPU stretches it to the window.
    Renderer,
    // Copied into the window's own surface (stretched on the processor where the sizes
    // differ), which the display system takes as it is: on X11 through shared memory.
    WindowSurface,
};

// What is known of the renderer SDL picks for a window.
struct RendererFacts {
    bool created = false;      // SDL could make one
    bool software = false;     // it says it draws in software
    bool accelerated = false;  // it says it is accelerated
    // The renderer string of its OpenGL context (GL_RENDERER); empty when it has none or the
    // string could not be read.
    std::string openGlRenderer;
};

// A renderer that draws in software anyway costs far more than copying into the window's
// surface: its OpenGL driver is a software rasterizer (llvmpipe, softpipe, swrast), it is
// SDL's own software renderer, or it is not known to run on a GPU. Only a renderer
// that runs on a GPU is kept.
PresentPath ChoosePresentPath(const RendererFacts& facts);

// Whether an OpenGL renderer string names a software rasterizer.
bool NamesSoftwareRasterizer(const std::string& openGlRenderer);

}  // namespace Platform
