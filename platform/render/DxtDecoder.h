#pragma once

#include "platform/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

// Decodes 4 x 4 texel blocks of the DXT1 to DXT5 formats into packed 0xAARRGGBB texels.
// DXT2 and DXT4 hold premultiplied colour and decode exactly like DXT3 and DXT5.
// As graphics hardware does, the colour block of DXT2 to DXT5 always uses four colours;
// only DXT1 switches to three colours and transparent black when colour 0 <= colour 1.
class DxtDecoder {
public:
    static uint32_t BlockBytes(TextureFormat format);  // 8 for DXT1, 16 for the others
    static size_t LevelBytes(TextureFormat format, uint32_t width, uint32_t height);

    // One block into 16 texels, row by row.
    static void DecodeBlock(TextureFormat format, const uint8_t* block, uint32_t texels[16]);
    // A whole level: block rows from row 0 down, blocks left to right; texels past the
    // level's width or height are dropped. `out` holds width x height texels.
    static void DecodeLevel(TextureFormat format, const uint8_t* blocks, uint32_t width, uint32_t height,
                            uint32_t* out);
};

}  // namespace Platform
