/*
 * Answers capability and format queries from the software adapter and wraps the devices it creates
 * for the engine. CreateDevice is the step where a Platform::RenderDevice becomes a
 * GraphicsDevice.
 */
#include "engine/graphics/SoftwareGraphicsInterface.h"

#include "engine/graphics/SoftwareGraphicsDevice.h"

#include <utility>

namespace CorvaneEngine {

SoftwareGraphicsInterface::SoftwareGraphicsInterface(const Platform::DeviceOptions& options) : adapter_(options) {}

Platform::RenderResult SoftwareGraphicsInterface::GetDeviceCaps(Platform::DeviceCaps& caps) const {
    return adapter_.GetDeviceCaps(caps);
}

Platform::RenderResult SoftwareGraphicsInterface::CheckTextureFormat(Platform::TextureFormat displayFormat,
                                                                     Platform::TextureFormat format) const {
    return adapter_.CheckTextureFormat(displayFormat, format);
}

Platform::RenderResult SoftwareGraphicsInterface::CreateDevice(SDL_Window* window,
                                                               Platform::VertexProcessing processing,
                                                               const Platform::PresentParameters& parameters,
                                                               std::unique_ptr<GraphicsDevice>& device) {
    // The adapter delivers its own device type, so it goes into a local first and is then moved
    // into the wrapper.
    std::unique_ptr<Platform::RenderDevice> made;
    Platform::RenderResult result = adapter_.CreateDevice(window, processing, parameters, made);
    // On failure the caller's device pointer keeps its old value, and only the result reports the
    // error.
    if (!Platform::Failed(result)) device = std::make_unique<SoftwareGraphicsDevice>(std::move(made));
    return result;
}

}  // namespace CorvaneEngine
