#pragma once

namespace EmberParticles::EmberGraphics {

// A picture record made by the host's CreateBitmap: 32-bit pixels (bytes R, G, B, A in
// memory order), rows top to bottom without gaps.
class CBitmap {
public:
    virtual ~CBitmap() = default;

    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int flag = 0;  // the host's own use
};

}  // namespace EmberParticles::EmberGraphics
