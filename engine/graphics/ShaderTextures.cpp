/*
 * Fills one stage's texture slots from the texture manager, either all at construction or one at a
 * time on first use, and binds a slot's texture to the device. Bind and GetFrameTexture both go
 * through FillSlot, where a deferred set does its loading. Whatever the slots hold is handed back
 * to the manager by the destructor.
 */
#include "engine/graphics/ShaderTextures.h"

#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"

namespace CorvaneEngine {

namespace {

// The render system's texture filter modes.
constexpr int32_t kPointFilter = 0;
constexpr int32_t kLinearFilter = 1;
constexpr int32_t kMipMapFilter = 2;

}  // namespace

ShaderTextures::ShaderTextures(bool deferred, int32_t lifetime, TextureManager* textureManager,
                               const ShaderDescriptor& descriptor, uint32_t stageIndex, bool load)
    : textureManager_(textureManager),
      descriptor_(descriptor),
      stageIndex_(stageIndex),
      deferred_(deferred),
      lifetime_(lifetime),
      load_(load),
      mipMap_(descriptor.stages.at(stageIndex).mipMap),
      frames_(descriptor.stages.at(stageIndex).TextureCount(), nullptr) {
    // A deferred set starts with null slots, which FillSlot loads on demand.
    if (!load_ || deferred_) return;
    for (uint32_t frame = 0; frame < frames_.size(); ++frame) frames_[frame] = LoadFrame(frame, false);
}

ShaderTextures::~ShaderTextures() {
    if (textureManager_ == nullptr) return;
    for (Texture2D* texture : frames_) textureManager_->ReleaseTexture(texture);
}

Texture2D* ShaderTextures::LoadFrame(uint32_t frame, bool sizeMayWait) {
    if (textureManager_ == nullptr) return nullptr;
    return textureManager_->LoadTexture(descriptor_.GetFrameFileName(stageIndex_, frame), mipMap_, sizeMayWait,
                                        deferred_, lifetime_);
}

Texture2D* ShaderTextures::FillSlot(uint32_t frame, bool sizeMayWait) {
    // A frame beyond the stage's frames has no slot: it stays empty rather than growing the set.
    if (frame >= frames_.size()) return nullptr;
    // A load that gave null leaves the slot empty, so the next request tries again.
    if (frames_[frame] == nullptr && deferred_ && load_) frames_[frame] = LoadFrame(frame, sizeMayWait);
    return frames_[frame];
}

void ShaderTextures::SetSlot(uint32_t frame, Texture2D* texture) {
    // A filled slot is kept, because overwriting it would lose a texture the destructor has to
    // release.
    if (frame < frames_.size() && frames_[frame] == nullptr) frames_[frame] = texture;
}

Texture2D* ShaderTextures::GetFrameTexture(uint32_t frame) { return FillSlot(frame, false); }

bool ShaderTextures::Bind(uint32_t deviceStage, uint32_t frame, bool filtered) {
    Texture2D* texture = FillSlot(frame, true);
    RenderSystem* renderSystem = RenderSystem::Instance();
    // An empty slot is set as well, as null, so the stage does not keep the texture bound before.
    if (renderSystem != nullptr) renderSystem->SetTexture(deviceStage, texture);
    if (texture == nullptr) return false;
    // The age restarts even when there is no render system to bind to.
    texture->ResetAge();
    if (renderSystem != nullptr) {
        int32_t filter = kPointFilter;
        // The mip-map filter needs an image that has mip maps; without them filtering falls back
        // to linear.
        if (filtered) filter = texture->GetImage().UsesMipMaps() ? kMipMapFilter : kLinearFilter;
        renderSystem->SetTextureFilter(deviceStage, filter);
    }
    return true;
}

}  // namespace CorvaneEngine
