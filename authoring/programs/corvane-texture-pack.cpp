// Writes a texture pack and its material from a description:
//   corvane-texture-pack DESCRIPTION.xml OUTPUT.gtp
// The material is OUTPUT with the extension "srf"; the description's elements are those
// of Authoring::TexturePackDescription.
#include <cstdio>
#include <exception>

#include "authoring/TexturePackDescription.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvane-texture-pack DESCRIPTION.xml OUTPUT.gtp\n");
        return 2;
    }
    try {
        Authoring::TexturePackDescription::WriteFiles(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-texture-pack: %s\n", error.what());
        return 1;
    }
    return 0;
}
