#include "particles/CEmberParticleLayer.h"

#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticlePool.h"

namespace EmberParticles {

CEmberParticleLayer::CEmberParticleLayer(CEmberParticleLayerPrototype* layerRecord, CEmberParticleEmitter* owner)
    : record(layerRecord), emitter(owner) {
    hasOwnRotation = record->rotation[0] != 0.0f || record->rotation[1] != 0.0f || record->rotation[2] != 0.0f;
    for (int i = 0; i < 3; ++i) ownRotation[i][i] = orientation[i][i] = 1.0f;
}

CEmberParticleLayer::~CEmberParticleLayer() { Restart(); }

void CEmberParticleLayer::Restart() {
    while (first != nullptr) FreeParticle(first);
    burstDone = false;
    emissionCarry = 0.0f;
}

CEmberParticle* CEmberParticleLayer::AddParticle() {
    CEmberParticle* particle = CEmberParticlePool::Allocate();
    particle->layer = this;
    particle->next = first;
    if (first != nullptr) first->previous = particle;
    first = particle;
    if (last == nullptr) last = particle;
    ++particleCount;
    return particle;
}

void CEmberParticleLayer::FreeParticle(CEmberParticle* particle) {
    for (const CEmberParticle::CAttached& attached : particle->attached) delete attached.emitter;
    (particle->previous != nullptr ? particle->previous->next : first) = particle->next;
    (particle->next != nullptr ? particle->next->previous : last) = particle->previous;
    --particleCount;
    CEmberParticlePool::Free(particle);
}

}  // namespace EmberParticles
