#pragma once

#include <vector>

#include "tools/TexturePackFrame.h"

namespace GameTools {

// One animation of a texture pack: its frames in order and their rate.
struct TexturePackLayer {
    float frameRate = 0.0f;  // frames per second; 0 when the file has none
    std::vector<TexturePackFrame> frames;
};

}  // namespace GameTools
