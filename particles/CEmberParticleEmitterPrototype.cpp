/*
 * Fills an emitter record from the reader and answers questions about it. Curves and plain fields
 * alternate in the stream, so the order of the read calls is the format itself. A record held by a
 * layer links to that layer's owner, which is how a sub-emitter finds its top-level record.
 */
#include "particles/CEmberParticleEmitterPrototype.h"

#include "particles/CEmberFile.h"
#include "particles/EmberFloats.h"

namespace EmberParticles {

CEmberParticleEmitterPrototype::CEmberParticleEmitterPrototype(CEmberFile* ownerFile,
                                                               CEmberParticleLayerPrototype* holder)
    : parentLayer(holder),
      parentRecord(holder == nullptr ? nullptr : holder->owner),
      file(ownerFile),
      library(ownerFile->GetLibrary()) {}

CEmberParticleEmitterPrototype::~CEmberParticleEmitterPrototype() = default;

// The twenty curves are filled once each across these calls; a read moved out of order would shift
// the fields after it.
void CEmberParticleEmitterPrototype::Read(CEmberReader& reader, int depth) {
    ReadCurves(reader);
    externalForce[0] = reader.Float();
    externalForce[1] = reader.Float();
    externalForce[2] = 0.0f;
    reader.Curve(curves[7]);
    ReadLayers(reader, depth);
    name = reader.String();
    for (float& channel : tint) channel = reader.Float();
    uniformEmission = reader.Flag();
    pointCount1 = reader.Int();
    // Older files hold one count, which then serves for both.
    pointCount2 = reader.Version() >= CEmberReader::kVersionSecondPointCount ? reader.Int() : pointCount1;
    reverseDirection = reader.Flag();
    bothDirections = reader.Flag();
    shapeType = reader.Int();
    // Only the lowest bit counts: 3 gives true, 2 gives false.
    is3D = (reader.Int() & k3DFlag) != 0;
    reader.Curves(curves, {18, 19, 4});
    subEmitterTrigger = reader.Int();
    duration = reader.Float();
}

void CEmberParticleEmitterPrototype::ReadCurves(CEmberReader& reader) {
    reader.Curves(curves, {0, 10, 1, 3, 5, 2, 11, 12, 13, 6, 8, 14, 15});
    if (reader.Version() >= CEmberReader::kVersionSecondPointCount) {
        reader.Curve(curves[kShapeHeightCurve]);
    } else {
        // Old files kept one shape size, half the width now read.
        curves[kShapeWidthCurve].ScaleValues(2.0f);
        // The scaling has to come before this copy: a stored 10 becomes width 20 and height 20.
        curves[kShapeHeightCurve].Assign(curves[kShapeWidthCurve]);
    }
    reader.Curves(curves, {9, 17});
}

void CEmberParticleEmitterPrototype::ReadLayers(CEmberReader& reader, int depth) {
    reader.Each([&] {
        auto layer = std::make_unique<CEmberParticleLayerPrototype>(file, this);
        CEmberParticleLayerPrototype& read = *layer;
        layers.push_back(std::move(layer));
        read.Read(reader, depth);
    });
}

// A sub-emitter's own flag is ignored, so an emitter and everything below it agree on 2D or 3D.
bool CEmberParticleEmitterPrototype::Is3D() {
    CEmberParticleEmitterPrototype* root = this;
    while (root->parentRecord != nullptr) root = root->parentRecord;
    return root->is3D;
}

// One layer with unlimited life is enough; the layers of sub-emitters are not asked.
bool CEmberParticleEmitterPrototype::IsInfinite() {
    for (const auto& layer : layers) {
        if (layer->unlimitedLife) return true;
    }
    return false;
}

void CEmberParticleEmitterPrototype::SetExternalForce(float x, float y, float z) { SetFloats(externalForce, x, y, z); }

void CEmberParticleEmitterPrototype::GetExternalForce(float* x, float* y, float* z) {
    GetFloats(externalForce, x, y, z);
}

void CEmberParticleEmitterPrototype::SetTintColor(float r, float g, float b, float a) { SetFloats(tint, r, g, b, a); }

void CEmberParticleEmitterPrototype::GetTintColor(float* r, float* g, float* b, float* a) {
    GetFloats(tint, r, g, b, a);
}

}  // namespace EmberParticles
