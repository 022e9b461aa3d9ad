/*
 * Turns particle system parameters into the bytes of a "CVPSF" file and writes them to disk. Build
 * puts the values one after another through a ByteWriter, with nothing between them to name a
 * field, so their order is the format and a reader has to take them in the same sequence. WriteTo
 * passes the result of Build to WriteFile.
 */
#include "authoring/ParticleSystemWriter.h"

#include "authoring/ByteWriter.h"
#include "authoring/WriteFile.h"

namespace Authoring {

namespace {

using CorvaneEngine::ParticleSystemParameters;

void PutVector(ByteWriter& out, const CorvaneEngine::Vector3& v) {
    out.F32(v.x);
    out.F32(v.y);
    out.F32(v.z);
}

}  // namespace

std::string ParticleSystemWriter::Build(const ParticleSystemParameters& p, uint32_t version) {
    ByteWriter out;
    out.BeginFile("CVPSF", version);
    out.U32(p.maximumParticles);
    out.F32(p.lifetime);
    out.U8(p.gravityOn ? 1 : 0);
    out.F32(p.gravity);
    out.U8(p.floorOn ? 1 : 0);
    out.F32(p.floorHeight);
    out.F32(p.bounceFactor);
    out.U8(p.stopKill ? 1 : 0);
    out.F32(p.minimumSpeedFactor);
    out.U8(p.smoothKeys ? 1 : 0);
    for (float key : p.emission) out.F32(key);
    for (float key : p.life) out.F32(key);
    for (float key : p.lifeSpread) out.F32(key);
    for (const auto& key : p.direction) PutVector(out, key);
    for (const auto& key : p.directionSpread) PutVector(out, key);
    for (const auto& key : p.colour) {
        out.F32(key.r);
        out.F32(key.g);
        out.F32(key.b);
        out.F32(key.a);
    }
    for (float key : p.size) out.F32(key);
    for (float key : p.speed) out.F32(key);
    // Version 203 leaves this block out, so there the emission mode follows the speed keys
    // directly. The test is against kCurrentVersion, so raising that constant also changes which
    // versions get the block.
    if (version >= CorvaneEngine::ParticleSystemFile::kCurrentVersion) {
        for (float key : p.speedSpread) out.F32(key);
    }
    out.U32(p.emissionMode);
    PutVector(out, p.emissionBox.localMin);
    PutVector(out, p.emissionBox.localMax);
    return out.TakeFile();
}

void ParticleSystemWriter::WriteTo(const std::filesystem::path& file, const ParticleSystemParameters& parameters,
                                   uint32_t version) {
    WriteFile(file, Build(parameters, version));
}

}  // namespace Authoring
