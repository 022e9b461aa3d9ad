/*
 * Caches the device's states and passes a change to the back end only when it differs from the
 * cached value. The caching setters store the value first and then call an Update hook that
 * receives at most a stage number, so the hook has to take the value from the cache.
 * InitializeStates sizes the per-stage vectors and then has SetDefaultStates send everything
 * regardless of the cache. CheckDeviceState applies the anisotropy setting and, when the device is
 * not ready, carries out a pending reset.
 */
#include "engine/graphics/RenderSystem.h"

#include "engine/core/MathUtils.h"
#include "engine/core/Window.h"

#include <algorithm>
#include <cmath>

namespace CorvaneEngine {

namespace {

// A difference of exactly kTolerance still counts as equal here, whereas ColorsDiffer treats it as
// a change.
bool TransformsDiffer(const RenderSystem::TextureTransform& a, const RenderSystem::TextureTransform& b) {
    return std::fabs(a.scaleU - b.scaleU) > kTolerance || std::fabs(a.scaleV - b.scaleV) > kTolerance ||
           std::fabs(a.offsetU - b.offsetU) > kTolerance || std::fabs(a.offsetV - b.offsetV) > kTolerance;
}

}  // namespace

RenderSystem::RenderSystem() {
    // Only the pointer is kept, so a setting changed later is seen the next time it is read.
    if (Config* config = Config::Instance()) engineVariables_ = config->GetEngineVariables();
}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::ReadPresentedFrame(uint32_t, uint32_t, Image&) { return false; }

bool RenderSystem::ColorsDiffer(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) >= kTolerance || std::fabs(a.g - b.g) >= kTolerance ||
           std::fabs(a.b - b.b) >= kTolerance || std::fabs(a.a - b.a) >= kTolerance;
}

bool RenderSystem::FullScreenSetting() const {
    return engineVariables_ != nullptr && engineVariables_->fullScreen != nullptr && *engineVariables_->fullScreen;
}

int32_t RenderSystem::TextureAnisotropySetting() const {
    if (engineVariables_ == nullptr || engineVariables_->textureAnisotropy == nullptr) return 1;
    return *engineVariables_->textureAnisotropy;
}

DeviceInfo* RenderSystem::CurrentDevice() const {
    return currentAdapter_ != nullptr ? currentAdapter_->currentDevice : nullptr;
}

ModeInfo* RenderSystem::CurrentMode() const {
    DeviceInfo* device = CurrentDevice();
    return device != nullptr ? device->currentMode : nullptr;
}

void RenderSystem::CheckDeviceState() {
    int32_t anisotropy = TextureAnisotropySetting();
    if (anisotropy < 1) anisotropy = 1;
    // The comparison is made in 64 bits so that the unsigned maximum cannot turn negative.
    if (anisotropy > static_cast<int64_t>(maxAnisotropy_)) anisotropy = static_cast<int32_t>(maxAnisotropy_);
    // The clamped value goes back into the engine variable, so a setting of 32 with a maximum of
    // 16 reads 16 from then on.
    if (engineVariables_ != nullptr && engineVariables_->textureAnisotropy != nullptr) {
        *engineVariables_->textureAnisotropy = anisotropy;
    }
    for (uint32_t stage = 0; stage < maxTextureAnisotropy_.size(); ++stage) {
        if (forceStates_ || maxTextureAnisotropy_[stage] != anisotropy) {
            maxTextureAnisotropy_[stage] = anisotropy;
            UpdateMaxTextureAnisotropy(stage);
        }
    }

    Window* window = Window::Instance();
    bool suspended = window != nullptr && window->IsSuspended();
    // A pending reset alone is not enough: the device must also be out of service, a reset
    // possible and the window not suspended. Having no window counts as not suspended.
    if (!deviceReady_ && resetPossible_ && !suspended) {
        if (window != nullptr) window->Restore();
        if (resetPending_) ResetDevice(1);
        // ResetDevice is virtual and may leave the device not ready, so the window is restored
        // again only after a success.
        if (deviceReady_ && window != nullptr) window->Restore();
    }
}

