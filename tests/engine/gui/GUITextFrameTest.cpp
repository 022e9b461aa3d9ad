// A frame of text drawn by the engine on the software device: a label whose mark-up colours
// and enlarges one word, wrapped at its width and shrunk until it fits, and an edit box with
// its caret.
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/GoldenImage.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using CorvaneEngine::GUITextLabel;

const fs::path kGolden = fs::path(CORVANE_SOURCE_DIR) / "tests/engine/gui/data/text_frame_400x300.png";
constexpr uint32_t kCell = 16;
constexpr uint32_t kCells = 32;
// The cell after the letters draws the caret, a thin bar.
constexpr uint32_t kCaretCell = 26;

// White glyphs with coverage alpha, one 16 × 16 cell per letter: a frame, and bars whose
// pattern follows the letter's number so that every letter looks different; then the caret.
TestSupport::Picture GlyphCells() {
    // Pixels are appended row by row, so y has to be the outer loop. The picture is 512 × 16.
    TestSupport::Picture picture{kCell * kCells, kCell, {}};
    for (uint32_t y = 0; y < kCell; ++y) {
        for (uint32_t x = 0; x < kCell * kCells; ++x) {
            const uint32_t letter = x / kCell;
            const uint32_t cx = x % kCell;
            const bool inside = cx >= 2 && cx < 14 && y >= 1 && y < 15;
            const bool frame = cx < 4 || y < 3;
            const bool bar = ((letter >> ((cx / 3) % 5)) & 1) != 0 && y % 4 < 2;
            // The outermost column and row get half coverage, which puts partly transparent pixels
            // into the blended frame. They also satisfy `frame`, so the choice below tests `edge`
            // first.
            const bool edge = inside && (cx == 2 || y == 1);
            uint32_t alpha = !inside ? 0 : edge ? 0x80 : (frame || bar) ? 0xFF : 0;
            // Replaces the letter pattern with a bar two pixels wide over the full height of the
            // cell.
            if (letter == kCaretCell) alpha = cx >= 7 && cx < 9 ? 0xFF : 0;
            // Transparent pixels stay white too, so sampling between neighbours cannot darken a
            // glyph's rim.
            picture.pixels.push_back(alpha << 24 | 0xFFFFFFu);
        }
    }
    return picture;
}

Authoring::FontWriter SquareLetters() {
    Authoring::FontWriter writer(203);
    // Runs one step past z, and that extra step becomes the glyph for '|'. Its u is 26 / 32, the
    // left edge of kCaretCell; c, for example, gets 2 / 32.
    for (char16_t c = u'a'; c <= u'z' + 1; ++c) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = c <= u'z' ? c : u'|';
        glyph.u = static_cast<float>(c - u'a') / kCells;
        glyph.du = 1.0f / kCells;
        glyph.dv = 1.0f;
        glyph.widthRatio = 1.0f;
        writer.glyphs.push_back(glyph);
    }
    return writer;
}

// The back buffer (800 × 600, one pixel a GUI unit) from x 0 to 400 and GUI y 150 to 450.
TestSupport::Picture FramePart() {
    auto* renderSystem = static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    // Null on any other device. The test checks for that and skips before it calls this function.
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(renderSystem->GetDevice());
    const uint32_t width = device->Device().BackBufferWidth();
    const uint32_t* pixels = device->Device().BackBufferPixels();
    TestSupport::Picture part{400, 300, {}};
    for (uint32_t y = 150; y < 450; ++y) {
        // The band from 150 to 450 is centred in the 600 rows, so it is the same band whether y is
        // counted from the top or the bottom. The top byte is forced to opaque, so whatever the
        // back buffer holds there cannot affect the comparison.
        for (uint32_t x = 0; x < 400; ++x) part.pixels.push_back(0xFF000000u | pixels[y * width + x]);
    }
    return part;
}

class GUITextFrameTest : public GUITest::GUIFixture {
protected:
    void SetUp() override {
        // The glyph picture is written before the engine starts, so it exists by the time the
        // font's material names it.
        fs::create_directories(world_.InstallFolder() / "data" / "fonts");
        ASSERT_TRUE(TestSupport::SavePng(world_.InstallFolder() / "data" / "fonts" / "glyphs.png", GlyphCells()));
        GUIFixture::SetUp();
        // Has to follow the base SetUp(), which sets the auto step to 0.
        world_.Clock().SetAutoStep(1);
    }
};

TEST_F(GUITextFrameTest, MarkedUpWrappedAutoFittedLabelAndCaretOnTheSoftwareDevice) {
    auto* device = dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(
        static_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance())->GetDevice());
    if (device == nullptr || device->Device().BackBufferWidth() != 800) GTEST_SKIP() << "no 800 x 600 software frame";

    CorvaneEngine::ShaderDescriptor material;
    // Names the glyphs.png saved by SetUp(), without its extension.
    material.AddTextureStage("data\\fonts\\glyphs", false, true);
    material.alphaBlend = true;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    GUITest::InstallFont(world_.InstallFolder(), "square", SquareLetters(), 16.0f, 0.5f, material);

    CorvaneEngine::ShaderDescriptor plain;
    // Fills the whole screen behind the text, so the half covered glyph edges blend with a known
    // colour.
    CorvaneEngine::GUIWindow* backdrop =
        gui_->CreateImageWindow({0, 0}, {800, 600}, nullptr, &plain, gui_->GetBackLayerWindow());
    backdrop->SetColor({0.12f, 0.16f, 0.3f, 1.0f});

    // The label (y 300 to 390) and the edit box (y 200 to 230) both lie inside the part that
    // FramePart() cuts out.
    GUITextLabel* label = gui_->CreateTextLabel({30, 300}, {320, 90}, nullptr, nullptr, gui_->GetMiddleLayerWindow());
    label->SetFont("square", label->GetBaseRule());
    label->SetRuleColor({1.0f, 0.95f, 0.8f, 1.0f}, label->GetBaseRule());
    label->SetMultiLine(true);
    label->SetAutoFit(true);
    label->SetAlignment(GUITextLabel::kCentreX | GUITextLabel::kTop);
    // Too long for scale 1: 78 letters of 16 and 17 spaces of 8 make 1384 units even before the
    // enlarged word, so four lines of 320 cannot hold them, and five lines of 16 at a spacing of
    // 1.2 need 92.8 of the 90 units. The colour and the scale apply to "quick" alone.
    label->SetText(
        u"the {rule color(1 0.3 0.2 1) scale(1.5)}{quick} brown fox jumps over the lazy dog and "
        u"keeps running across the wide field until night");

    CorvaneEngine::GUIEditBox* box =
        gui_->CreateEditBox({30, 200}, {320, 30}, nullptr, nullptr, gui_->GetMiddleLayerWindow());
    box->SetFont("square", box->GetBaseRule());
    box->SetText(u"typed");

    for (int frame = 0; frame < 3; ++frame) RunFrame();
    EXPECT_LT(label->GetFitScale(), 1.0f);
    EXPECT_GT(label->GetLineCount(), 1u);
    // The caret is part of the text, as a mark-up block holding '|', which is why the font needs a
    // glyph for that character.
    EXPECT_EQ(box->GetText(), u"typed{rule}{|}");

    // The layout checks above come first, so a wrong wrap or scale shows up apart from a
    // difference in pixels.
    const std::string mismatch = TestSupport::CompareWithGolden(kGolden, FramePart(), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
