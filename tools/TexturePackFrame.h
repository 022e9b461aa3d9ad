#pragma once

#include <cstdint>
#include <vector>

namespace GameTools {

// One frame of a texture-pack layer: a rectangle of a page, maybe stored turned by 90
// degrees, its offset from the layer's first frame and an optional one-bit hit mask.
struct TexturePackFrame {
    // The page value of a frame that shows no page.
    static constexpr uint32_t kNoPage = 0xFFFFFFFFu;

    uint32_t page = 0;           // frame index in the pack's material
    float u1 = 0.0f, v1 = 0.0f;  // first corner in page texture coordinates
    float u2 = 1.0f, v2 = 1.0f;  // opposite corner
    bool rotated = false;        // shown width and height are swapped
    float x = 0.0f, y = 0.0f;    // offset from the layer's first frame, in pixels
    uint32_t maskWidth = 0;      // as shown (already swapped for a rotated frame)
    uint32_t maskHeight = 0;
    // Pixel (x, y) is bit x + maskWidth × y, least significant bit first; row 0 is the
    // bottom row. A set bit is opaque.
    std::vector<uint8_t> mask;

    // Whether the mask pixel is opaque. No mask: opaque everywhere. Points outside are
    // clamped to the mask's edge; a bit past the stored bytes, or a mask without pixels,
    // is transparent.
    bool IsOpaqueAt(int64_t px, int64_t py) const;
};

}  // namespace GameTools
