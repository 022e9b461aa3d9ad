#pragma once

// A block font for frames of the game's screens: every letter a to z is a white block half
// as wide as the font is high, drawn from the scene world's white picture.

#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITextTestFonts.h"

#include <filesystem>
#include <string>

namespace ScreenTest {

inline void InstallBlockFont(const std::filesystem::path& install, const std::string& name, float size) {
    Authoring::FontWriter writer(203);
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = c;
        glyph.du = 1.0f;
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.5f;
        writer.glyphs.push_back(glyph);
    }
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = c;
        glyph.du = 1.0f;
        glyph.dv = 1.0f;
        glyph.widthRatio = 0.25f;
        writer.glyphs.push_back(glyph);
    }
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\scene\\white", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(install, name, writer, size, 0.25f, material);
}

}  // namespace ScreenTest
