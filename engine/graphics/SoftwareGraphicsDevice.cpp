/*
 * Implements the engine's graphics device by passing its calls to the Platform::RenderDevice it
 * owns. Results come back unchanged, so callers see the wrapped device's own failures and must
 * check them as they would there. No render state is cached here: a repeated state, transform or
 * texture call reaches the wrapped device each time. The two read methods are the exception to
 * plain forwarding, as they gather a size and pixels into one BackBuffer.
 */
#include "engine/graphics/SoftwareGraphicsDevice.h"

#include <utility>

namespace CorvaneEngine {

using Platform::RenderResult;

// Takes ownership; the pointer must not be null, since the methods use it without a check.
SoftwareGraphicsDevice::SoftwareGraphicsDevice(std::unique_ptr<Platform::RenderDevice> device)
    : device_(std::move(device)) {}

RenderResult SoftwareGraphicsDevice::TestCooperativeLevel() { return device_->TestCooperativeLevel(); }

RenderResult SoftwareGraphicsDevice::Reset(const Platform::PresentParameters& parameters) {
    // Nothing else needs rebuilding at this level, because the wrapper holds no state besides the
    // device pointer.
    return device_->Reset(parameters);
}

RenderResult SoftwareGraphicsDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) {
    return device_->Clear(flags, color, depth, stencil);
}

RenderResult SoftwareGraphicsDevice::BeginScene() { return device_->BeginScene(); }

RenderResult SoftwareGraphicsDevice::EndScene() { return device_->EndScene(); }

RenderResult SoftwareGraphicsDevice::Present() { return device_->Present(); }

RenderResult SoftwareGraphicsDevice::SetTransform(Platform::TransformKind kind, const Platform::Matrix4& matrix) {
    return device_->SetTransform(kind, matrix);
}

RenderResult SoftwareGraphicsDevice::SetRenderState(Platform::RenderState state, uint32_t value) {
    return device_->SetRenderState(state, value);
}

RenderResult SoftwareGraphicsDevice::SetTextureStageState(uint32_t stage, Platform::TextureStageState state,
                                                          uint32_t value) {
    return device_->SetTextureStageState(stage, state, value);
}

RenderResult SoftwareGraphicsDevice::SetMaterial(const Platform::Material& material) {
    return device_->SetMaterial(material);
}

RenderResult SoftwareGraphicsDevice::SetLight(uint32_t index, const Platform::Light& light) {
    return device_->SetLight(index, light);
}

RenderResult SoftwareGraphicsDevice::LightEnable(uint32_t index, bool enable) {
    return device_->LightEnable(index, enable);
}

RenderResult SoftwareGraphicsDevice::SetTexture(uint32_t stage, std::shared_ptr<Platform::DeviceTexture> texture) {
    // The parameter is already this call's own reference, so moving it on avoids another reference
    // count change.
    return device_->SetTexture(stage, std::move(texture));
}

RenderResult SoftwareGraphicsDevice::SetVertexFormat(Platform::VertexFormat format) {
    return device_->SetVertexFormat(format);
}

RenderResult SoftwareGraphicsDevice::DrawIndexedPrimitiveUP(Platform::PrimitiveType type, uint32_t minIndex,
                                                            uint32_t vertexCount, uint32_t primitiveCount,
                                                            const void* indices, Platform::IndexFormat indexFormat,
                                                            const void* vertices, uint32_t stride) {
    // The index and vertex pointers go on as they are, so both arrays must stay valid for the
    // length of the call.
    return device_->DrawIndexedPrimitiveUP(type, minIndex, vertexCount, primitiveCount, indices, indexFormat, vertices,
                                           stride);
}

RenderResult SoftwareGraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                   Platform::TextureFormat format,
                                                   std::shared_ptr<Platform::DeviceTexture>& texture) {
    // The wrapped device fills in the caller's pointer directly; the result tells whether to use
    // it.
    return device_->CreateTexture(width, height, levels, format, texture);
}

GraphicsDevice::BackBuffer SoftwareGraphicsDevice::ReadBackBuffer() const {
    // The values fill BackBuffer in the order width, height, pixels.
    return {device_->BackBufferWidth(), device_->BackBufferHeight(), device_->BackBufferPixels()};
}

GraphicsDevice::BackBuffer SoftwareGraphicsDevice::ReadPresentedFrame() const {
    // The presented frame is reported with the back buffer's current width and height; only the
    // pixels come from another source.
    return {device_->BackBufferWidth(), device_->BackBufferHeight(), device_->PresentedFramePixels()};
}

}  // namespace CorvaneEngine
