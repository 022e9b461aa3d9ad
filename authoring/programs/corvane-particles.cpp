// Writes a particle system and its material from a description:
//   corvane-particles DESCRIPTION.xml OUTPUT.psf
// The material is OUTPUT with the extension "srf"; the description's elements are those
// of Authoring::ParticleDescription.
#include <cstdio>
#include <exception>

#include "authoring/ParticleDescription.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane-particles DESCRIPTION.xml OUTPUT.psf\n");
        return 2;
    }
    try {
        Authoring::ParticleDescription::WriteFiles(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-particles: %s\n", error.what());
        return 1;
    }
    return 0;
}
