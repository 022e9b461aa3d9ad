#pragma once

// Frames of the game's screens: a block font whose letters a to z are white blocks half as
// wide as the font is high and whose digits are a quarter as wide, drawn from the scene
// world's white picture; and the screen read back from the software device.

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/GoldenImage.h"

#include <filesystem>
#include <string>

namespace ScreenTest {

inline void InstallBlockFont(const std::filesystem::path& install, const std::string& name, float size) {
    Authoring::FontWriter writer(203);
    auto add = [&writer](char16_t first, char16_t last, float widthRatio) {
        for (char16_t c = first; c <= last; ++c) {
            Authoring::FontGlyphRecord glyph;
            glyph.code = c;
            glyph.du = 1.0f;
            glyph.dv = 1.0f;
            glyph.widthRatio = widthRatio;
            writer.glyphs.push_back(glyph);
        }
    };
    add(u'a', u'z', 0.5f);
    add(u'0', u'9', 0.25f);
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\scene\\white", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(install, name, writer, size, 0.25f, material);
}

// The screen's columns from `left` to `right` (800 × 600 at one pixel a GUI unit), rows
// top-down.
inline TestSupport::Picture ScreenColumns(uint32_t left, uint32_t right) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const uint32_t bytes = screen.GetBits() / 8;
    TestSupport::Picture picture{right - left, 600, {}};
    // The screen's rows go bottom-up.
    for (uint32_t y = 600; y-- > 0;) {
        const uint8_t* row = screen.Row(y);
        for (uint32_t x = left; x < right; ++x) {
            const uint8_t* pixel = row + x * bytes;
            picture.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
        }
    }
    return picture;
}

}  // namespace ScreenTest
