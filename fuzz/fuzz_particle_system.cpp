// Arbitrary bytes as a particle-system file: whatever reads is checked against the
// limits the reader promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Error.h"
#include "engine/graphics/ParticleSystemFile.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    folder.Write("system.psf", data, size);
    try {
        CorvaneEngine::ParticleSystemParameters parameters;
        CorvaneEngine::ParticleSystemFile::Read("system.psf", parameters);
        if (parameters.maximumParticles > CorvaneEngine::ParticleSystemFile::kMaximumParticles) std::abort();
    } catch (const CorvaneEngine::Error&) {}
    return 0;
}
