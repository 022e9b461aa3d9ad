// A text label layer turned by an angle of 3.14159 radians, drawn by the engine on the
// software device beside the same label upright: the turned text is the upright text
// mirrored through the label's centre.
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/SceneWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/scene/data/scene_turned_label_560x80.png";
constexpr uint32_t kCell = 16;
constexpr uint32_t kLetters = 26;

// One 16 × 16 white cell per letter: a bar down the left side, a bar along the top and a dot
// whose place follows the letter, so that a glyph upside down looks different.
TestSupport::Picture GlyphCells() {
    TestSupport::Picture picture{kCell * kLetters, kCell, {}};
    for (uint32_t y = 0; y < kCell; ++y) {
        for (uint32_t x = 0; x < kCell * kLetters; ++x) {
            const uint32_t letter = x / kCell;
            const uint32_t cx = x % kCell;
            const bool side = cx >= 1 && cx < 4 && y >= 1;
            const bool top = y >= 1 && y < 4 && cx >= 1 && cx < 15;
            const bool dot = cx >= 6 + letter % 6 && cx < 9 + letter % 6 && y >= 8 && y < 11;
            picture.pixels.push_back((side || top || dot ? 0xFFu : 0u) << 24 | 0xFFFFFFu);
        }
    }
    return picture;
}

Authoring::FontWriter CellLetters() {
    Authoring::FontWriter writer(203);
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = c;
        glyph.u = static_cast<float>(c - u'a') / kLetters;
        glyph.du = 1.0f / kLetters;
        glyph.dv = 1.0f;
        glyph.widthRatio = 1.0f;
        writer.glyphs.push_back(glyph);
    }
    return writer;
}

// The back buffer from x 40 to 600 and GUI y 280 to 360, rows top-down.
TestSupport::Picture FramePart() {
    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
    const uint32_t width = device->Device().BackBufferWidth();
    const uint32_t* pixels = device->Device().BackBufferPixels();
    TestSupport::Picture part{560, 80, {}};
    for (uint32_t row = 600 - 360; row < 600 - 280; ++row) {
        for (uint32_t x = 40; x < 600; ++x) part.pixels.push_back(0xFF000000u | pixels[row * width + x]);
    }
    return part;
}

bool Lit(const TestSupport::Picture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(picture.width) || y >= static_cast<int>(picture.height)) return false;
    return ((picture.pixels[static_cast<size_t>(y) * picture.width + static_cast<size_t>(x)] >> 8) & 0xFF) > 0x80;
}

constexpr const char* kScene = R"(<s><animations/><layers>
    <backdrop shader="scene/white" position="0 0" size="800 600" color="0.1 0.15 0.3 1"/>
    <upright type="text_label" position="60 300" size="200 40" font="cells" text="'abc'"
             alignment_h="center" alignment_v="center"/>
    <turned type="text_label" position="340 300" size="200 40" font="cells" text="'abc'"
            alignment_h="center" alignment_v="center" angle="3.14159"/>
  </layers><maps/></s>)";

TEST(SceneTextFrameTest, ALabelTurnedByPiShowsItsTextUpsideDownAboutItsCentre) {
    SceneTest::SceneWorld world;
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(
        static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance())->GetDevice());
    if (device == nullptr || device->Device().BackBufferWidth() != 800) GTEST_SKIP() << "no 800 x 600 software frame";
    world.WritePicture("data/fonts/cells.png", GlyphCells());
    CorvaneEngine::ShaderDescriptor material;
    material.AddTextureStage("data\\fonts\\cells", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(world.Install(), "cells", CellLetters(), 16.0f, 0.5f, material);

    SceneTest::TestScene scene(world, kScene);
    for (int frame = 0; frame < 3; ++frame) world.Frame(16, [&] { scene.Step(); });
    EXPECT_TRUE(scene.Window("turned").usesOwnMatrix);
    EXPECT_FALSE(scene.Window("upright").usesOwnMatrix);

    const TestSupport::Picture part = FramePart();
    // Each lit pixel of the upright label has a lit pixel within one of its mirror image
    // through the centre of the turned label.
    size_t lit = 0;
    size_t mirrored = 0;
    for (int y = 0; y < static_cast<int>(part.height); ++y) {
        for (int x = 20; x < 220; ++x) {
            if (!Lit(part, x, y)) continue;
            ++lit;
            // Centres at screen x 160 and 440: screen x X mirrors to 599 - X.
            const int mx = 599 - (x + 40) - 40;
            const int my = static_cast<int>(part.height) - 1 - y;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) found = Lit(part, mx + dx, my + dy);
            }
            mirrored += found ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 200u);
    EXPECT_EQ(mirrored, lit);

    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, part, 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
