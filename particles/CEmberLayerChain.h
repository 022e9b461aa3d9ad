#pragma once

#include <vector>

namespace EmberParticles {

class CEmberParticleLayer;
struct CEmberParticle;

// Links the particle lists of several run-time layers (one layer index of several live
// emitters) into one list, in the given order, so that one layer draws them all; the
// lists are separated again when the chain goes out of scope, also when drawing throws.
class CEmberLayerChain {
public:
    explicit CEmberLayerChain(const std::vector<CEmberParticleLayer*>& layers);
    ~CEmberLayerChain();
    CEmberLayerChain(const CEmberLayerChain&) = delete;
    CEmberLayerChain& operator=(const CEmberLayerChain&) = delete;

    // The first layer with particles, whose list now runs through all the others; null
    // when no layer has particles.
    CEmberParticleLayer* GetDrawingLayer() const { return drawing_; }

private:
    struct CSaved {
        CEmberParticleLayer* layer;
        CEmberParticle* first;
        CEmberParticle* last;
        int count;
    };

    std::vector<CSaved> saved_;
    CEmberParticleLayer* drawing_ = nullptr;
};

}  // namespace EmberParticles
