/*
 * Keeps one texture per name in textures_, with a use count, and holds down the device memory they
 * occupy together. Loading and creating both look in the map first and ask the render system only
 * for a new name. Update trims and then ages, while dropping a texture there releases just its
 * device side: the entry and its pointer stay valid until the last user calls ReleaseTexture.
 */
#include "engine/graphics/TextureManager.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsLog.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureEnvironment.h"

#include <utility>

namespace CorvaneEngine {

namespace {

// Textures without device memory are left out because dropping them frees nothing, and
// UnloadOldest could otherwise keep choosing one of them and hide others that still hold memory.
bool MayBeDropped(const Texture2D& texture) {
    return (texture.GetLifetime() == 0 || texture.IsDeferred()) && texture.GetAge() != 0 &&
           texture.GetMemorySize() != 0;
}

bool Ages(const Texture2D& texture) { return texture.IsDeferred() || texture.GetLifetime() > 0; }

// The lifetime must be tested for being positive first: with a lifetime of 0 every age would pass
// the comparison. A lifetime of 3 expires from age 3 on.
bool Expired(const Texture2D& texture) {
    return texture.GetLifetime() > 0 && texture.GetAge() >= static_cast<uint32_t>(texture.GetLifetime());
}

RenderSystem* RenderSystemFor(std::u16string_view method, const std::string& name) {
    RenderSystem* renderSystem = RenderSystem::Instance();
    if (renderSystem == nullptr) {
        LogError(u"(" + std::u16string(method) + u"): There is no render system for the '" + ToWideString(name) +
                 u"' texture");
    }
    return renderSystem;
}

}  // namespace

TextureManager::TextureManager() = default;

TextureManager::~TextureManager() = default;

Texture2D* TextureManager::LoadTexture(const std::string& name, bool useMipMaps, bool noSizeQuery, bool deferred,
                                       int32_t lifetime) {
    // A cached texture is returned as it was made; the other arguments have no effect on it.
    if (Texture2D* shared = FindShared(name)) return shared;
    RenderSystem* renderSystem = RenderSystemFor(u"TextureManager::LoadTexture", name);
    if (renderSystem == nullptr) return nullptr;
    return Keep(name,
                renderSystem->CreateTextureFromFile(name, useMipMaps, noSizeQuery, deferred, lifetime, ShowMipMaps()));
}

Texture2D* TextureManager::CreateTextureFromImage(const std::string& name, std::unique_ptr<Image> picture,
                                                  bool useMipMaps, bool deferred) {
    if (Texture2D* shared = FindShared(name)) return shared;
    RenderSystem* renderSystem = RenderSystemFor(u"TextureManager::CreateTextureFromImage", name);
    if (renderSystem == nullptr) return nullptr;
    // The lifetime of -1 means that Expired is never true for it, so it can be dropped only when
    // it is deferred.
    return Keep(name, renderSystem->CreateTextureFromImage(name, std::move(picture), nullptr, useMipMaps, deferred, -1,
                                                           ShowMipMaps()));
}

Texture2D* TextureManager::FindShared(const std::string& name) {
    const auto found = textures_.find(name);
    if (found == textures_.end()) return nullptr;
    found->second->AddUse();
    return found->second.get();
}

// Callers have already found the name absent, which matters because emplace would keep an existing
// entry and return that one.
Texture2D* TextureManager::Keep(const std::string& name, std::unique_ptr<Texture2D> texture) {
    return textures_.emplace(name, std::move(texture)).first->second.get();
}

void TextureManager::ReleaseTexture(Texture2D* texture) {
    if (texture == nullptr || texture->RemoveUse() > 0) return;
    auto found = textures_.find(texture->GetName());
    // The pointer is compared too, so a different texture filed under the same name is not erased.
    // Erasing destroys the texture, and the caller's pointer is dead afterwards.
    if (found != textures_.end() && found->second.get() == texture) textures_.erase(found);
}

void TextureManager::Update() {
    // Trimming comes first, so it judges textures by the ages the previous call left.
    Trim(cacheSize_);
    for (auto& [name, texture] : textures_) {
        if (Ages(*texture)) texture->IncreaseAge();
    }
}

uint64_t TextureManager::Trim(uint64_t limit) {
    uint64_t total = 0;
    for (auto& [name, texture] : textures_) {
        // Expired textures go whatever the limit is, and before their size is read, so the total
        // counts what remains.
        if (Expired(*texture)) texture->ReleaseDeviceTexture();
        total += texture->GetMemorySize();
    }
    while (total > limit) {
        const uint64_t remaining = UnloadOldest();
        // An unchanged total means that nothing droppable is left; without this exit the loop
        // would not end. With a limit of 100 and a total of 150, dropping a texture of 60 gives 90
        // and the loop stops by itself.
        if (remaining == total) break;
        total = remaining;
    }
    return total;
}

uint64_t TextureManager::UnloadOldest() {
    uint64_t total = 0;
    Texture2D* oldest = nullptr;
    for (auto& [name, texture] : textures_) {
        total += texture->GetMemorySize();
        // The strict comparison keeps the first texture in name order when ages are equal.
        if (MayBeDropped(*texture) && (oldest == nullptr || texture->GetAge() > oldest->GetAge())) {
            oldest = texture.get();
        }
    }
    if (oldest == nullptr) return total;
    // The size is read before the release, since the total above was summed with it.
    const uint32_t size = oldest->GetMemorySize();
    oldest->ReleaseDeviceTexture();
    return total - size;
}

// Nothing is dropped here; a smaller size takes effect at the next Update.
void TextureManager::SetCacheSize(uint32_t bytes) {
    cacheSize_ = bytes;
    LogMessage(u"Cache size = " + ToWideString(std::to_string(bytes)));
}

uint64_t TextureManager::GetUsedMemory() const {
    uint64_t total = 0;
    for (const auto& [name, texture] : textures_) total += texture->GetMemorySize();
    return total;
}

void TextureManager::GetTextureList(std::vector<Texture2D*>& list) const {
    list.clear();
    list.reserve(textures_.size());
    for (const auto& [name, texture] : textures_) list.push_back(texture.get());
}

}  // namespace CorvaneEngine
