#pragma once

#include <cstdint>

#include "particles/CEmberParticle.h"

namespace EmberParticles {

class CEmberParticleEmitter;
class CEmberParticleLayer;
class CEmberParticleLibrary;
struct CEmberParticleShapeFrame;

// Draws the particles of one layer as textured, coloured quads: it fills the library's
// staging array and hands it to the device through the library's particle vertex buffer,
// appending after the library's write position until the buffer is full.
class CEmberParticleRenderer {
public:
    // Particles at this opacity or below are not drawn.
    static constexpr float kMinimumOpacity = 0.01f;

    explicit CEmberParticleRenderer(CEmberParticleLibrary& library);

    // Draws the emitters attached to the layer's particles, then the layer's own particles
    // (the whole list from `first` to `last`, which may chain the lists of other layers)
    // with the drawing emitter's colour factor, scale, offset and transform. Returns the
    // particles drawn. Throws CEmberGraphicsException "Can't copy data to particles vertex
    // buffer" when the device refuses the vertices or the draw; the library's write
    // position then stays where it was before the refused flush.
    int Draw(CEmberParticleLayer& layer, int maxParticles, bool randomSubset);

    // The colour word of four channels in 0..1 (NaN counts as 0), 0xAARRGGBB or, for
    // devices that want it, 0xAABBGGRR.
    static uint32_t PackColor(const float color[4], bool rgba);

private:
    int DrawAttached(CEmberParticleLayer& layer, int maxParticles, bool randomSubset);
    CEmberParticle* FirstWalked(const CEmberParticleLayer& layer, bool oldestFirst, int maxParticles,
                                bool randomSubset) const;
    void UseFrame(const CEmberParticle& particle);
    // Builds the particle's quad into the staging array; false when a corner is not finite.
    bool AddQuad(const CEmberParticle& particle);
    void DrawPosition(const CEmberParticle& particle, float out[3]) const;
    void QuadAxes(const CEmberParticle& particle, float a[3], float b[3]) const;
    uint32_t Color(const CEmberParticle& particle) const;
    void PublishMeshTransform(const CEmberParticle& particle, const float position[3]);
    void Flush();

    CEmberParticleLibrary& library_;
    CEmberParticleEmitter* drawing_ = nullptr;
    CEmberParticleLayer* currentLayer_ = nullptr;
    const CEmberParticleShapeFrame* currentFrame_ = nullptr;
    bool hasFrame_ = false;
    int vertexSize_;
    bool screenVertices_;
    bool rgba_ = false;
    int pendingQuads_ = 0;
};

}  // namespace EmberParticles
