#pragma once

#include "engine/graphics/Texture2D.h"

#include "platform/render/DeviceTexture.h"

#include <memory>

namespace CorvaneEngine {

class RenderSystem_D3D8;

// The texture on the render system's device: a managed device texture with every level of
// the texture image uploaded, made when the device is ready. Making it loads the pictures and
// lets the texture image give them up again afterwards.
class Texture2D_D3D8 : public Texture2D {
public:
    Texture2D_D3D8(RenderSystem_D3D8& renderSystem, const std::string& name, bool useMipMaps, bool skipSizeQuery,
                   bool deferred, int32_t lifetime, bool showMipMaps);
    Texture2D_D3D8(RenderSystem_D3D8& renderSystem, const std::string& name, std::unique_ptr<Image> image,
                   std::unique_ptr<Image> alpha, bool useMipMaps, bool deferred, int32_t lifetime, bool showMipMaps);
    ~Texture2D_D3D8() override;

    // Makes the device texture unless there is one already or the device is not ready.
    void CreateDeviceTexture();
    void ReleaseDeviceTexture() override;
    void UploadLevels() override;
    void UploadPart(uint32_t width, uint32_t height) override;
    void UploadPartWhileWriting(uint32_t width, uint32_t height,
                                const std::function<void(const RowFinished&)>& writePicture) override;
    // Made first when missing; null when it cannot be made now.
    std::shared_ptr<Platform::DeviceTexture> AcquireDeviceTexture() override;

    const std::shared_ptr<Platform::DeviceTexture>& GetDeviceTexture() const { return deviceTexture_; }

private:
    // Levels the texture image holds: the colour picture (when there is one) and the mip pictures.
    uint32_t LevelCount() const;
    // The picture of level `level`, and the alpha picture that goes with it (level 0 only).
    const Image* LevelPicture(uint32_t level, const Image** alpha) const;
    // The colour picture when the first `width` columns of the first `height` rows can be
    // copied as they are into level 0 (the only level, uncompressed, 32 bits, no alpha picture).
    const Image* PartPicture(uint32_t width, uint32_t height) const;
    // Writes one locked level; returns the bytes it counts.
    uint32_t WriteLevel(uint32_t level, const Platform::LockedRect& locked, bool compressed) const;

    RenderSystem_D3D8& renderSystem_;
    std::shared_ptr<Platform::DeviceTexture> deviceTexture_;
};

}  // namespace CorvaneEngine
