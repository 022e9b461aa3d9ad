#pragma once

#include <cstdint>

namespace CorvaneEngine {

// The render system's texture limits as the texture code reads them: whether a render
// system exists, its largest texture and its texture-format set (bit 1 << format code).
struct TextureEnvironment {
    bool hasRenderSystem = false;
    uint32_t maxTextureWidth = 4096;
    uint32_t maxTextureHeight = 4096;
    uint32_t textureFormats = 0;

    bool SupportsFormat(uint32_t code) const { return code < 32 && (textureFormats >> code & 1u) != 0; }
};

// The limits of the render system when one exists. Without one, the stand-in limits: no
// device, 4096 texels, no format, unless a test or tool set others.
TextureEnvironment CurrentTextureEnvironment();
TextureEnvironment& StandInTextureEnvironment();

// The engine variables r_use_mip_mapping (on without a configuration) and r_show_mip_maps
// (off without one).
bool UseMipMapping();
bool ShowMipMaps();

}  // namespace CorvaneEngine