void RenderSystem::RequestModeChange() {
    DeviceInfo* device = CurrentDevice();
    // This only leaves a mark; the reset itself happens elsewhere. Without a current device
    // nothing is marked.
    if (device != nullptr && device->fullScreen != FullScreenSetting()) resetPending_ = true;
}

void RenderSystem::ResetDevice(uint32_t flags) {
    // The base version only settles the flags and makes no device call; other bits have no effect
    // here.
    if ((flags & 1u) != 0) {
        resetPending_ = false;
        deviceReady_ = true;
    }
}

void RenderSystem::DrawIndexedPrimitive(bool, IndexBuffer*, VertexBuffer*, uint32_t) {}

void RenderSystem::InitializeStates() {
    // textureStageCount_ must be set before this point. resize fills new entries only, so after a
    // reset with the same stage count the old cached values are still here, and SetDefaultStates
    // has to overwrite them.
    textures_.resize(textureStageCount_, nullptr);
    textureForgotten_.resize(textureStageCount_, false);
    maxTextureAnisotropy_.resize(textureStageCount_, 0);
    textureFilter_.resize(textureStageCount_, 0);
    textureAddressU_.resize(textureStageCount_, 0);
    textureAddressV_.resize(textureStageCount_, 0);
    textureTransform_.resize(textureStageCount_, TextureTransform{0, 0, 0, 0});
    deviceReady_ = true;
    SetDefaultStates();
}

void RenderSystem::SetDefaultStates() {
    SetMaterial(Color{0.6f, 0.6f, 0.6f, 1}, Color{1, 1, 1, 1}, Color{0, 0, 0, 0}, Color{0, 0, 0, 1}, 0);
    // From here on the setters send their value even if the cache already holds it. Many defaults
    // equal the cached ones, for example alpha blending off, and would otherwise never reach a new
    // or reset device.
    forceStates_ = true;
    viewMatrix_ = Matrix4::Identity();
    UpdateViewMatrix();
    SetWorldMatrix(Matrix4::Identity());
    SetAmbientColor(Color{0, 0, 0, 1});
    SetAlphaBlend(false);
    SetBlend(0, 0);
    for (uint32_t stage = 0; stage < textureStageCount_; ++stage) {
        SetTexture(stage, nullptr);
        // Anisotropy has no setter, so the cache and the hook are used directly. The 1 stays until
        // CheckDeviceState next compares it with the setting.
        maxTextureAnisotropy_[stage] = 1;
        UpdateMaxTextureAnisotropy(stage);
        SetTextureFilter(stage, 1);
        SetTextureAddressU(stage, 1);
        SetTextureAddressV(stage, 1);
        SetTextureTransform(stage, 1, 1, 0, 0);
    }
    SetCullMode(0);
    SetLighting(false);
    SetNormalizeNormals(false);
    SetZ(false);
    SetZWrite(true);
    SetStencil(false);
    // Left on, this flag would make every later setter call reach the device.
    forceStates_ = false;
}

void RenderSystem::SetViewMatrix(const Matrix4& matrix) {
    if (forceStates_ || !Matrix4::IsEqual(matrix, viewMatrix_)) {
        viewMatrix_ = matrix;
        UpdateViewMatrix();
    }
}

void RenderSystem::SetWorldMatrix(const Matrix4& matrix) {
    if (forceStates_ || !Matrix4::IsEqual(matrix, worldMatrix_)) {
        worldMatrix_ = matrix;
        UpdateWorldMatrix();
    }
}

void RenderSystem::SetAmbientColor(const Color& color) {
    // The comparison is with the last colour sent, not the last one asked for, so a slow fade is
    // not lost: with steps of 0.00004 the third call, 0.00012 away, goes through.
    if (forceStates_ || ColorsDiffer(color, ambientColor_)) {
        ambientColor_ = color;
        UpdateAmbientColor();
    }
}

void RenderSystem::SetAlphaBlend(bool enable) {
    if (forceStates_ || enable != alphaBlend_) {
        alphaBlend_ = enable;
        UpdateAlphaBlend();
    }
}

