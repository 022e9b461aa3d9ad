#pragma once

#include <cstddef>

#include "particles/CEmberParticle.h"

namespace EmberParticles {

// The process-wide store of particles: a free list refilled by blocks of 64 records.
// Released when the last particle library is destroyed; the next particle builds it anew.
class CEmberParticlePool {
public:
    static constexpr int kBlockRecords = 64;

    // A fresh particle (default values).
    static CEmberParticle* Allocate();
    // Returns the particle to the free list.
    static void Free(CEmberParticle* particle);
    // Frees every block and empties the free list. Particles still in use must not be
    // touched afterwards.
    static void Release();

    static size_t GetBlockCount();
};

}  // namespace EmberParticles
