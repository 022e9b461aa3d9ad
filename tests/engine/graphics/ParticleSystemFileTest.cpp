/*
 * Writes particle system files with the authoring writer and reads them back with
 * ParticleSystemFile::Read, in both format versions and with damaged headers. Distinct supplies
 * parameters whose values tell the fields apart, Put stores the bytes below a temporary install
 * folder and returns the engine path, and FailureOf turns a thrown FileError into text to compare.
 * The damaged files are made by changing single bytes of a well-formed one, so the byte positions
 * used here follow the file layout and must change with it.
 */
#include "engine/graphics/ParticleSystemFile.h"

#include <gtest/gtest.h>

#include <string>

#include "authoring/ParticleSystemWriter.h"
#include "engine/core/FileError.h"
#include "tests/engine/graphics/PictureTestSupport.h"
#include "tests/support/TempDir.h"

namespace CorvaneEngine {
namespace {

using Authoring::ParticleSystemWriter;

// Every field different from the defaults, so a field read from the wrong place shows.
ParticleSystemParameters Distinct() {
    ParticleSystemParameters p;
    p.maximumParticles = 77;
    p.lifetime = 2.5f;
    p.gravityOn = false;
    p.gravity = 3.0f;
    p.floorOn = false;
    p.floorHeight = 4.0f;
    p.bounceFactor = 0.25f;
    p.stopKill = false;
    p.minimumSpeedFactor = 0.125f;
    p.smoothKeys = false;
    for (int k = 0; k < ParticleSystemParameters::kKeyCount; ++k) {
        const float f = static_cast<float>(k);
        // Each array starts at its own multiple of ten and adds the key number, so a value names
        // its origin: 33 is lifeSpread at key 3, and direction[2].z is 42 + 2 = 44.
        p.emission[k] = 10 + f;
        p.life[k] = 20 + f;
        p.lifeSpread[k] = 30 + f;
        p.direction[k] = Vector3{40 + f, 41 + f, 42 + f};
        p.directionSpread[k] = Vector3{50 + f, 51 + f, 52 + f};
        // Red alone changes with the key, reaching 0.5 at key 5, while the other channels differ
        // from one another to reveal a swapped order.
        p.colour[k] = Color{0.1f * f, 0.2f, 0.3f, 0.4f};
        p.size[k] = 60 + f;
        p.speed[k] = 70 + f;
        p.speedSpread[k] = 80 + f;
    }
    p.emissionMode = 1;
    p.emissionBox = Transform::FromBox(Vector3{-1, -2, -3}, Vector3{4, 5, 6});
    return p;
}

class ParticleSystemFileTest : public testing::Test {
protected:
    std::string Put(const std::string& name, const std::string& bytes) {
        // The file is written with forward slashes, but the engine is given the backslash form,
        // relative to the install folder. That form also appears in the error messages.
        folder_.Write("data/fx/" + name, bytes);
        return "data\\fx\\" + name;
    }

    std::string FailureOf(const std::string& path) {
        try {
            ParticleSystemParameters p;
            ParticleSystemFile::Read(path, p);
        } catch (const FileError& error) {
            // Only FileError is turned into text; an exception of another type leaves this
            // function and fails the test.
            return ToNarrowString(error.GetMessage());
        }
        return "<no error>";
    }

