/*
 * Declares a GraphicsDevice that stands in front of an owned Platform::RenderDevice, so code
 * written against the engine's interface can draw in software. The overrides cover frame control,
 * render state, drawing, texture creation and reading pixels back. Device() gives direct access to
 * the same object for what the interface does not offer, so changes made through it affect later
 * calls made through the overrides.
 */
#pragma once

#include "engine/graphics/GraphicsDevice.h"

#include "platform/render/RenderDevice.h"

#include <memory>

namespace CorvaneEngine {

// The graphics device drawn by the processor (platform/render).
class SoftwareGraphicsDevice : public GraphicsDevice {
public:
    // The device moves in and must not be null, as Device() dereferences it too.
    explicit SoftwareGraphicsDevice(std::unique_ptr<Platform::RenderDevice> device);

    Platform::RenderResult TestCooperativeLevel() override;
    Platform::RenderResult Reset(const Platform::PresentParameters& parameters) override;
    Platform::RenderResult Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override;
    Platform::RenderResult BeginScene() override;
    Platform::RenderResult EndScene() override;
    Platform::RenderResult Present() override;
    Platform::RenderResult SetTransform(Platform::TransformKind kind, const Platform::Matrix4& matrix) override;
    Platform::RenderResult SetRenderState(Platform::RenderState state, uint32_t value) override;
    Platform::RenderResult SetTextureStageState(uint32_t stage, Platform::TextureStageState state,
                                                uint32_t value) override;
    Platform::RenderResult SetMaterial(const Platform::Material& material) override;
    Platform::RenderResult SetLight(uint32_t index, const Platform::Light& light) override;
    Platform::RenderResult LightEnable(uint32_t index, bool enable) override;
    Platform::RenderResult SetTexture(uint32_t stage, std::shared_ptr<Platform::DeviceTexture> texture) override;
    Platform::RenderResult SetVertexFormat(Platform::VertexFormat format) override;
    Platform::RenderResult DrawIndexedPrimitiveUP(Platform::PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                                  uint32_t primitiveCount, const void* indices,
                                                  Platform::IndexFormat indexFormat, const void* vertices,
                                                  uint32_t stride) override;
    // The new texture comes back through the last parameter as a shared pointer, so the caller can
    // pass it to SetTexture and still keep its own reference.
    Platform::RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                         Platform::TextureFormat format,
                                         std::shared_ptr<Platform::DeviceTexture>& texture) override;
    BackBuffer ReadBackBuffer() const override;
    BackBuffer ReadPresentedFrame() const override;

    // The device itself: its back buffer, statistics and test hooks.
    Platform::RenderDevice& Device() { return *device_; }

private:
    // Sole owner, so the wrapper cannot be copied, and a reference taken from Device() must not
    // outlive it.
    std::unique_ptr<Platform::RenderDevice> device_;
};

}  // namespace CorvaneEngine
