#pragma once

#include <cstdint>
#include <vector>

#include "particles/CEmberAse.h"
#include "particles/CEmberReader.h"

namespace EmberParticles {

// The meshes a layer's particles may carry, with their weights.
class CEmberParticleMeshList {
public:
    struct CEntry {
        CEmberAse::CMeshInstance* instance = nullptr;
        int32_t weight = 0;
        float meshScale = 1.0f;
        bool randomAxis = false;
    };

    // Entry count, then per entry: mesh instance id (resolved in `scene`), weight, mesh
    // scale and random-axis flag. The weight sum wraps around like 32-bit arithmetic.
    void Read(CEmberReader& reader, CEmberAse* scene);

    std::vector<CEntry> entries;
    int32_t weightSum = 0;
    CEmberAse* scene = nullptr;
};

}  // namespace EmberParticles
