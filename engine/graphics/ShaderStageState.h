#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/AnimationControl.h"

namespace CorvaneEngine {

class ShaderTextures;

// What one stage of a shader in use keeps: the clock of its frames, the frame (or, for a
// tile grid, the cell's texture transform) it shows, and its shared texture set.
struct ShaderStageState {
    std::unique_ptr<AnimationControl> animation;
    uint32_t currentFrame = 0;
    ShaderTextures* textures = nullptr;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

}  // namespace CorvaneEngine
