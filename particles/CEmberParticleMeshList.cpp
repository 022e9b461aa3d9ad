/*
 * Reads a weighted list of meshes and picks one for a new particle. Read resolves each mesh id
 * through the scene and stores the weight total, which PickMesh then relies on through PickEntry.
 * Picks draw from the passed generator and leave the list unchanged.
 */
#include "particles/CEmberParticleMeshList.h"

#include <cmath>

namespace EmberParticles {

void CEmberParticleMeshList::Read(CEmberReader& reader, CEmberAse* sceneToSearch) {
    scene = sceneToSearch;
    int64_t sum = 0;
    reader.Each([&] {
        CEntry& entry = entries.emplace_back();
        entry.instance = scene->FindMeshInstance(reader.Int());
        entry.weight = reader.Int();
        entry.meshScale = reader.Float();
        entry.randomAxis = reader.Flag();
        sum += entry.weight;
    });
    weightSum = sum;
}

const CEmberParticleMeshList::CEntry& CEmberParticleMeshList::PickEntry(CEmberRandom& random) const {
    if (entries.size() == 1) return entries.front();
    if (weightSum <= 0) return entries[random.NextInt() % entries.size()];
    // With weights 2, 3 and 5 and a draw of 6, 6 less 2 is 4, 4 less 3 is 1, and 5 exceeds 1, so
    // the third entry is chosen.
    int64_t remaining = static_cast<int64_t>(random.NextInt() % static_cast<uint64_t>(weightSum));
    for (const CEntry& entry : entries) {
        if (entry.weight > remaining) return entry;
        remaining -= entry.weight;
    }
    return entries.back();
}

CEmberParticleMeshList::CPick CEmberParticleMeshList::PickMesh(CEmberRandom& random) const {
    CPick pick;
    if (entries.empty()) return pick;
    const CEntry& entry = PickEntry(random);
    pick.instance = entry.instance;
    pick.scale = entry.meshScale;
    if (!entry.randomAxis) return pick;
    float squared = 0.0f;
    // Very short vectors are drawn again, so the division by the length below cannot meet a value
    // near zero.
    do {
        for (float& value : pick.axis) value = random.NextSignedFloat();
        squared = pick.axis[0] * pick.axis[0] + pick.axis[1] * pick.axis[1] + pick.axis[2] * pick.axis[2];
    } while (squared < 0.1f);
    const float length = std::sqrt(squared);
    for (float& value : pick.axis) value /= length;
    pick.angle = random.NextAngle();
    return pick;
}

}  // namespace EmberParticles
