#include "particles/CEmberParticleMeshList.h"

namespace EmberParticles {

void CEmberParticleMeshList::Read(CEmberReader& reader, CEmberAse* sceneToSearch) {
    scene = sceneToSearch;
    uint32_t sum = 0;
    reader.Each([&] {
        CEntry& entry = entries.emplace_back();
        entry.instance = scene->FindMeshInstance(reader.Int());
        entry.weight = reader.Int();
        entry.meshScale = reader.Float();
        entry.randomAxis = reader.Flag();
        sum += static_cast<uint32_t>(entry.weight);
    });
    weightSum = static_cast<int32_t>(sum);
}

}  // namespace EmberParticles
