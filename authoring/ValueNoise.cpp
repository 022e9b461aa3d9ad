/*
 * Hashes whole lattice coordinates with the seed, then blends the four hashes around a point. At
 * does this at one scale and Fractal adds up several scales. Noise values depend on the seed and
 * the arguments alone, while RandomSequence changes its state on each draw, so there the order of
 * calls matters.
 */
#include "authoring/ValueNoise.h"

#include <cmath>

namespace Authoring {
namespace {

uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float ValueNoise::Hash(int32_t x, int32_t y) const {
    uint32_t h = Mix(static_cast<uint32_t>(x) * 0x9e3779b1u ^ Mix(static_cast<uint32_t>(y) + seed_ * 0x85ebca77u));
    // The top 24 bits fit a float exactly, so 0xffffff gives 1.0 and 0 gives 0.0.
    return static_cast<float>(h >> 8) / 16777215.0f;
}

float ValueNoise::At(float x, float y) const {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx);
    const int32_t iy = static_cast<int32_t>(fy);
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float top = Lerp(Hash(ix, iy), Hash(ix + 1, iy), tx);
    const float bottom = Lerp(Hash(ix, iy + 1), Hash(ix + 1, iy + 1), tx);
    return Lerp(top, bottom, ty);
}

float ValueNoise::Fractal(float x, float y, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave is shifted so that lattice points of different octaves do not line up.
        sum += weight * At(x + 17.3f * static_cast<float>(octave), y - 9.1f * static_cast<float>(octave));
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; zero octaves return 0 instead of dividing by
    // zero.
    return total > 0.0f ? sum / total : 0.0f;
}

uint32_t RandomSequence::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return Mix(state_);
}

}  // namespace Authoring
