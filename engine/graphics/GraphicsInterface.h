#pragma once

#include "engine/graphics/GraphicsDevice.h"

#include "platform/render/RenderResult.h"
#include "platform/render/RenderTypes.h"

#include <memory>

struct SDL_Window;

namespace CorvaneEngine {

// The graphics system before a device exists: what the default adapter can do, and device
// creation for the engine window.
class GraphicsInterface {
public:
    virtual ~GraphicsInterface() = default;

    virtual Platform::RenderResult GetDeviceCaps(Platform::DeviceCaps& caps) const = 0;
    // Ok when textures of `format` can be made for a display of `displayFormat`.
    virtual Platform::RenderResult CheckTextureFormat(Platform::TextureFormat displayFormat,
                                                      Platform::TextureFormat format) const = 0;
    // window null: a device that draws without presenting anywhere.
    virtual Platform::RenderResult CreateDevice(SDL_Window* window, Platform::VertexProcessing processing,
                                                const Platform::PresentParameters& parameters,
                                                std::unique_ptr<GraphicsDevice>& device) = 0;
};

}  // namespace CorvaneEngine
