#pragma once

#include "platform/render/LargePageAllocator.h"
#include "platform/render/RenderResult.h"
#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

// A texture of the software device. Its levels are kept in the format they were created
// with for locking, and as packed 0xAARRGGBB texels for sampling; the texels are brought up
// to date when a level is unlocked (block-compressed levels are decoded then). Textures
// survive device resets. The device holds a shared reference while a texture is bound.
class DeviceTexture {
public:
    // levels 0 asks for the whole chain down to 1 x 1. Sizes are checked by the device.
    DeviceTexture(uint32_t width, uint32_t height, uint32_t levels, TextureFormat format);

    TextureFormat Format() const { return format_; }
    uint32_t LevelCount() const { return static_cast<uint32_t>(levels_.size()); }
    uint32_t Width(uint32_t level = 0) const { return levels_[level].width; }
    uint32_t Height(uint32_t level = 0) const { return levels_[level].height; }

    // Hands out the memory of a whole level: rows tightly packed. One lock per level at a time.
    RenderResult LockRect(uint32_t level, LockedRect& locked);
    RenderResult UnlockRect(uint32_t level);

    // Texels of a level for sampling, row 0 first, Width(level) apart.
    const uint32_t* Texels(uint32_t level) const { return levels_[level].texels; }
    // Renewed whenever the texels may change (made, locked, unlocked) and never shared by two
    // textures: what was worked out from the texels holds while the stamp stays the same.
    uint64_t ContentStamp() const { return contentStamp_; }
    // Given when the texture is made and never given to another texture, unlike its address:
    // a texture made where a freed one lay is a different texture.
    uint64_t Identity() const { return identity_; }

    static uint32_t FullChainLength(uint32_t width, uint32_t height);
    static uint32_t LevelSide(uint32_t side, uint32_t level) { return std::max<uint32_t>(side >> level, 1u); }

private:
    struct Level {
        uint32_t width = 0, height = 0;
        uint32_t pitch = 0;
        std::vector<uint8_t> stored;  // the level as locked; empty when it is `decoded` itself
        std::vector<uint32_t, LargePageAllocator<uint32_t>> decoded;  // 0xAARRGGBB texels
        uint32_t* texels = nullptr;
        bool locked = false;
    };

    void RefreshTexels(Level& level);
    void RenewContentStamp();

    TextureFormat format_;
    uint64_t identity_ = 0;
    uint64_t contentStamp_ = 0;
    std::vector<Level> levels_;
};

}  // namespace Platform
