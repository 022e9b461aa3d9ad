#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/ITexture.h"

namespace EmberParticles {

class CEmberParticleShape;

// One animation frame of a shape: its embedded picture file (or a frame of the host's
// image provider) and, once made, its device texture.
struct CEmberParticleShapeFrame {
    CEmberParticleShape* shape = nullptr;
    std::vector<uint8_t> bytes;
    std::unique_ptr<EmberGraphics::ITexture> texture;
    float baseWidth = 1.0f;
    float baseHeight = 1.0f;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;  // texture rectangle
};

}  // namespace EmberParticles
