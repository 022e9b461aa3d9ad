#pragma once

#include <cstdint>

namespace CorvaneEngine {

// What the texture code reads from the rest of the engine: the engine variables
// r_use_mip_mapping and r_show_mip_maps, and the render system's texture limits (whether
// a render system exists, its largest texture and its texture-format set, bit 1 << code).
// The engine keeps it current; tests set it directly.
struct TextureEnvironment {
    bool useMipMapping = true;
    bool showMipMaps = false;
    bool hasRenderSystem = false;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t textureFormats = 0;

    bool SupportsFormat(uint32_t code) const { return code < 32 && (textureFormats >> code & 1u) != 0; }
};

TextureEnvironment& CurrentTextureEnvironment();

}  // namespace CorvaneEngine
