#pragma once

#include <cstdint>
#include <vector>

#include "particles/CEmberAse.h"
#include "particles/CEmberRandom.h"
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

    // What a new particle carries.
    struct CPick {
        CEmberAse::CMeshInstance* instance = nullptr;
        float axis[3] = {0.0f, 0.0f, 1.0f};
        float angle = 0.0f;
        float scale = 1.0f;
    };

    // Entry count, then per entry: mesh instance id (resolved in `scene`), weight, mesh
    // scale and random-axis flag. The weights are summed in 64 bits.
    void Read(CEmberReader& reader, CEmberAse* scene);
    // An entry chosen by weight (uniformly when the weights do not sum to a positive
    // number), its mesh scale and, for a random-axis entry, a random unit axis and angle.
    // An empty list gives no instance, axis (0, 0, 1), angle 0 and scale 1.
    CPick PickMesh(CEmberRandom& random = CEmberRandom::Instance()) const;

    std::vector<CEntry> entries;
    int64_t weightSum = 0;
    CEmberAse* scene = nullptr;

private:
    const CEntry& PickEntry(CEmberRandom& random) const;
};

}  // namespace EmberParticles
