#pragma once

#include "platform/render/DeviceTexture.h"
#include "platform/render/RenderResult.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace CorvaneEngine {

// The device calls the render system's back end makes, in the shape of the software device
// of platform/render. The back end and its cameras, buffers and lights talk to the device only
// through this class, so tests can put a recording double in its place.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;

    virtual Platform::RenderResult TestCooperativeLevel() = 0;
    virtual Platform::RenderResult Reset(const Platform::PresentParameters& parameters) = 0;

    virtual Platform::RenderResult Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) = 0;
    virtual Platform::RenderResult BeginScene() = 0;
    virtual Platform::RenderResult EndScene() = 0;
    virtual Platform::RenderResult Present() = 0;

    virtual Platform::RenderResult SetTransform(Platform::TransformKind kind, const Platform::Matrix4& matrix) = 0;
    virtual Platform::RenderResult SetRenderState(Platform::RenderState state, uint32_t value) = 0;
    virtual Platform::RenderResult SetTextureStageState(uint32_t stage, Platform::TextureStageState state,
                                                        uint32_t value) = 0;
    virtual Platform::RenderResult SetMaterial(const Platform::Material& material) = 0;
    virtual Platform::RenderResult SetLight(uint32_t index, const Platform::Light& light) = 0;
    virtual Platform::RenderResult LightEnable(uint32_t index, bool enable) = 0;
    // The device keeps its own reference to a bound texture; null unbinds the stage.
    virtual Platform::RenderResult SetTexture(uint32_t stage, std::shared_ptr<Platform::DeviceTexture> texture) = 0;
    virtual Platform::RenderResult SetVertexFormat(Platform::VertexFormat format) = 0;
    virtual Platform::RenderResult DrawIndexedPrimitiveUP(Platform::PrimitiveType type, uint32_t minIndex,
                                                          uint32_t vertexCount, uint32_t primitiveCount,
                                                          const void* indices, Platform::IndexFormat indexFormat,
                                                          const void* vertices, uint32_t stride) = 0;
    virtual Platform::RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                 Platform::TextureFormat format,
                                                 std::shared_ptr<Platform::DeviceTexture>& texture) = 0;

    // The back buffer as 0xAARRGGBB texels, rows top-down and `width` apart; no pixels when
    // the device keeps none that can be read.
    struct BackBuffer {
        uint32_t width = 0;
        uint32_t height = 0;
        const uint32_t* pixels = nullptr;
    };
    virtual BackBuffer ReadBackBuffer() const { return {}; }
    // The frame the window shows (the last presented one, kept until the next clear of the
    // target), in the same form; no pixels before the first present or after such a clear.
    virtual BackBuffer ReadPresentedFrame() const { return {}; }

    // Enum-typed state values, as the device's own overloads take them.
    template <class E>
    Platform::RenderResult SetRenderState(Platform::RenderState state, E value) requires std::is_enum_v<E> {
        return SetRenderState(state, static_cast<uint32_t>(value));
    }
    template <class E>
    Platform::RenderResult SetTextureStageState(uint32_t stage, Platform::TextureStageState state,
                                                E value) requires std::is_enum_v<E> {
        return SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
};

}  // namespace CorvaneEngine
