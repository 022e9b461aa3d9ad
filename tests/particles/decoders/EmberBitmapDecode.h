#pragma once

// Decodes picture bytes with the particle kit's loader and keeps what it produced.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "particles/decoders/CBitmapLoader.h"
#include "particles/files/CMemoryFile.h"

namespace EmberTest {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool hasBuffer = false;
};

inline Decoded Decode(const std::vector<uint8_t>& file) {
    Engine::CMemoryFile memory(file.data(), static_cast<int>(file.size()));
    EmberParticles::CBitmapFile stream(memory);
    CBitmapIO::CBitmapLoader loader;
    Decoded result;
    result.ok = loader.Load(stream, 255, false, 0);
    result.width = loader.GetWidth();
    result.height = loader.GetHeight();
    result.hasBuffer = loader.GetPixels() != nullptr;
    if (result.hasBuffer) {
        result.rgba.assign(loader.GetPixels(), loader.GetPixels() + size_t(result.width) * result.height * 4);
    }
    return result;
}

// A failed load: false, no buffer and a size of 0 × 0.
inline void ExpectNoPicture(const Decoded& decoded, const char* name) {
    EXPECT_FALSE(decoded.ok) << name;
    EXPECT_FALSE(decoded.hasBuffer) << name;
    EXPECT_EQ(decoded.width, 0) << name;
    EXPECT_EQ(decoded.height, 0) << name;
}

}  // namespace EmberTest
