// Bitmap fonts drawn from a DejaVu face, as the font program writes them, read back by the
// engine's font tool.
#include "authoring/BitmapFont.h"
#include "authoring/GlyphRasteriser.h"
#include "engine/graphics/Image.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tools/GUIFontTool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

using Authoring::BitmapFont;
using Authoring::GlyphRasteriser;

const std::filesystem::path kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kPixels = 20;

class BitmapFontTest : public GUITest::GUIFixture {
protected:
    // Writes the font into data\fonts\<folder> and loads it with the font tool.
    CorvaneEngine::GUIFont* Install(const BitmapFont& font, const std::string& folder) {
        font.WriteTo(world_.InstallFolder() / "data" / "fonts" / folder);
        tool_ = std::make_unique<GUITools::GUIFontTool>();
        return gui_->GetFontManager()->GetFont(folder);
    }

    const GlyphRasteriser face_{kSans, kPixels};
    std::unique_ptr<GUITools::GUIFontTool> tool_;
};

TEST_F(BitmapFontTest, GlyphsKeepTheFaceMetricsLessTheLayoutPixel) {
    const BitmapFont font(face_, BitmapFont::CharacterSet(), false);
    CorvaneEngine::GUIFont* loaded = Install(font, "sans");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetVersion(), 301u);
    EXPECT_FLOAT_EQ(loaded->size, 20.0f);
    // A space advances 2 x space + 1 pixels: the face's advance.
    EXPECT_FLOAT_EQ(2.0f * loaded->space + 1.0f, static_cast<float>(face_.Advance(U' ')));
    EXPECT_EQ(loaded->FindGlyph(' '), nullptr);
    // Every printable Windows-1252 character the face has, the euro sign among them.
    EXPECT_EQ(loaded->GetGlyphs().size(), BitmapFont::CharacterSet().size());
    ASSERT_NE(loaded->FindGlyph(u'\u20AC'), nullptr);

    const CorvaneEngine::Image& picture = *font.Pictures().at(0).image;
    EXPECT_TRUE(std::has_single_bit(picture.GetWidth()));
    EXPECT_TRUE(std::has_single_bit(picture.GetHeight()));
    for (char16_t code : {u'A', u'g', u'W', u'.'}) {
        SCOPED_TRACE(static_cast<int>(code));
        const Authoring::RasterisedGlyph drawn = face_.Render(code);
        const CorvaneEngine::GUIGlyph* glyph = loaded->FindGlyph(code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->advance, drawn.advance - 1);
        EXPECT_FLOAT_EQ(glyph->xOffset, static_cast<float>(drawn.left));
        EXPECT_FLOAT_EQ(glyph->widthRatio, static_cast<float>(drawn.width) / kPixels);
        EXPECT_FLOAT_EQ(glyph->du * picture.GetWidth(), static_cast<float>(drawn.width));
        EXPECT_FLOAT_EQ(glyph->dv * picture.GetHeight(), static_cast<float>(kPixels));
        // The cell holds white pixels whose alpha is the coverage: the brightest coverage
        // of the bitmap appears inside the cell.
        const auto x0 = static_cast<uint32_t>(std::lround(glyph->u * picture.GetWidth()));
        const auto y0 = static_cast<uint32_t>(std::lround(glyph->v * picture.GetHeight()));
        uint8_t brightest = 0;
        for (uint32_t y = y0; y < y0 + kPixels; ++y) {
            for (uint32_t x = x0; x < x0 + drawn.width; ++x) {
                const uint8_t* pixel = picture.Row(y) + x * 4;
                EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 255);
                brightest = std::max(brightest, pixel[3]);
            }
        }
        EXPECT_EQ(brightest, *std::max_element(drawn.coverage.begin(), drawn.coverage.end()));
    }
    // The face's kerning is kept where it is not zero.
    EXPECT_EQ(loaded->GetKerning('A', 'V'), face_.Kerning(U'A', U'V'));
    EXPECT_NE(loaded->GetKerning('A', 'V'), 0);
}

TEST_F(BitmapFontTest, MultiFrameFontsDrawEachGlyphOnItsOwnFrame) {
    const std::vector<char16_t> characters = {u'a', u' ', u'b', u'c', u'd', u'e', u'f'};
    const BitmapFont font(face_, characters, true);
    ASSERT_EQ(font.Pictures().size(), 6u);  // no space record
    EXPECT_EQ(font.Pictures()[4].fileName, "glyph004.png");
    CorvaneEngine::GUIFont* loaded = Install(font, "frames");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFrameCount(), 6u);
    // The fifth record, 'e', is frame 4; its cell starts at its picture's corner.
    const CorvaneEngine::GUIGlyph* glyph = loaded->FindGlyph('e');
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->frame, 4u);
    EXPECT_FLOAT_EQ(glyph->u, 0.0f);
    EXPECT_FLOAT_EQ(glyph->v, 0.0f);
}

TEST(GlyphRasteriserTest, RefusesWhatItCannotScale) {
    EXPECT_THROW(GlyphRasteriser("/nonexistent/face.ttf", 20), std::runtime_error);
    EXPECT_THROW(GlyphRasteriser(kSans, 0), std::runtime_error);
}

}  // namespace
