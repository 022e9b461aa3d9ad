/*
 * Splices non-empty lists end to start and lends the combined tail and count to the first layer.
 * Each layer's own ends and count are saved before that and written back by the destructor. The
 * layers must outlive the chain and keep their lists unchanged meanwhile.
 */
#include "particles/CEmberLayerChain.h"

#include "particles/CEmberParticleLayer.h"

namespace EmberParticles {

CEmberLayerChain::CEmberLayerChain(const std::vector<CEmberParticleLayer*>& layers) {
    int total = 0;
    for (CEmberParticleLayer* layer : layers) {
        if (layer == nullptr || layer->first == nullptr) continue;
        if (!saved_.empty()) {
            saved_.back().last->next = layer->first;
            layer->first->previous = saved_.back().last;
        }
        saved_.push_back({layer, layer->first, layer->last, layer->particleCount});
        total += layer->particleCount;
    }
    if (saved_.empty()) return;
    drawing_ = saved_.front().layer;
    drawing_->last = saved_.back().last;
    // Lists of 3 and 2 particles give 5 here.
    drawing_->particleCount = total;
}

CEmberLayerChain::~CEmberLayerChain() {
    for (const CSaved& saved : saved_) {
        saved.layer->first = saved.first;
        saved.layer->last = saved.last;
        saved.layer->particleCount = saved.count;
        saved.first->previous = nullptr;
        saved.last->next = nullptr;
    }
}

}  // namespace EmberParticles
