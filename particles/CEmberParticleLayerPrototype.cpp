/*
 * Fills one layer record from an .ember stream. The stream has no field tags, so the order of the
 * reader calls is the format itself, and moving one shifts every value after it. Read takes the
 * fields in turn and hands the flag word, the main curve block and the nested emitters to helpers,
 * which recurse through the emitter records.
 */
#include "particles/CEmberParticleLayerPrototype.h"

#include "particles/CEmberFile.h"
#include "particles/CEmberParticleEmitterPrototype.h"

namespace EmberParticles {

CEmberParticleLayerPrototype::CEmberParticleLayerPrototype(CEmberFile* ownerFile,
                                                           CEmberParticleEmitterPrototype* ownerRecord)
    : library(ownerFile->GetLibrary()), file(ownerFile), owner(ownerRecord) {}

// Defined here, where the emitter record is a complete type, because the unique_ptr elements need
// that to delete it.
CEmberParticleLayerPrototype::~CEmberParticleLayerPrototype() = default;

void CEmberParticleLayerPrototype::Read(CEmberReader& reader, int depth) {
    // The shape number follows only when the flag is set; otherwise shape stays null.
    if (reader.Flag()) shape = file->FindShape(reader.Int());
    name = reader.String();
    additive = reader.Flag();
    directionMode = reader.Int();
    directionAngle = reader.Int();
    flipHorizontally = reader.Flag();
    flipVertically = reader.Flag();
    ReadFlags(reader.Int());
    reader.ColorCurve(colorCurve);
    ReadCurves(reader);
    followEmitter = reader.Float();
    newestFirst = reader.Flag();
    reader.Curves(curves, {3, 21, 38});
    ReadSubEmitters(reader, depth);
    orientationMode = reader.Int();
    for (float& angle : rotation) angle = reader.Float();
    reader.Curves(curves, {12, 13, 14, 15, 25, 26, 40, 41, 28});
    meshList.Read(reader, &file->GetScene());
    sourceAlpha = reader.Flag();
    burstCount = reader.Int();
    reader.Curves(curves, {5, 29, 34});
    pivot[0] = reader.Float();
    pivot[1] = reader.Float();
}

void CEmberParticleLayerPrototype::ReadFlags(int32_t flags) {
    singleBurst = (flags & kSingleBurst) != 0;
    unlimitedLife = (flags & kUnlimitedLife) != 0;
    randomSpinSign = (flags & kRandomSpinSign) != 0;
    randomOrbitSign = (flags & kRandomOrbitSign) != 0;
    // Inverted bit: a word of 33 (bits 0 and 5) gives singleBurst true and uniformSize false.
    uniformSize = (flags & kSeparateHeight) == 0;
}

void CEmberParticleLayerPrototype::ReadCurves(CEmberReader& reader) {
    reader.Curves(curves, {0, 7, 4, 6, 1, 2, 10, 16, 17, 19, 24, 20, 30, 35, 32, 33});
    if (reader.Version() >= CEmberReader::kVersionHeightCurves) {
        reader.Curves(curves, {8, 18, 31});
    } else {
        // Older files lack these three curves, so they copy 7, 17 and 30, which the first list has
        // already read.
        curves[8].Assign(curves[7]);
        curves[18].Assign(curves[17]);
        curves[31].Assign(curves[30]);
    }
    reader.Curves(curves, {9, 37, 27, 11, 22, 36, 39});
    if (reader.Version() >= CEmberReader::kVersionOpacityVariation) {
        reader.Curve(curves[23]);
    } else {
        // Without a stored curve, slot 23 gets a single key of zeros instead of staying empty.
        curves[23].Clear();
        curves[23].AddKey(0.0f, 0.0f);
    }
}

void CEmberParticleLayerPrototype::ReadSubEmitters(CEmberReader& reader, int depth) {
    const int32_t count = reader.Count();
    // Bounds the recursion on damaged input; an empty list at the deepest level is still accepted.
    if (count > 0 && depth >= CEmberReader::kMaximumNesting) CEmberReader::Corrupt();
    for (int32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<CEmberParticleEmitterPrototype>(file, this);
        CEmberParticleEmitterPrototype& sub = *record;
        // The reference is taken before the move empties record, and stays valid when the vector
        // grows because the object lives on the heap.
        subEmitters.push_back(std::move(record));
        sub.Read(reader, depth + 1);
    }
}

}  // namespace EmberParticles
