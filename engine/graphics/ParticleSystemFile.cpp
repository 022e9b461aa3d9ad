/*
 * Decodes a binary particle file into a ParticleSystemParameters. The path overload opens the file
 * through the file manager and passes it to the other overload, which checks length, magic and
 * version before it reads a parameter. The fields carry no tags or offsets, so the order of the
 * reads is the format itself. Values gather in a local set that is copied to the caller's at the
 * very end, so a throw leaves the caller's parameters as they were.
 */
#include "engine/graphics/ParticleSystemFile.h"

#include <cstring>

#include "engine/core/BinaryFields.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace CorvaneEngine {

namespace {

// There is no terminating zero, so this must be compared by size with memcmp and not as a string.
constexpr char kMagic[5] = {'C', 'V', 'P', 'S', 'F'};
// Particle files are small: read them whole at open.
constexpr uint32_t kLoadThreshold = 4096;

class FieldReader {
public:
    explicit FieldReader(FileBinary& file) : file_(file) {}

    uint32_t U32() { return ReadU32(file_); }
    float F32() { return ReadF32(file_); }
    bool Flag() {
        bool value = false;
        file_.ReadBool(value);
        return value;
    }
    Vector3 Vector() {
        Vector3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    Color Colour() {
        Color c;
        c.r = F32();
        c.g = F32();
        c.b = F32();
        c.a = F32();
        return c;
    }
    template <typename T, typename Read>
    void Keys(ParticleSystemParameters::Keys<T>& keys, Read read) {
        // One whole key follows another: the four components of colour 0 come before those of
        // colour 1.
        for (T& key : keys) key = (this->*read)();
    }

private:
    FileBinary& file_;
};

}  // namespace

void ParticleSystemFile::Read(std::string_view path, ParticleSystemParameters& parameters) {
    auto file = FileManager::Instance()->OpenRead(path, kLoadThreshold);
    Read(*file, path, parameters);
}

void ParticleSystemFile::Read(FileBinary& file, std::string_view path, ParticleSystemParameters& parameters) {
    const std::u16string name = ToWideString(path);
    const FileError malformed(u"Incorrect '" + name + u"' file format");
    FieldReader in(file);

    const uint32_t length = in.U32();
    char magic[5];
    file.Read(magic, 1, sizeof(magic));
    // The stored length counts its own four bytes too, so it must equal the file size exactly.
    if (length != file.GetSize() || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) throw malformed;
    const uint32_t version = in.U32();
    if (version != kOldVersion && version != kCurrentVersion) {
        throw FileError(u"Incorrect '" + name + u"' format version, current is " + UIntToWString(kCurrentVersion));
    }

    ParticleSystemParameters read;
    read.maximumParticles = in.U32();
    // The limit itself is allowed: 16384 passes and 16385 is refused.
    if (read.maximumParticles > kMaximumParticles) throw malformed;
    read.lifetime = in.F32();
    read.gravityOn = in.Flag();
    read.gravity = in.F32();
    read.floorOn = in.Flag();
    read.floorHeight = in.F32();
    read.bounceFactor = in.F32();
    read.stopKill = in.Flag();
    read.minimumSpeedFactor = in.F32();
    read.smoothKeys = in.Flag();
    in.Keys(read.emission, &FieldReader::F32);
    in.Keys(read.life, &FieldReader::F32);
    in.Keys(read.lifeSpread, &FieldReader::F32);
    in.Keys(read.direction, &FieldReader::Vector);
    in.Keys(read.directionSpread, &FieldReader::Vector);
    in.Keys(read.colour, &FieldReader::Colour);
    in.Keys(read.size, &FieldReader::F32);
    in.Keys(read.speed, &FieldReader::F32);
    // These six floats are the only difference between the versions: 24 bytes, which take a file
    // from 429 to 453.
    if (version >= kCurrentVersion) {
        in.Keys(read.speedSpread, &FieldReader::F32);
    } else {
        read.speedSpread.fill(0.0f);
    }
    read.emissionMode = in.U32();
    const Vector3 boxMinimum = in.Vector();
    const Vector3 boxMaximum = in.Vector();
    read.emissionBox = Transform::FromBox(boxMinimum, boxMaximum);
    parameters = read;
}

}  // namespace CorvaneEngine
