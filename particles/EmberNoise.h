#pragma once

namespace EmberParticles {

// One-dimensional gradient noise over 512 cells. The tables are built once per process
// from the Windows C library's rand sequence seeded with 548485 (a private copy: the
// process's rand is left alone).
void InitNoise();

// The integral of the noise over [min(a, b) + 10000, max(a, b) + 10000] in closed form:
// partial cells at the ends, whole cells in between (they telescope). 0 when a bound is
// not finite.
float NoiseIntegral(float a, float b);

// Table entries, for tests: the gradient of permutation[index] and the permutation itself
// (index 0-1025).
float NoiseGradient(int index);
int NoisePermutation(int index);

}  // namespace EmberParticles
