/*
 * Integrates one-dimensional gradient noise analytically instead of sampling it. A gradient table
 * and a shuffled permutation are filled on first use and only read afterwards; InitNoise just
 * moves that cost to a chosen moment. NoiseIntegral splits its range at cell borders and builds
 * the result from the cell polynomial in CellIntegral.
 */
#include "particles/EmberNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace EmberParticles {

namespace {

constexpr int kCells = 512;
constexpr int kTableSize = 2 * kCells + 2;
// At f = 1 CellIntegral reduces to 0.5 g0 - g1 + 1.25 g1 - 0.75 g0 + 0.4 (g0 - g1) = 0.15 (g0 -
// g1).
constexpr float kWholeCell = 0.15f;

struct NoiseTables {
    float gradient[kTableSize];
    int permutation[kTableSize];
};

// The Windows C library's rand: state × 214013 + 2531011, bits 16-30 of the state.
class WindowsRand {
public:
    explicit WindowsRand(uint32_t seed) : state_(seed) {}
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

NoiseTables& Tables() {
    static NoiseTables tables = [] {
        NoiseTables built{};
        WindowsRand rand(548485);
        // All 512 gradients are drawn before the shuffle starts; another order or number of draws
        // would give different noise.
        for (int i = 0; i < kCells; ++i) {
            built.permutation[i] = i;
            built.gradient[i] = static_cast<float>(rand.Next() % 1024 - 512) / 512.0f;
        }
        for (int k = kCells - 1; k > 0; --k) std::swap(built.permutation[k], built.permutation[rand.Next() % kCells]);
        // Repeating the start lets cell + 1 be looked up without wrapping: cell 511 reads entry
        // 512, a copy of entry 0.
        for (int i = 0; i < kCells + 2; ++i) {
            built.permutation[kCells + i] = built.permutation[i];
            built.gradient[kCells + i] = built.gradient[i];
        }
        return built;
    }();
    return tables;
}

// The gradient at the left edge of cell `cell` (0-512).
float CellGradient(int cell) {
    const NoiseTables& tables = Tables();
    return tables.gradient[tables.permutation[cell]];
}

// The cell number modulo 512 of a whole number of any size.
int CellIndex(double whole) {
    double index = std::fmod(whole, static_cast<double>(kCells));
    // fmod keeps the sign of its argument, so -3 becomes 509.
    if (index < 0) index += kCells;
    return static_cast<int>(index);
}

// The antiderivative within a cell at fraction f.
float CellIntegral(int cell, float f) {
    const float g0 = CellGradient(cell);
    const float g1 = CellGradient(cell + 1);
    // The derivative is g0 f (1 - s) + g1 (f - 1) s with s = 3f² - 2f³: the two edge slopes
    // blended, and 0 at both edges.
    const float f2 = f * f;
    const float f3 = f2 * f;
    const float f4 = f3 * f;
    return 0.5f * g0 * f2 - g1 * f3 + (1.25f * g1 - 0.75f * g0) * f4 + 0.4f * (g0 - g1) * f4 * f;
}

}  // namespace

void InitNoise() { Tables(); }

float NoiseGradient(int index) { return Tables().gradient[std::clamp(index, 0, kTableSize - 1)]; }

int NoisePermutation(int index) { return Tables().permutation[std::clamp(index, 0, kTableSize - 1)]; }

float NoiseIntegral(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return 0.0f;
    const float low = std::min(a, b) + 10000.0f;
    const float high = std::max(a, b) + 10000.0f;
    const double lowWhole = std::floor(static_cast<double>(low));
    const double highWhole = std::floor(static_cast<double>(high));
    const float lowFraction = static_cast<float>(low - lowWhole);
    const float highFraction = static_cast<float>(high - highWhole);
    const int lowCell = CellIndex(lowWhole);
    const int highCell = CellIndex(highWhole);
    // The whole numbers are compared, not the cell indices, because bounds 512 apart share an
    // index without sharing a cell.
    if (lowWhole == highWhole) return CellIntegral(lowCell, highFraction) - CellIntegral(lowCell, lowFraction);
    const float lowerPart = CellIntegral(lowCell, 1.0f) - CellIntegral(lowCell, lowFraction);
    // From cell 272 to 275, 0.15 (g273 - g274) + 0.15 (g274 - g275) leaves 0.15 (g273 - g275); for
    // neighbouring cells the term is 0.
    const float wholeCells = kWholeCell * (CellGradient(lowCell + 1) - CellGradient(highCell));
    return lowerPart + wholeCells + CellIntegral(highCell, highFraction);
}

}  // namespace EmberParticles
