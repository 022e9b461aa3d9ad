#pragma once

// Small effect documents for the tests that draw through the engine: pictures as TGA files
// and a still grid of particles.
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/EmberDocument.h"

namespace EmberTest {

using namespace Authoring;

// A 32-bit top-down TGA of `width` × `height` pixels given as 0xAARRGGBB, rows from the top.
inline std::string Tga(int width, int height, const std::vector<uint32_t>& pixels) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = char(width & 0xFF), bytes[13] = char(width >> 8);
    bytes[14] = char(height & 0xFF), bytes[15] = char(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (const uint32_t pixel : pixels) {
        for (const int shift : {0, 8, 16, 24}) bytes += char((pixel >> shift) & 0xFF);
    }
    return bytes;
}

// A soft round dot, white with alpha falling to the rim.
inline std::string Dot() {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const float fall = 1.0f - (dx * dx + dy * dy) / 64.0f;
            pixels.push_back(uint32_t(fall > 0.0f ? fall * 255.0f : 0.0f) << 24 | 0xFFFFFFu);
        }
    }
    return Tga(16, 16, pixels);
}

inline EmberCurve Constant(float value) { return EmberCurve{{{0.0f, value}}, false}; }

// A still grid of unturned particles: a uniform rectangle of `columns` × `rows` points,
// one single burst, no speed, direction (and so angle) 0.
inline EmberEmitter Grid(const std::string& name, int columns, int rows, float width, float height) {
    EmberEmitter emitter;
    emitter.name = name;
    emitter.shapeType = 4;
    emitter.uniformEmission = true;
    emitter.pointCount1 = columns;
    emitter.pointCount2 = rows;
    emitter.curves[15] = Constant(width);
    emitter.curves[16] = Constant(height);
    EmberLayer layer;
    layer.shape = 1;
    layer.flags = 1;
    layer.directionMode = 2;
    layer.curves[0] = Constant(1000.0f);
    layer.curves[2] = Constant(1.0f);
    layer.curves[7] = Constant(1.0f);
    emitter.layers.push_back(layer);
    return emitter;
}

}  // namespace EmberTest
