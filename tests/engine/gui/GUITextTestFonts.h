#pragma once

// Tiny fonts for label and edit box tests, written by the authoring font writer into the test
// engine's install folder and loaded through the GUI manager's font manager.

#include "authoring/FontWriter.h"
#include "authoring/WriteFile.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"

#include <filesystem>
#include <string>

namespace GUITest {

// A glyph drawn 0.5 of the font's height wide, from the texture cell of the given column.
inline Authoring::FontGlyphRecord TestGlyph(uint16_t code, uint32_t column = 0) {
    Authoring::FontGlyphRecord glyph;
    glyph.code = code;
    glyph.u = 0.0625f * static_cast<float>(column % 16);
    glyph.v = 0.0f;
    glyph.du = 0.0625f;
    glyph.dv = 1.0f;
    glyph.widthRatio = 0.5f;
    return glyph;
}

// Writes the font file and loads it under the name with the size and space value. Letters
// of an older-version font of size 10 are 5 wide and step the pen by 6 (the width plus one
// font pixel).
inline CorvaneEngine::GUIFont* InstallFont(const std::filesystem::path& installFolder, const std::string& name,
                                           const Authoring::FontWriter& writer, float size, float space,
                                           const CorvaneEngine::ShaderDescriptor& descriptor = {}) {
    Authoring::WriteFile(installFolder / "data" / "fonts" / (name + ".fnt"), writer.Write());
    CorvaneEngine::GUIFontManager* fonts = CorvaneEngine::GUIManager::Instance()->GetFontManager();
    CorvaneEngine::GUIFont* font = fonts->LoadFont(false, name, "data\\fonts\\" + name + ".fnt", descriptor);
    font->size = size;
    font->space = space;
    return font;
}

// Version 203 (no kerning, no advances): the letters a to z and the given extra characters.
inline Authoring::FontWriter OlderLetters(const std::u16string& extra = u"") {
    Authoring::FontWriter writer(203);
    for (char16_t c = u'a'; c <= u'z'; ++c) writer.glyphs.push_back(TestGlyph(c, c - u'a'));
    for (char16_t c : extra) writer.glyphs.push_back(TestGlyph(c, 15));
    return writer;
}

}  // namespace GUITest
