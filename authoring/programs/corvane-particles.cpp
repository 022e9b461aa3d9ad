// Writes a particle system and its material from a description:
//   corvane-particles DESCRIPTION.xml OUTPUT.psf
// The material is OUTPUT with the extension "srf"; the description's elements are those
// of Authoring::ParticleDescription.
#include "authoring/DescriptionProgram.h"
#include "authoring/ParticleDescription.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-particles", "OUTPUT.psf",
                                            &Authoring::ParticleDescription::WriteFiles);
}
