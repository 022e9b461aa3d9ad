/*
 * Reports what the software device can do and makes devices, from the one set of options given at
 * construction. Capabilities and the format check need no device. Creation hands the same options
 * to RenderDevice::Create, so the texture size limit reported here is the one the device enforces.
 */
#include "platform/render/RenderAdapter.h"

namespace Platform {

RenderAdapter::RenderAdapter(const DeviceOptions& options) : options_(options) {}

RenderResult RenderAdapter::GetDeviceCaps(DeviceCaps& caps) const {
    caps = DeviceCaps{};
    caps.maxTextureWidth = caps.maxTextureHeight = options_.maxTextureSize;
    caps.maxAnisotropy = options_.maxAnisotropy;
    return RenderResult::Ok;
}

RenderResult RenderAdapter::CheckTextureFormat(TextureFormat displayFormat, TextureFormat format) const {
    if (displayFormat != TextureFormat::X8R8G8B8) return RenderResult::NotAvailable;
    return (format > TextureFormat::Unknown && format <= TextureFormat::Dxt5) ? RenderResult::Ok
                                                                              : RenderResult::NotAvailable;
}

RenderResult RenderAdapter::CreateDevice(SDL_Window* window, VertexProcessing processing,
                                         const PresentParameters& parameters,
                                         std::unique_ptr<RenderDevice>& device) const {
    // The value is checked but not passed on: both kinds give the same device.
    if (processing != VertexProcessing::Hardware && processing != VertexProcessing::Software) {
        return RenderResult::InvalidCall;
    }
    return RenderDevice::Create(options_, window, parameters, device);
}

}  // namespace Platform