void RenderSystem::SetBlend(uint32_t source, uint32_t destination) {
    // The two factors travel together, so a change in either sends both.
    if (forceStates_ || source != sourceBlend_ || destination != destinationBlend_) {
        sourceBlend_ = source;
        destinationBlend_ = destination;
        UpdateBlend();
    }
}

void RenderSystem::SetTexture(uint32_t stage, StageTexture* texture) {
    if (stage >= textures_.size()) return;
    // A forgotten stage holds null in the cache although the device was not told, so even setting
    // null must go through once. The mark is cleared by that call.
    if (forceStates_ || textureForgotten_[stage] || texture != textures_[stage]) {
        textures_[stage] = texture;
        textureForgotten_[stage] = false;
        UpdateTexture(stage);
    }
}

void RenderSystem::ForgetTexture(const StageTexture* texture) {
    // Empty stages hold null too, and without this return they would all be marked as forgotten.
    if (texture == nullptr) return;
    for (size_t stage = 0; stage < textures_.size(); ++stage) {
        // Only addresses are compared, so the texture's contents are not touched while it is being
        // destroyed. Without this step, a new texture at the same address would look as if it were
        // already set.
        if (textures_[stage] == texture) {
            textures_[stage] = nullptr;
            textureForgotten_[stage] = true;
        }
    }
}

void RenderSystem::SetTextureFilter(uint32_t stage, int32_t filter) {
    // The per-stage vectors are empty until InitializeStates, so an earlier call is dropped
    // without an error, as is one for a stage past the count.
    if (stage >= textureFilter_.size()) return;
    if (forceStates_ || filter != textureFilter_[stage]) {
        textureFilter_[stage] = filter;
        UpdateTextureFilter(stage);
    }
}

void RenderSystem::SetTextureAddressU(uint32_t stage, int32_t mode) {
    if (stage >= textureAddressU_.size()) return;
    if (forceStates_ || mode != textureAddressU_[stage]) {
        textureAddressU_[stage] = mode;
        UpdateTextureAdressU(stage);
    }
}

void RenderSystem::SetTextureAddressV(uint32_t stage, int32_t mode) {
    if (stage >= textureAddressV_.size()) return;
    if (forceStates_ || mode != textureAddressV_[stage]) {
        textureAddressV_[stage] = mode;
        UpdateTextureAdressV(stage);
    }
}

void RenderSystem::SetTextureTransform(uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV) {
    if (stage >= textureTransform_.size()) return;
    TextureTransform transform{scaleU, scaleV, offsetU, offsetV};
    // All four values are compared and stored as one, so a changed offset sends the scales again
    // as well.
    if (forceStates_ || TransformsDiffer(transform, textureTransform_[stage])) {
        textureTransform_[stage] = transform;
        UpdateTextureMatrix(stage);
    }
}

void RenderSystem::SetCullMode(uint32_t mode) {
    if (forceStates_ || mode != cullMode_) {
        cullMode_ = mode;
        UpdateCullMode();
    }
}

void RenderSystem::SetLighting(bool enable) {
    if (forceStates_ || enable != lighting_) {
        lighting_ = enable;
        UpdateLighting();
    }
}

void RenderSystem::SetNormalizeNormals(bool enable) {
    if (forceStates_ || enable != normalizeNormals_) {
        normalizeNormals_ = enable;
        UpdateNormalizeNormals();
    }
}

void RenderSystem::SetZ(bool enable) {
    if (forceStates_ || enable != z_) {
        z_ = enable;
        UpdateZ();
    }
}

void RenderSystem::SetZWrite(bool enable) {
    // This switch starts out on, unlike the other cached ones, and SetDefaultStates turns it on
    // again.
    if (forceStates_ || enable != zWrite_) {
        zWrite_ = enable;
        UpdateZWrite();
    }
}

void RenderSystem::SetStencil(bool enable) {
    if (forceStates_ || enable != stencil_) {
        stencil_ = enable;
        UpdateStencil();
    }
}

}  // namespace CorvaneEngine
