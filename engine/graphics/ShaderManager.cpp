/*
 * Creates, files and deletes shaders and drives their animation. CreateShader looks up the key
 * made from the stages and, if a shader is already filed under it, builds the new one on that
 * shader's texture sets. Filed shaders sit in keyMap_, and those to be animated also in
 * updateList_; DeleteShader must take a shader out of both before freeing it, as both hold plain
 * pointers.
 */
#include "engine/graphics/ShaderManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/ShaderTexturesManager.h"
#include "engine/graphics/TextureManager.h"

namespace CorvaneEngine {

// The textures manager is given the texture manager's pointer, so textureManager_ must stay
// declared first. The fallback shader needs both.
ShaderManager::ShaderManager()
    : textureManager_(std::make_unique<TextureManager>()),
      texturesManager_(std::make_unique<ShaderTexturesManager>(textureManager_.get())) {
    MakeFallbackShader();
}

ShaderManager::~ShaderManager() {
    // The fallback is private and so not in keyMap_; the loop below wouldn't reach it. All these
    // shaders go before the two managers their texture sets were made with.
    DeleteShader(fallbackShader_);
    for (auto& [key, shader] : keyMap_) delete shader;
    keyMap_.clear();
    updateList_.clear();
    texturesManager_.reset();
    textureManager_.reset();
}

void ShaderManager::MakeFallbackShader() {
    ShaderDescriptor descriptor;
    descriptor.AddTextureStage(kFallbackTextureName, true, true);
    // Made with loading turned off, because slot 0 is filled by hand below. Being private, it is
    // not found by key, so other shaders don't bind its set.
    fallbackShader_ = CreateShader(kNoLifetime, descriptor, kPrivate, true, true);
    // The checkerboard is registered under the fallback's name, so every material that
    // names "bad_texture" shows it.
    auto picture = std::make_unique<Image>();
    picture->CreateDefault();
    Texture2D* texture = textureManager_->CreateTextureFromImage(kFallbackTextureName, std::move(picture), true, false);
    fallbackShader_->GetStageStates()[0].textures->SetSlot(0, texture);
}

// Two single-frame stages "wall" and "dirt" give "1%wall1%dirt". Blending, speed and grid size are
// left out: each shader keeps its own, so materials differing just in these still share textures.
std::string ShaderManager::MakeShaderKey(const ShaderDescriptor& descriptor) {
    std::string key;
    for (const ShaderStage& stage : descriptor.stages) {
        key += UIntToString(stage.frameCount);
        key += '%';
        key += stage.fileName;
    }
    return key;
}

// notListed must be set before the call, and the key must be the one MakeShaderKey gives, or
// DeleteShader won't find the entry.
void ShaderManager::File(Shader* shader, std::string key) {
    keyMap_.emplace(std::move(key), shader);
    if (!shader->notListed) updateList_.push_back(shader);
}

Shader* ShaderManager::CreateShader(int32_t lifetime, const ShaderDescriptor& descriptor, uint32_t mode, bool loadNow,
                                    bool noTextures) {
    const bool deferred = !loadNow;
    const bool load = !noTextures;
    // A shader without stages has no textures to share or frames to advance, so it is neither
    // filed nor listed, whatever the mode.
    if (descriptor.stages.empty()) return new Shader(texturesManager_.get(), descriptor, deferred, load, lifetime);
    if (mode != kListed && mode != kNotListed) {
        Shader* shader = new Shader(texturesManager_.get(), descriptor, deferred, load, lifetime);
        shader->notListed = true;
        return shader;
    }
    std::string key = MakeShaderKey(descriptor);
    auto existing = keyMap_.find(key);
    // Once a shader is filed under the key, lifetime, loadNow and noTextures have no effect on the
    // sets it shares.
    Shader* shader = existing != keyMap_.end()
                         ? new Shader(*existing->second, descriptor)
                         : new Shader(texturesManager_.get(), descriptor, deferred, load, lifetime);
    shader->notListed = mode == kNotListed;
    File(shader, std::move(key));
    return shader;
}

// The copy is listed even if its source was not, since the copy constructor leaves notListed
// false.
Shader* ShaderManager::CopyShader(const Shader& source) {
    Shader* shader = new Shader(source);
    if (!shader->stages.empty()) File(shader, MakeShaderKey(*shader));
    return shader;
}

Shader* ShaderManager::LoadShader(std::string_view path, bool loadNow, uint32_t mode) {
    ShaderDescriptor descriptor;
    try {
        descriptor = ShaderDescriptor(path);
    } catch (const Error&) {
        // The reader has logged why; the default material stands in.
    }
    return CreateShader(kNoLifetime, descriptor, mode, loadNow, false);
}

void ShaderManager::DeleteShader(Shader* shader) {
    if (shader == nullptr) return;
    if (!shader->stages.empty()) {
        if (!shader->notListed) {
            auto listed = std::find(updateList_.begin(), updateList_.end(), shader);
            // Fills the gap with the last entry, which avoids shifting the rest but changes the
            // update order.
            if (listed != updateList_.end()) {
                *listed = updateList_.back();
                updateList_.pop_back();
            }
        }
        // The key is worked out again from the stages, so they must not change while the shader is
        // filed. Several shaders can share a key; the pointer picks the right entry.
        auto [first, last] = keyMap_.equal_range(MakeShaderKey(*shader));
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second == shader) {
                keyMap_.erase(entry);
                break;
            }
        }
    }
    delete shader;
}

void ShaderManager::Update() {
    // Most shaders have one frame and take no time; each lies apart in memory behind two
    // more levels of pointers, fetched in turn a few shaders ahead.
    constexpr size_t kFieldsAhead = 12, kRecordsAhead = 8, kClocksAhead = 4;
    const size_t count = updateList_.size();
    // Shader 12 has its fields fetched at step 0, its records at step 4 and its clocks at step 8,
    // then is updated at step 12.
    for (size_t i = 0; i < count; ++i) {
        if (i + kFieldsAhead < count) updateList_[i + kFieldsAhead]->PrefetchFields();
        if (i + kRecordsAhead < count) updateList_[i + kRecordsAhead]->PrefetchStageRecords();
        if (i + kClocksAhead < count) updateList_[i + kClocksAhead]->PrefetchFrameClocks();
        updateList_[i]->UpdateAnimation();
    }
    textureManager_->Update();
}

}  // namespace CorvaneEngine
