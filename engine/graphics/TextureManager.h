#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CorvaneEngine {

class Image;
class Texture2D;

// Shares textures by name, counting their users, and keeps the device memory they hold
// within the cache size: once a frame, textures that may be dropped and were not bound for
// a while give up their device textures, oldest first, and are rebuilt from their pictures
// at their next bind. Owned by the shader manager, which calls Update before each frame's
// drawing.
class TextureManager {
public:
    static constexpr uint32_t kDefaultCacheSize = 268435456;

    TextureManager();
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The texture of that name: the cached one with one more user, or a new one made by the
    // render system (null without a render system). lifetime: frames without a bind after
    // which its device texture is dropped (0 or less: no limit).
    Texture2D* LoadTexture(const std::string& name, bool useMipMaps, bool noSizeQuery, bool deferred, int32_t lifetime);
    // The texture of that name, made from the picture unless the name is cached already;
    // the picture is consumed either way.
    Texture2D* CreateTextureFromImage(const std::string& name, std::unique_ptr<Image> picture, bool useMipMaps,
                                      bool deferred);
    // One user fewer; the last one deletes the texture. Null does nothing.
    void ReleaseTexture(Texture2D* texture);

    // Once a frame: trims to the cache size, then ages the textures that may be dropped.
    void Update();
    // Drops device textures (expired ones, then the oldest droppable ones) until the total is
    // within `limit` or nothing more can go; returns the total left.
    uint64_t Trim(uint64_t limit);
    // Drops the device texture of the oldest droppable texture; returns the total left.
    uint64_t UnloadOldest();

    void SetCacheSize(uint32_t bytes);
    uint32_t GetCacheSize() const { return cacheSize_; }
    // Device memory held by all textures.
    uint64_t GetUsedMemory() const;
    // Every texture, in name order.
    void GetTextureList(std::vector<Texture2D*>& list) const;
    size_t GetTextureCount() const { return textures_.size(); }

private:
    // The cached texture of that name with one more user, or null.
    Texture2D* FindShared(const std::string& name);
    // Files a new texture under its name and returns it.
    Texture2D* Keep(const std::string& name, std::unique_ptr<Texture2D> texture);

    uint32_t cacheSize_ = kDefaultCacheSize;
    std::map<std::string, std::unique_ptr<Texture2D>> textures_;
};

}  // namespace CorvaneEngine
