#include "authoring/ParticleSystemWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace Authoring {

namespace {

using CorvaneEngine::ParticleSystemParameters;

class Bytes {
public:
    void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    void F32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Vector(const CorvaneEngine::Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Raw(const char* text, size_t count) { bytes_.append(text, count); }
    std::string& Result() { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace

std::string ParticleSystemWriter::Build(const ParticleSystemParameters& p, uint32_t version) {
    Bytes out;
    out.U32(0);  // length, patched below
    out.Raw("CVPSF", 5);
    out.U32(version);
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
    for (const auto& key : p.direction) out.Vector(key);
    for (const auto& key : p.directionSpread) out.Vector(key);
    for (const auto& key : p.colour) {
        out.F32(key.r);
        out.F32(key.g);
        out.F32(key.b);
        out.F32(key.a);
    }
    for (float key : p.size) out.F32(key);
    for (float key : p.speed) out.F32(key);
    if (version >= CorvaneEngine::ParticleSystemFile::kCurrentVersion) {
        for (float key : p.speedSpread) out.F32(key);
    }
    out.U32(p.emissionMode);
    out.Vector(p.emissionBox.localMin);
    out.Vector(p.emissionBox.localMax);

    std::string bytes = std::move(out.Result());
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes;
}

void ParticleSystemWriter::WriteTo(const std::filesystem::path& file, const ParticleSystemParameters& parameters,
                                   uint32_t version) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::string bytes = Build(parameters, version);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace Authoring
