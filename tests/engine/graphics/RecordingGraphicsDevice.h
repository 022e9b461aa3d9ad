#pragma once

// A graphics device double that records every call the render system makes, answers with
// results a test chooses, and reports the capabilities a test gives it.

#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/GraphicsInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GraphicsTest {

struct RecordedCall {
    std::string method;  // the device method's name, e.g. "SetRenderState"
    uint32_t stage = 0;  // texture stage, light index or transform kind
    uint32_t key = 0;    // render state or texture stage state
    uint32_t value = 0;
    Platform::Matrix4 matrix{};
    const Platform::DeviceTexture* texture = nullptr;
};

class RecordingGraphicsDevice : public CorvaneEngine::GraphicsDevice {
public:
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
    Platform::RenderResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                         Platform::TextureFormat format,
                                         std::shared_ptr<Platform::DeviceTexture>& texture) override;

    // What the calls so far did, and how many there were.
    const std::vector<RecordedCall>& Calls() const { return calls_; }
    void ForgetCalls() { calls_.clear(); }
    size_t Count(const std::string& method) const;
    size_t CountRenderState(Platform::RenderState state) const;
    size_t CountStageState(uint32_t stage, Platform::TextureStageState state) const;
    size_t CountTransform(Platform::TransformKind kind) const;
    // The last value each state or transform received.
    uint32_t RenderStateValue(Platform::RenderState state) const;
    uint32_t StageStateValue(uint32_t stage, Platform::TextureStageState state) const;
    Platform::Matrix4 TransformValue(Platform::TransformKind kind) const;
    const Platform::DeviceTexture* BoundTexture(uint32_t stage) const;
    const Platform::Material& LastMaterial() const { return material_; }
    const Platform::PresentParameters& LastResetParameters() const { return resetParameters_; }

    // Every later call of `method` answers `result` (Ok restores success).
    void FailCalls(const std::string& method, Platform::RenderResult result);
    void SetCooperativeLevel(Platform::RenderResult level) { cooperativeLevel_ = level; }

private:
    Platform::RenderResult Record(RecordedCall call);

    std::vector<RecordedCall> calls_;
    std::map<std::string, Platform::RenderResult> failures_;
    Platform::RenderResult cooperativeLevel_ = Platform::RenderResult::Ok;
    std::map<uint32_t, std::shared_ptr<Platform::DeviceTexture>> bound_;
    Platform::Material material_;
    Platform::PresentParameters resetParameters_;
};

// The interface that makes recording devices. The last device made stays reachable.
class RecordingGraphicsInterface : public CorvaneEngine::GraphicsInterface {
public:
    Platform::RenderResult GetDeviceCaps(Platform::DeviceCaps& caps) const override;
    Platform::RenderResult CheckTextureFormat(Platform::TextureFormat displayFormat,
                                              Platform::TextureFormat format) const override;
    Platform::RenderResult CreateDevice(SDL_Window* window, Platform::VertexProcessing processing,
                                        const Platform::PresentParameters& parameters,
                                        std::unique_ptr<CorvaneEngine::GraphicsDevice>& device) override;

    Platform::DeviceCaps caps;
    // Formats CheckTextureFormat refuses.
    std::vector<Platform::TextureFormat> missingFormats;
    // Creation attempts that fail before one succeeds.
    int failingCreations = 0;
    std::vector<Platform::PresentParameters> creationParameters;
    std::vector<Platform::VertexProcessing> creationProcessing;
    RecordingGraphicsDevice* lastDevice = nullptr;
};

}  // namespace GraphicsTest
