#pragma once

#include "engine/graphics/StageTexture.h"
#include "engine/graphics/TextureImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CorvaneEngine {

class Image;

// The engine's texture: a name, the texture image that finds, loads and prepares its
// pictures, the size of level 0, and what the texture manager shares and caches it by (use
// count, frames since the last bind, lifetime, device memory). The back end owns the device
// texture, made at construction or, for a deferred texture, at its first bind, and dropped
// again by the cache, which rebuilds it from the pictures at the next bind. Textures are made
// by the render system's factories, for the texture manager.
class Texture2D : public StageTexture {
public:
    // From a texture name. A deferred texture learns its size from the picture's header
    // unless the size query is skipped.
    Texture2D(const std::string& name, bool useMipMaps, bool skipSizeQuery, bool deferred, int32_t lifetime,
              bool showMipMaps);
    // From pictures, which the texture takes over (alpha may be null).
    Texture2D(const std::string& name, std::unique_ptr<Image> image, std::unique_ptr<Image> alpha, bool useMipMaps,
              bool deferred, int32_t lifetime, bool showMipMaps);
    ~Texture2D() override;

    // Gives up the device texture; the texture stays usable and is made again at its next bind.
    virtual void ReleaseDeviceTexture() = 0;
    // Writes every level of the texture image into the device texture.
    virtual void UploadLevels() = 0;
    // Writes the first `width` columns of the first `height` rows of the colour picture, for a
    // texture whose picture changes only there; a texture of more than one uncompressed
    // 32-bit level, or with an alpha picture, writes every level instead.
    virtual void UploadPart(uint32_t width, uint32_t height) = 0;
    // Called by a picture writer with each row it has finished for good.
    using RowFinished = std::function<void(uint32_t row)>;
    // UploadPart around a writer of the colour picture: writePicture(rowFinished) writes the
    // picture, and each row it reports finished is written to the device at once, while it
    // is still in the cache; the rows it did not report are written after it. The device ends
    // as UploadPart after the same writing would leave it.
    virtual void UploadPartWhileWriting(uint32_t width, uint32_t height,
                                        const std::function<void(const RowFinished&)>& writePicture) = 0;

    const std::string& GetName() const { return name_; }
    TextureImage& GetImage() { return *image_; }
    const TextureImage& GetImage() const { return *image_; }
    bool IsDeferred() const { return deferred_; }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    // Bytes of device memory the texture takes; 0 while it has no device texture.
    uint32_t GetMemorySize() const { return memorySize_; }

    uint32_t GetUseCount() const { return useCount_; }
    void AddUse() { ++useCount_; }
    // Returns the use count left.
    uint32_t RemoveUse() { return useCount_ > 0 ? --useCount_ : 0; }

    // Frames since the texture was last bound for drawing.
    uint32_t GetAge() const { return age_; }
    void ResetAge() { age_ = 0; }
    void IncreaseAge() { ++age_; }
    // Frames without a bind after which the cache may drop the device texture (0 or less: never).
    int32_t GetLifetime() const { return lifetime_; }

protected:
    std::string name_;
    std::unique_ptr<TextureImage> image_;
    bool deferred_ = false;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t memorySize_ = 0;
    uint32_t useCount_ = 1;
    uint32_t age_ = 0;
    int32_t lifetime_ = 0;
};

}  // namespace CorvaneEngine
