#pragma once

#include "platform/render/DeviceTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

// Smaller copies of textures for draws that show a texture smaller than it is. Sampling the
// full texture at a step of more than one texel a pixel skips texels, so strokes one texel
// thin (the letters of small text) can fall between the samples and vanish. A copy of the
// drawn size in which every texel is the area average of the texels it covers keeps each
// stroke in the picture. Copies are found again by the texture's content stamp and size, so
// a changed texture is never served a stale copy.
class MinifiedTextureCache {
public:
    // The area average of `source`'s level 0 at `width` x `height` (each at most the source's
    // side), colours weighted by alpha so that transparent texels lend no colour.
    static std::vector<uint32_t> AreaAverage(const DeviceTexture& source, uint32_t width, uint32_t height);

    // The copy of `source` at that size: made now when it is not kept yet. Null when the copy
    // cannot be made.
    std::shared_ptr<DeviceTexture> Find(const DeviceTexture& source, uint32_t width, uint32_t height);

    static constexpr size_t kKeptCopies = 64;
    static constexpr uint64_t kMaxKeptTexels = uint64_t{16} << 20;

private:
    struct Copy {
        uint64_t stamp = 0;
        uint32_t width = 0, height = 0;
        uint64_t lastUse = 0;
        std::shared_ptr<DeviceTexture> texture;
    };

    void MakeRoom(uint64_t texels);

    std::vector<Copy> copies_;
    uint64_t uses_ = 0;
};

}  // namespace Platform
