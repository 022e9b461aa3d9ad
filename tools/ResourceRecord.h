#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/ShaderDescriptor.h"

namespace GameTools {

// One resource named in a "resources.xml" file, waiting to be created: its kind, its full
// resource name and what its creation needs.
struct ResourceRecord {
    enum Kind : uint32_t { kShader = 0, kModel = 1, kParticleSystem = 2, kTexturePack = 3 };

    Kind kind = kShader;
    std::string name;
    bool temporaryTextures = true;

    // Shaders.
    CorvaneEngine::ShaderDescriptor material;
    bool noSharing = false;  // frame pre-load entries only
    int32_t lifeTime = -1;
    bool doNotSkipFrames = false;

    // Models, particle systems and texture packs.
    std::string path;
    // Models.
    bool vertexColours = true;
    bool animated = false;
    float animationSpeed = -1.0f;
};

}  // namespace GameTools
