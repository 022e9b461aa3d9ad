#pragma once

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderResult.h"
#include "platform/render/RenderTypes.h"

#include <memory>

struct SDL_Window;

namespace Platform {

// The one adapter of the software device: what it can do, and device creation.
class RenderAdapter {
public:
    explicit RenderAdapter(const DeviceOptions& options = {});

    RenderResult GetDeviceCaps(DeviceCaps& caps) const;
    // Ok when textures of `format` can be made on a display of `displayFormat` (X8R8G8B8);
    // NotAvailable otherwise.
    RenderResult CheckTextureFormat(TextureFormat displayFormat, TextureFormat format) const;
    // window null: a headless device whose Present only counts frames.
    RenderResult CreateDevice(SDL_Window* window, VertexProcessing processing, const PresentParameters& parameters,
                              std::unique_ptr<RenderDevice>& device) const;

private:
    DeviceOptions options_;
};

}  // namespace Platform
