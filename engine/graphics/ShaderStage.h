#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {

// One texture stage of a material: a single texture, one texture cut into a grid of
// animation cells, or a numbered sequence of frame textures.
struct ShaderStage {
    enum Kind : uint32_t { kSingleTexture = 0, kTileGrid = 1, kFrameSequence = 2 };

    bool mipMap = false;
    uint32_t kind = kSingleTexture;
    uint32_t columns = 1;
    uint32_t rows = 1;
    uint16_t frameCount = 1;
    float speed = 0.0f;  // frames per second
    // Texture addressing in u and v: 0 clamps to the edge, any other value wraps.
    uint32_t wrap = 1;
    // For numbered frames the last characters are digit placeholders that the frame
    // number overwrites.
    std::string fileName;

    // The textures the stage shows: one a frame for numbered frames, otherwise one.
    uint32_t TextureCount() const { return kind == kFrameSequence ? frameCount : 1; }
};

}  // namespace CorvaneEngine
