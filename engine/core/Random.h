#pragma once

#include <cstdint>

// The engine's one random generator: a 32-bit seed shared by the whole program
// (seed := seed × 1664525 + 1013904223; value := (seed >> 16) & 0x7FFF). Every draw
// advances the seed once.
namespace CorvaneEngine {

// The seed's start value before the engine sets it.
inline constexpr uint32_t kInitialRandomSeed = 1;
// The seed the engine object sets when it is created.
inline constexpr uint32_t kEngineRandomSeed = 1235;

void SetRandomSeed(uint32_t seed);
uint32_t GetRandomSeed();

// Advances the seed and gives the next value, 0 to 32767.
uint32_t NextRandomValue();
// 0 to n − 1; 0 when n is 0.
uint32_t Random(uint32_t n);
// 0 to 1, both ends included.
float RandomFloat();
// a + (b − a) × RandomFloat().
float RandomRange(float a, float b);
// minimum to maximum, both included; a reversed range is taken the right way round.
int32_t RandomIntRange(int32_t minimum, int32_t maximum);
// centre ± spread.
float RandomSpread(float centre, float spread);

}  // namespace CorvaneEngine
