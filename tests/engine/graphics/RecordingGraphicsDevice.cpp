/*
 * Turns each device call into a RecordedCall appended to one list, then answers with the result a
 * test set for that method name, or Ok. Counting and last-value queries scan this list, so they
 * see failed calls too and start afresh after ForgetCalls. Bound textures, the material, the reset
 * parameters and the cooperative level are kept apart from the list and outlive that clearing. The
 * interface half hands out such devices after a chosen number of failed attempts and keeps a plain
 * pointer to the newest one.
 */
#include "tests/engine/graphics/RecordingGraphicsDevice.h"

#include <algorithm>

namespace GraphicsTest {

using Platform::RenderResult;

RenderResult RecordingGraphicsDevice::Record(RecordedCall call) {
    // Looked up before the move below, which may empty call.method. The iterator stays valid
    // because only calls_ changes.
    auto failure = failures_.find(call.method);
    calls_.push_back(std::move(call));
    return failure != failures_.end() ? failure->second : RenderResult::Ok;
}

void RecordingGraphicsDevice::FailCalls(const std::string& method, RenderResult result) {
    // Ok removes the entry instead of storing it, so failures_ holds only real failures.
    if (result == RenderResult::Ok) {
        failures_.erase(method);
    } else {
        failures_[method] = result;
    }
}

RenderResult RecordingGraphicsDevice::TestCooperativeLevel() {
    // Record's answer is dropped: the level comes from SetCooperativeLevel or a successful Reset,
    // so FailCalls on this name changes nothing.
    Record({"TestCooperativeLevel"});
    return cooperativeLevel_;
}

RenderResult RecordingGraphicsDevice::Reset(const Platform::PresentParameters& parameters) {
    // Kept even when the reset fails, so a test can inspect a refused attempt.
    resetParameters_ = parameters;
    RenderResult result = Record({"Reset"});
    // Only a successful reset brings the device back and lets go of the bound textures; a failed
    // one leaves the level and bindings as they were.
    if (result == RenderResult::Ok) {
        cooperativeLevel_ = RenderResult::Ok;
        bound_.clear();
    }
    return result;
}

RenderResult RecordingGraphicsDevice::Clear(uint32_t flags, uint32_t color, float, uint32_t) {
    return Record({"Clear", 0, flags, color});
}

RenderResult RecordingGraphicsDevice::BeginScene() { return Record({"BeginScene"}); }

RenderResult RecordingGraphicsDevice::EndScene() { return Record({"EndScene"}); }

RenderResult RecordingGraphicsDevice::Present() { return Record({"Present"}); }

RenderResult RecordingGraphicsDevice::SetTransform(Platform::TransformKind kind, const Platform::Matrix4& matrix) {
    // The kind goes into stage, not key; CountTransform and TransformValue compare that same
    // field.
    RecordedCall call{"SetTransform", static_cast<uint32_t>(kind)};
    call.matrix = matrix;
    return Record(call);
}

RenderResult RecordingGraphicsDevice::SetRenderState(Platform::RenderState state, uint32_t value) {
    return Record({"SetRenderState", 0, static_cast<uint32_t>(state), value});
}

RenderResult RecordingGraphicsDevice::SetTextureStageState(uint32_t stage, Platform::TextureStageState state,
                                                           uint32_t value) {
    return Record({"SetTextureStageState", stage, static_cast<uint32_t>(state), value});
}

RenderResult RecordingGraphicsDevice::SetMaterial(const Platform::Material& material) {
    material_ = material;
    return Record({"SetMaterial"});
}

RenderResult RecordingGraphicsDevice::SetLight(uint32_t index, const Platform::Light& light) {
    RenderResult result = Record({"SetLight", index, 0, light.type});
    // Types 1 to 3 pass; 0 or 4 turns an Ok into InvalidCall. A failure set by the test takes
    // precedence, and the call is already recorded either way.
    bool known = light.type >= 1 && light.type <= 3;
    return result == RenderResult::Ok && !known ? RenderResult::InvalidCall : result;
}

RenderResult RecordingGraphicsDevice::LightEnable(uint32_t index, bool enable) {
    return Record({"LightEnable", index, 0, enable ? 1u : 0u});
}

RenderResult RecordingGraphicsDevice::SetTexture(uint32_t stage, std::shared_ptr<Platform::DeviceTexture> texture) {
    RecordedCall call{"SetTexture", stage};
    // The raw pointer must be read before the move empties texture. The record doesn't own it;
    // bound_ does, until the stage is rebound or a reset succeeds.
    call.texture = texture.get();
    bound_[stage] = std::move(texture);
    return Record(call);
}

RenderResult RecordingGraphicsDevice::SetVertexFormat(Platform::VertexFormat format) {
    return Record({"SetVertexFormat", 0, 0, static_cast<uint32_t>(format)});
}

RenderResult RecordingGraphicsDevice::DrawIndexedPrimitiveUP(Platform::PrimitiveType type, uint32_t minIndex,
                                                             uint32_t vertexCount, uint32_t primitiveCount, const void*,
                                                             Platform::IndexFormat indexFormat, const void*,
                                                             uint32_t stride) {
    RecordedCall call{"DrawIndexedPrimitiveUP", minIndex, static_cast<uint32_t>(type), primitiveCount};
    // The record has no fields for these three numbers, so they travel as the first matrix
    // elements: 4 vertices with a stride of 32 give 4 in the first and 32 in the third.
    call.matrix = {static_cast<float>(vertexCount), static_cast<float>(indexFormat), static_cast<float>(stride)};
    return Record(call);
}

RenderResult RecordingGraphicsDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                    Platform::TextureFormat format,
                                                    std::shared_ptr<Platform::DeviceTexture>& texture) {
    // Levels sit in stage, width in key and height in value. On failure the caller's texture is
    // left untouched.
    RenderResult result = Record({"CreateTexture", levels, width, height});
    if (result == RenderResult::Ok) texture = std::make_shared<Platform::DeviceTexture>(width, height, levels, format);
    return result;
}

