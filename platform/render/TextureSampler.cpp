/*
 * Computes one texture sample at a time in scalar code. Sample picks one or two mip levels from
 * the stage's mip filter and the level of detail, and rescales the level-0 coordinates to each.
 * SampleLevel then turns them into texel addresses and filters within the level, and Blend mixes
 * two levels. Nothing is kept between calls.
 */
#include "platform/render/TextureSampler.h"

#include "platform/render/DeviceTexture.h"
#include "platform/render/PixelMath.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

int64_t Address(int64_t index, int64_t size, bool wrap) {
    if (wrap) {
        // The remainder takes the sign of the index: -1 in a row of 4 gives -1, which becomes 3.
        int64_t r = index % size;
        return r < 0 ? r + size : r;
    }
    return std::clamp<int64_t>(index, 0, size - 1);
}

// Level-0 texel coordinates scaled to another level of the chain.
int64_t ToLevel(int64_t coordinate, uint32_t levelSize, uint32_t baseSize) {
    if (levelSize == baseSize) return coordinate;
    // The product of a 64-bit coordinate and a 32-bit size may not fit in 64 bits.
    __int128 scaled = static_cast<__int128>(coordinate) * levelSize;
    int64_t q = static_cast<int64_t>(scaled / baseSize);
    // Rounds down, not towards zero: -3 scaled from size 2 to size 1 gives -2, so the rounding
    // does not change direction at coordinate 0.
    return (scaled % baseSize != 0 && scaled < 0) ? q - 1 : q;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= PixelMath::LerpChannel(PixelMath::Channel(a, shift), PixelMath::Channel(b, shift), weight) << shift;
    }
    return out;
}

}  // namespace

uint32_t TextureSampler::SampleLevel(const DeviceTexture& texture, uint32_t level, bool wrapU, bool wrapV,
                                     TextureFilter filter, int64_t u, int64_t v) {
    const int64_t width = texture.Width(level), height = texture.Height(level);
    const uint32_t* texels = texture.Texels(level);
    // Every filter other than Linear is read as a point sample.
    if (filter != TextureFilter::Linear) {
        int64_t x = Address(PixelMath::PointTexelSteps(u) >> 8, width, wrapU);
        int64_t y = Address(PixelMath::PointTexelSteps(v) >> 8, height, wrapV);
        return texels[y * width + x];
    }
    // Steps are 1/256 texel. The shift rounds down and the mask keeps the matching remainder: -64
    // means texel -1 with weight 192. Each neighbour is addressed separately, so with wrapping the
    // last texel blends into the first.
    int64_t su = PixelMath::BilinearTexelSteps(u), sv = PixelMath::BilinearTexelSteps(v);
    int64_t x0 = Address(su >> 8, width, wrapU), x1 = Address((su >> 8) + 1, width, wrapU);
    int64_t y0 = Address(sv >> 8, height, wrapV), y1 = Address((sv >> 8) + 1, height, wrapV);
    return PixelMath::Bilinear(texels[y0 * width + x0], texels[y0 * width + x1], texels[y1 * width + x0],
                               texels[y1 * width + x1], static_cast<uint32_t>(su & 255),
                               static_cast<uint32_t>(sv & 255));
}

uint32_t TextureSampler::Sample(const StageSetup& stage, TextureFilter filter, float lod, int64_t u, int64_t v) {
    const DeviceTexture& texture = *stage.texture;
    const uint32_t last = texture.LevelCount() - 1;
    auto sampleAt = [&](uint32_t level) {
        return SampleLevel(texture, level, stage.wrapU, stage.wrapV, filter,
                           ToLevel(u, texture.Width(level), texture.Width()),
                           ToLevel(v, texture.Height(level), texture.Height()));
    };
    // Written as a negation so that a NaN level of detail also ends up at level 0.
    if (stage.mipFilter == TextureFilter::None || last == 0 || !(lod > 0)) return sampleAt(0);
    if (stage.mipFilter == TextureFilter::Point) {
        return sampleAt(std::min<uint32_t>(static_cast<uint32_t>(std::floor(lod + 0.5f)), last));
    }
    float whole = std::floor(lod);
    // Capped before the conversion, since a float too large for the integer type has no defined
    // result.
    uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(std::min(whole, 64.0f)), last);
    uint32_t second = std::min(first + 1, last);
    // A level of detail of 1.25 reads levels 1 and 2 with weight 64.
    uint32_t weight = static_cast<uint32_t>((lod - whole) * 256.0f);
    if (first == second || weight == 0) return sampleAt(first);
    return Blend(sampleAt(first), sampleAt(second), std::min(weight, 255u));
}

}  // namespace Platform
