// Makes a bitmap font folder from a scalable font face:
//   corvane-font FACE PIXEL_HEIGHT FOLDER [--multi-frame FRAMES]
// FACE is a font file FreeType reads; PIXEL_HEIGHT the height of a line of glyphs. FOLDER
// receives font.fnt, font.srf, font.xml and font.png; with --multi-frame a picture per
// glyph (glyph000.png, ...) instead of font.png, and FRAMES must be the number of glyphs
// written, so that a build that lists the pictures notices when the face lacks some.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "authoring/BitmapFont.h"
#include "authoring/GlyphRasteriser.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: corvane-font FACE PIXEL_HEIGHT FOLDER [--multi-frame FRAMES]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) return Usage();
    const long pixelHeight = std::strtol(argv[2], nullptr, 10);
    if (pixelHeight <= 0 || pixelHeight > 512) return Usage();
    const bool multiFrame = argc == 6;
    if (multiFrame && std::string(argv[4]) != "--multi-frame") return Usage();
    const long frames = multiFrame ? std::strtol(argv[5], nullptr, 10) : 0;
    try {
        const Authoring::GlyphRasteriser face(argv[1], static_cast<uint32_t>(pixelHeight));
        const Authoring::BitmapFont font(face, Authoring::BitmapFont::CharacterSet(), multiFrame);
        if (multiFrame && static_cast<long>(font.Pictures().size()) != frames) {
            std::fprintf(stderr, "corvane-font: %s has %zu glyphs, not %ld\n", argv[1], font.Pictures().size(), frames);
            return 1;
        }
        font.WriteTo(argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvane-font: %s\n", error.what());
        return 1;
    }
    return 0;
}
