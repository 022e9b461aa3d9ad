/*
 * Declares the GraphicsInterface through which the engine queries and creates software devices,
 * all by way of one adapter member.
 */
#pragma once

#include "engine/graphics/GraphicsInterface.h"

#include "platform/render/RenderAdapter.h"

namespace CorvaneEngine {

// The software device's adapter (platform/render); its options set the device's limits and
// the rasterizer it uses.
class SoftwareGraphicsInterface : public GraphicsInterface {
public:
    // Without an argument the adapter gets value-initialised options.
    explicit SoftwareGraphicsInterface(const Platform::DeviceOptions& options = {});

    Platform::RenderResult GetDeviceCaps(Platform::DeviceCaps& caps) const override;
    Platform::RenderResult CheckTextureFormat(Platform::TextureFormat displayFormat,
                                              Platform::TextureFormat format) const override;
    Platform::RenderResult CreateDevice(SDL_Window* window, Platform::VertexProcessing processing,
                                        const Platform::PresentParameters& parameters,
                                        std::unique_ptr<GraphicsDevice>& device) override;

private:
    // Built from the options in the constructor; the queries and CreateDevice all use this one
    // adapter, so they share those options.
    Platform::RenderAdapter adapter_;
};

}  // namespace CorvaneEngine