    // The comma expression clears the log while the fixture is being built. As the first member it
    // runs before the folder and the install folder are set up.
    bool logReady_ = (PictureTest::ClearLog(), true);
    TestSupport::TempDir folder_;
    PictureTest::InstallFolder install_{folder_.Path()};
};

TEST_F(ParticleSystemFileTest, BothVersionsReadEveryField) {
    const ParticleSystemParameters written = Distinct();
    for (uint32_t version : {204u, 203u}) {
        SCOPED_TRACE(version);
        const std::string bytes = ParticleSystemWriter::Build(written, version);
        // The 24 bytes between the versions are speedSpread: six keys of four bytes. A 203 file
        // does not hold it, so it reads as 0 further down.
        EXPECT_EQ(bytes.size(), version == 204 ? 453u : 429u);
        ParticleSystemParameters p;
        ParticleSystemFile::Read(Put("spark.psf", bytes), p);
        EXPECT_EQ(p.maximumParticles, 77u);
        EXPECT_EQ(p.lifetime, 2.5f);
        EXPECT_FALSE(p.gravityOn);
        EXPECT_EQ(p.gravity, 3.0f);
        EXPECT_FALSE(p.floorOn);
        EXPECT_EQ(p.floorHeight, 4.0f);
        EXPECT_EQ(p.bounceFactor, 0.25f);
        EXPECT_FALSE(p.stopKill);
        EXPECT_EQ(p.minimumSpeedFactor, 0.125f);
        EXPECT_FALSE(p.smoothKeys);
        EXPECT_EQ(p.emission[5], 15.0f);
        EXPECT_EQ(p.life[0], 20.0f);
        EXPECT_EQ(p.lifeSpread[3], 33.0f);
        EXPECT_EQ(p.direction[2].z, 44.0f);
        EXPECT_EQ(p.directionSpread[5].x, 55.0f);
        EXPECT_EQ(p.colour[5].r, 0.5f);
        EXPECT_EQ(p.colour[5].a, 0.4f);
        EXPECT_EQ(p.size[1], 61.0f);
        EXPECT_EQ(p.speed[4], 74.0f);
        EXPECT_EQ(p.speedSpread[2], version == 204 ? 82.0f : 0.0f);
        EXPECT_EQ(p.emissionMode, 1u);
        EXPECT_EQ(p.emissionBox.worldMin.y, -2.0f);
        EXPECT_EQ(p.emissionBox.worldMax.z, 6.0f);
        // The centre is derived from the corners: (-1 + 4) / 2 = 1.5.
        EXPECT_EQ(p.emissionBox.centre.x, 1.5f);
    }
}

TEST_F(ParticleSystemFileTest, BadHeadersAndCountsAreFormatErrors) {
    const std::string good = ParticleSystemWriter::Build(Distinct());
    std::string badMagic = good;
    badMagic[6] = 'X';
    std::string badLength = good;
    // The file opens with its own length, low byte first. 453 is 0x1C5, so clearing the low byte
    // announces 256 bytes, which no longer fits the file.
    badLength[0] = 0;
    std::string badVersion = good;
    badVersion[9] = static_cast<char>(205 & 0xFF);
    std::string tooMany = good;
    tooMany[15] = 1;  // 65,536 + 77 particles
    std::string cut = ParticleSystemWriter::Build(Distinct(), 204).substr(0, 429);
    // The stored length is patched to 429 as well. Otherwise the length check would refuse the
    // file before the reader ran out of data.
    cut[0] = static_cast<char>(429 & 0xFF);
    cut[1] = static_cast<char>(429 >> 8);

    EXPECT_EQ(FailureOf(Put("magic.psf", badMagic)), "Incorrect 'data\\fx\\magic.psf' file format");
    EXPECT_EQ(FailureOf(Put("length.psf", badLength)), "Incorrect 'data\\fx\\length.psf' file format");
    EXPECT_EQ(FailureOf(Put("many.psf", tooMany)), "Incorrect 'data\\fx\\many.psf' file format");
    // A wrong version gets its own message, naming the current one, unlike the other header
    // errors.
    EXPECT_EQ(FailureOf(Put("version.psf", badVersion)),
              "Incorrect 'data\\fx\\version.psf' format version, current is 204");
    // A 204 file cut to the size of a 203 file runs out of bytes.
    EXPECT_NE(FailureOf(Put("cut.psf", cut)), "<no error>");
    EXPECT_NE(FailureOf("data\\fx\\missing.psf"), "<no error>");
}

}  // namespace
}  // namespace CorvaneEngine
