// Writes a texture pack and its material from a description:
//   corvane-texture-pack DESCRIPTION.xml OUTPUT.gtp
// The material is OUTPUT with the extension "srf"; the description's elements are those
// of Authoring::TexturePackDescription.
#include "authoring/DescriptionProgram.h"
#include "authoring/TexturePackDescription.h"

int main(int argc, char** argv) {
    return Authoring::RunDescriptionProgram(argc, argv, "corvane-texture-pack", "OUTPUT.gtp",
                                            &Authoring::TexturePackDescription::WriteFiles);
}
