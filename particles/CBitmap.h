#pragma once

#include <cstdlib>

namespace EmberParticles::EmberGraphics {

// A picture record made by the host's CreateBitmap: 32-bit pixels (bytes R, G, B, A in
// memory order), rows top to bottom without gaps. Pixels the kit hands over, and those a
// host sets on a bitmap made from a whole file, come from std::malloc.
class CBitmap {
public:
    virtual ~CBitmap() = default;

    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int flag = 0;  // the host's own use
};

// Frees the bitmap's pixels with std::free, unless they are `kept` (a buffer the caller
// still owns), then deletes the bitmap.
inline void ReleaseBitmap(CBitmap* bitmap, const void* kept) {
    if (bitmap == nullptr) return;
    if (bitmap->pixels != kept) std::free(bitmap->pixels);
    delete bitmap;
}

}  // namespace EmberParticles::EmberGraphics
