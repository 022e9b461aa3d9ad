#include "particles/CEmberParticleLayer.h"

#include <algorithm>
#include <utility>

#include "particles/CEmberParticleEmitter.h"
#include "particles/CEmberParticleShape.h"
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

void CEmberParticleLayer::SelectFrame(int frame) {
    const CEmberParticleShape* shape = record->shape;
    if (shape != nullptr && !shape->frames.empty()) {
        const int last = static_cast<int>(shape->frames.size()) - 1;
        const CEmberParticleShapeFrame& chosen = shape->frames[static_cast<size_t>(std::clamp(frame, 0, last))];
        frameRect[0] = chosen.left;
        frameRect[1] = chosen.top;
        frameRect[2] = chosen.right;
        frameRect[3] = chosen.bottom;
        frameWidth = chosen.baseWidth;
        frameHeight = chosen.baseHeight;
    } else {
        frameRect[0] = frameRect[1] = 0.0f;
        frameRect[2] = frameRect[3] = 1.0f;
        frameWidth = frameHeight = 64.0f;
    }
    if (record->flipHorizontally) std::swap(frameRect[0], frameRect[2]);
    if (emitter->Is3D() != record->flipVertically) std::swap(frameRect[1], frameRect[3]);
    framePivot[0] = record->pivot[0];
    framePivot[1] = record->pivot[1];
}

}  // namespace EmberParticles
