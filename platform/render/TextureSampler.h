#pragma once

#include "platform/render/RasterTypes.h"

#include <cstdint>

namespace Platform {

// Samples a stage's texture the way the reference rasterizer does: coordinates in level-0
// texels << 16, point or bilinear filtering, wrap or clamp, mip level chosen by the stage.
class TextureSampler {
public:
    static uint32_t Sample(const StageSetup& stage, TextureFilter filter, float lod, int64_t u, int64_t v);

    // One level, no mip choice. u and v are in that level's texels << 16.
    static uint32_t SampleLevel(const DeviceTexture& texture, uint32_t level, bool wrapU, bool wrapV,
                                TextureFilter filter, int64_t u, int64_t v);
};

}  // namespace Platform
