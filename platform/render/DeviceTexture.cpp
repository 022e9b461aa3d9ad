/*
 * Builds a texture's mip chain, hands levels out for writing and converts what was written into
 * 32-bit texels. The constructor sizes each level's buffers and converts the zeroed contents once;
 * after that a level goes through LockRect, the caller's writes and UnlockRect, which runs
 * RefreshTexels. The two 32-bit formats have no second buffer, so writes to them reach the sampled
 * texels before the unlock. Content stamps are drawn from a counter shared by all textures.
 */
#include "platform/render/DeviceTexture.h"

#include "platform/render/DxtDecoder.h"
#include "platform/render/SpanKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Platform {

bool IsBlockCompressed(TextureFormat format) { return format >= TextureFormat::Dxt1 && format <= TextureFormat::Dxt5; }

namespace {

uint32_t TexelBytes(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8G8B8:
            return 3;
        case TextureFormat::A4R4G4B4:
        case TextureFormat::R5G6B5:
            return 2;
        default:
            return 4;
    }
}

// Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255 and 8
// becomes 136.
uint32_t Expand4(uint32_t v) { return v * 17; }
// The top bits refill the low ones, so that full intensity stays full: 31 gives 248 | 7 = 255,
// where a plain shift would stop at 248.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// Content stamps and identities come from one counter, so no two are ever equal.
std::atomic<uint64_t> lastStamp{0};

// Relaxed order is enough because only uniqueness matters, not the order of other memory. The
// first stamp is 1.
uint64_t NextStamp() { return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

// The longer side decides the length, as the shorter one stays at 1: 8 x 2 goes to 4 x 1, 2 x 1
// and 1 x 1, which makes 4 levels.
uint32_t DeviceTexture::FullChainLength(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        ++levels;
    }
    return levels;
}

DeviceTexture::DeviceTexture(uint32_t width, uint32_t height, uint32_t levels, TextureFormat format)
    : format_(format), identity_(NextStamp()) {
    RenewContentStamp();
    uint32_t chain = FullChainLength(width, height);
    levels = (levels == 0) ? chain : std::min(levels, chain);
    levels_.resize(levels);
    bool sharesStorage = format == TextureFormat::A8R8G8B8 || format == TextureFormat::X8R8G8B8;
    for (uint32_t i = 0; i < levels; ++i) {
        Level& level = levels_[i];
        level.width = LevelSide(width, i);
        level.height = LevelSide(height, i);
        size_t texels = static_cast<size_t>(level.width) * level.height;
        level.decoded.assign(texels + kSpanReadPadding, 0u);
        // Points into `decoded`, so that vector must not be reallocated later without setting this
        // again.
        level.texels = level.decoded.data();
        if (IsBlockCompressed(format)) {
            // For compressed formats the pitch spans a row of blocks, not of texels: a DXT1 level
            // 5 wide has 2 blocks of 8 bytes, pitch 16.
            level.pitch = (level.width + 3) / 4 * DxtDecoder::BlockBytes(format);
            level.stored.assign(DxtDecoder::LevelBytes(format, level.width, level.height), 0);
        } else {
            level.pitch = level.width * TexelBytes(format);
            if (!sharesStorage) level.stored.assign(static_cast<size_t>(level.pitch) * level.height, 0);
        }
        RefreshTexels(level);
    }
}

RenderResult DeviceTexture::LockRect(uint32_t level, LockedRect& locked) {
    if (level >= levels_.size() || levels_[level].locked) return RenderResult::InvalidCall;
    Level& l = levels_[level];
    l.locked = true;
    RenewContentStamp();
    // An empty `stored` marks a format whose texels are locked directly.
    locked.bits = l.stored.empty() ? static_cast<void*>(l.decoded.data()) : static_cast<void*>(l.stored.data());
    locked.pitch = l.pitch;
    return RenderResult::Ok;
}

RenderResult DeviceTexture::UnlockRect(uint32_t level) {
    if (level >= levels_.size() || !levels_[level].locked) return RenderResult::InvalidCall;
    levels_[level].locked = false;
    RefreshTexels(levels_[level]);
    RenewContentStamp();
    return RenderResult::Ok;
}

void DeviceTexture::RenewContentStamp() { contentStamp_ = NextStamp(); }

void DeviceTexture::RefreshTexels(Level& level) {
    size_t count = static_cast<size_t>(level.width) * level.height;
    uint32_t* out = level.decoded.data();
    // Not read for the two 32-bit formats, whose `stored` is empty.
    const uint8_t* in = level.stored.data();
    switch (format_) {
        case TextureFormat::A8R8G8B8:
            break;
        case TextureFormat::X8R8G8B8:
            // Works in place on the locked memory, so the caller's unused top byte is overwritten
            // with opaque alpha.
            for (size_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
            break;
        case TextureFormat::R8G8B8:
            for (size_t i = 0; i < count; ++i, in += 3) {
                out[i] = 0xFF000000u | (uint32_t(in[2]) << 16) | (uint32_t(in[1]) << 8) | in[0];
            }
            break;
        case TextureFormat::A4R4G4B4:
            for (size_t i = 0; i < count; ++i, in += 2) {
                uint32_t w = in[0] | (in[1] << 8);
                // The word 0x8F00 has alpha 8 and red 15 and becomes 0x88FF0000.
                out[i] = (Expand4(w >> 12) << 24) | (Expand4((w >> 8) & 15) << 16) | (Expand4((w >> 4) & 15) << 8) |
                         Expand4(w & 15);
            }
            break;
        case TextureFormat::R5G6B5:
            for (size_t i = 0; i < count; ++i, in += 2) {
                uint32_t w = in[0] | (in[1] << 8);
                out[i] = 0xFF000000u | (Expand5(w >> 11) << 16) | (Expand6((w >> 5) & 63) << 8) | Expand5(w & 31);
            }
            break;
        default:
            if (IsBlockCompressed(format_)) DxtDecoder::DecodeLevel(format_, in, level.width, level.height, out);
            break;
    }
}

}  // namespace Platform
