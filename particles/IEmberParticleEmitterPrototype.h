#pragma once

namespace EmberParticles {

class CEmberParticleLayerPrototype;

// What an emitter record offers besides the emitter operations: its layers.
class IEmberParticleEmitterPrototype {
public:
    virtual int GetNumLayers() const = 0;
    virtual CEmberParticleLayerPrototype* GetLayer(int index) const = 0;

protected:
    ~IEmberParticleEmitterPrototype() = default;
};

}  // namespace EmberParticles