size_t RecordingGraphicsDevice::Count(const std::string& method) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.method == method; });
}

size_t RecordingGraphicsDevice::CountRenderState(Platform::RenderState state) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) {
        return c.method == "SetRenderState" && c.key == static_cast<uint32_t>(state);
    });
}

size_t RecordingGraphicsDevice::CountStageState(uint32_t stage, Platform::TextureStageState state) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) {
        return c.method == "SetTextureStageState" && c.stage == stage && c.key == static_cast<uint32_t>(state);
    });
}

size_t RecordingGraphicsDevice::CountTransform(Platform::TransformKind kind) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) {
        return c.method == "SetTransform" && c.stage == static_cast<uint32_t>(kind);
    });
}

uint32_t RecordingGraphicsDevice::RenderStateValue(Platform::RenderState state) const {
    // Searching from the newest call backwards makes the first match the latest value. UINT32_MAX
    // means no match, and looks the same as a recorded 0xFFFFFFFF.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method == "SetRenderState" && it->key == static_cast<uint32_t>(state)) return it->value;
    }
    return UINT32_MAX;
}

uint32_t RecordingGraphicsDevice::StageStateValue(uint32_t stage, Platform::TextureStageState state) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method == "SetTextureStageState" && it->stage == stage && it->key == static_cast<uint32_t>(state)) {
            return it->value;
        }
    }
    return UINT32_MAX;
}

Platform::Matrix4 RecordingGraphicsDevice::TransformValue(Platform::TransformKind kind) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method == "SetTransform" && it->stage == static_cast<uint32_t>(kind)) return it->matrix;
    }
    return {};
}

const Platform::DeviceTexture* RecordingGraphicsDevice::BoundTexture(uint32_t stage) const {
    // Null comes back both for a stage never set and for one set to a null texture.
    auto found = bound_.find(stage);
    return found != bound_.end() ? found->second.get() : nullptr;
}

RenderResult RecordingGraphicsInterface::GetDeviceCaps(Platform::DeviceCaps& out) const {
    out = caps;
    return RenderResult::Ok;
}

RenderResult RecordingGraphicsInterface::CheckTextureFormat(Platform::TextureFormat,
                                                            Platform::TextureFormat format) const {
    // The display format plays no part in the answer.
    bool missing = std::find(missingFormats.begin(), missingFormats.end(), format) != missingFormats.end();
    return missing ? RenderResult::NotAvailable : RenderResult::Ok;
}

RenderResult RecordingGraphicsInterface::CreateDevice(SDL_Window*, Platform::VertexProcessing processing,
                                                      const Platform::PresentParameters& parameters,
                                                      std::unique_ptr<CorvaneEngine::GraphicsDevice>& device) {
    // Logged before the failure check, so refused attempts count: with failingCreations at 2, the
    // third call succeeds and both lists hold three entries.
    creationParameters.push_back(parameters);
    creationProcessing.push_back(processing);
    if (failingCreations > 0) {
        --failingCreations;
        return RenderResult::InvalidCall;
    }
    auto made = std::make_unique<RecordingGraphicsDevice>();
    // Taken before ownership moves to the caller, so it is valid only while the caller keeps the
    // device alive.
    lastDevice = made.get();
    device = std::move(made);
    return RenderResult::Ok;
}

}  // namespace GraphicsTest
