/*
 * Composes a block of text onto a wallpaper picture and checks which pixels change, without
 * needing a font or a label. Composition builds the item from XML and fills its text layer by
 * hand, so the result depends on ComposeTextLayer alone; the tests then read the background back
 * through At or Bounds. Image rows count from the bottom while the coordinates here count from the
 * top, so the helpers flip y. Other tests cover the parsing of the configuration's values, and
 * Save, which reports failure by returning false.
 */
#include "game/shell/CustomWallpaper.h"

#include "engine/core/Error.h"
#include "engine/core/FailedSaves.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "game/shell/WallpaperTextItem.h"
#include "tests/support/TempDir.h"
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

using CorvaneEngine::Image;
using TheGame::CustomWallpaper;
using TheGame::WallpaperTextItem;

std::unique_ptr<GameTools::XMLNode<char>> ParseConfiguration(const std::string& xml) {
    GameTools::XMLParser parser;
    return parser.ParseMemory(xml.data(), xml.size(), u"wallpaper_config_1.xml");
}

std::string Element(const std::string& color, const std::string& position, const std::string& scale) {
    return "<id_0><text>wallpaper_text</text><font>font_main</font><color>" + color +
           "</color><line_spacing>1.2</line_spacing><position>" + position + "</position><scale>" + scale +
           "</scale></id_0>";
}

// An item whose text layer holds an opaque white block of width x height with its
// top-left corner at (left, top), over a black 1000 x 600 picture.
struct Composition {
    // Declared before the item, so it is destroyed after the item that was built from one of its
    // nodes.
    std::unique_ptr<GameTools::XMLNode<char>> root;
    std::unique_ptr<WallpaperTextItem> item;

    Composition(const std::string& color, const std::string& position, const std::string& scale, uint32_t left,
                uint32_t top, uint32_t width, uint32_t height) {
        root = ParseConfiguration("<wallpaper>" + Element(color, position, scale) + "</wallpaper>");
        // The text tool and the profile are null, which is enough here because the layer is filled
        // below and not drawn from a text.
        item = std::make_unique<WallpaperTextItem>(u"picture.bmp", nullptr, *root->FindChild("id_0"), nullptr);
        item->background.Create(1000, 600, 24);
        item->background.Fill(0.0f, 0.0f, 0.0f, 1.0f);
        Image& layer = item->textLayer;
        layer.Create(WallpaperTextItem::kTextLayerWidth, WallpaperTextItem::kTextLayerHeight, 32);
        std::memset(layer.GetPixels(), 0, layer.RowBytes() * layer.GetHeight());
        for (uint32_t row = top; row < top + height; ++row) {
            // Row 0 is the bottom row, so the block's row 30 from the top is Row(height - 31).
            // Setting all four bytes of a pixel to 0xFF makes it white and opaque; the rest of the
            // layer stays at zero.
            std::memset(layer.Row(layer.GetHeight() - 1 - row) + left * 4, 0xFF, width * 4);
        }
    }

    // The background pixel at (x, y) counted from the top-left corner, as 0xRRGGBB.
    uint32_t At(uint32_t x, uint32_t y) const {
        const Image& picture = item->background;
        // The background has 24 bits, so a pixel takes three bytes, in the order red, green, blue.
        // With a height of 600, y = 0 reads Row(599).
        const uint8_t* p = picture.Row(picture.GetHeight() - 1 - y) + x * 3;
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }

    // The corners of the non-black part of the picture: left, top, right, bottom (inclusive).
    std::array<int, 4> Bounds() const {
        // The minimums start beyond the picture's size and the maximums below zero. An all-black
        // picture leaves right at -1, which the tests use as the sign that nothing was drawn.
        std::array<int, 4> bounds{1000, 1000, -1, -1};
        for (uint32_t y = 0; y < 600; ++y) {
            for (uint32_t x = 0; x < 1000; ++x) {
                if (At(x, y) == 0) continue;
                bounds = {std::min(bounds[0], int(x)), std::min(bounds[1], int(y)), std::max(bounds[2], int(x)),
                          std::max(bounds[3], int(y))};
            }
        }
        return bounds;
    }
};

TEST(WallpaperTextItem, ReadsTheSizeClassElement) {
    auto root = ParseConfiguration("<wallpaper>" + Element("1, 0.5;0x", "300 20", "0.5") + "</wallpaper>");
    WallpaperTextItem item(u"picture.bmp", nullptr, *root->FindChild("id_0"), nullptr);
    EXPECT_EQ(item.fontName, "font_main");
    EXPECT_FLOAT_EQ(item.lineSpacing, 1.2f);
    EXPECT_EQ(item.x, 300);
    EXPECT_EQ(item.y, 20);
    EXPECT_FLOAT_EQ(item.scale, 0.5f);

    struct ColourCase {
        const char* text;
        std::array<float, 4> colour;
    };
    // Space, comma, semicolon and bar all separate the components. Missing components become 0,
    // those after the fourth are ignored, and an empty text gives four zeros.
    for (const ColourCase& c :
         {ColourCase{"1 1 1 0.5", {1, 1, 1, 0.5f}}, ColourCase{"1,0;0|1", {1, 0, 0, 1}},
          ColourCase{"0.25", {0.25f, 0, 0, 0}}, ColourCase{"", {0, 0, 0, 0}}, ColourCase{"1 2 3 4 5", {1, 2, 3, 4}}}) {
        EXPECT_EQ(WallpaperTextItem::ParseColour(c.text), c.colour) << c.text;
    }
    EXPECT_EQ(WallpaperTextItem::ParsePosition("12"), (std::array<int32_t, 2>{12, 0}));
    // A number too large for int32_t is held at 2147483647, and the number after it is still read.
    EXPECT_EQ(WallpaperTextItem::ParsePosition("99999999999 7"), (std::array<int32_t, 2>{2147483647, 7}));
}

TEST(WallpaperTextItem, AMissingValueFailsTheComposition) {
    auto root = ParseConfiguration("<wallpaper><id_0><text>t</text><font>f</font></id_0></wallpaper>");
    EXPECT_THROW(WallpaperTextItem(u"picture.bmp", nullptr, *root->FindChild("id_0"), nullptr), CorvaneEngine::Error);
}

TEST(CustomWallpaper, TheBlockIsCentredOnThePositionCountedFromTheTop) {
    // The block's place in the layer, (40, 30), has no influence. Its size puts the corner at 500
    // - 200 = 300 and 100 - 50 = 50, and the last pixel at 699 and 149.
    Composition composition("1 1 1 1", "500 100", "1", 40, 30, 400, 100);
    CustomWallpaper::ComposeTextLayer(*composition.item);
    EXPECT_EQ(composition.Bounds(), (std::array<int, 4>{300, 50, 699, 149}));
    EXPECT_EQ(composition.At(300, 50), 0xFFFFFFu);
}

TEST(CustomWallpaper, HalfScaleShrinksTheBlockAndMovesItsCorner) {
    Composition composition("1 1 1 1", "500 300", "0.5", 0, 0, 400, 100);
    CustomWallpaper::ComposeTextLayer(*composition.item);
    // Unscaled the corner would be at (300, 250): 100 left and 25 up of it, 200 x 50.
    EXPECT_EQ(composition.Bounds(), (std::array<int, 4>{200, 225, 399, 274}));
    // Each of these scales leaves the block at its full size: 0 and 1, the values within 0.0001 of
    // them, and 2, which does not enlarge it.
    for (const char* scale : {"1", "0", "0.9999", "0.0001", "2"}) {
        Composition unscaled("1 1 1 1", "500 300", scale, 0, 0, 400, 100);
        CustomWallpaper::ComposeTextLayer(*unscaled.item);
        EXPECT_EQ(unscaled.Bounds(), (std::array<int, 4>{300, 250, 699, 349})) << scale;
    }
}

TEST(CustomWallpaper, TheColourMultipliesEveryByte) {
    // The factor 0.5 halves the layer's alpha of 255, and white blended at that strength over
    // black gives about 127 in each channel. The 10 x 10 block covers 495 to 504, so (500, 300)
    // lies inside it.
    Composition halfAlpha("1 1 1 0.5", "500 300", "1", 0, 0, 10, 10);
    CustomWallpaper::ComposeTextLayer(*halfAlpha.item);
    const uint32_t grey = halfAlpha.At(500, 300);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_NEAR(int(grey & 0xFF), 127, 1);

    Composition red("1 0 0 1", "500 300", "1", 0, 0, 10, 10);
    CustomWallpaper::ComposeTextLayer(*red.item);
    EXPECT_EQ(red.At(500, 300), 0xFF0000u);
}

TEST(CustomWallpaper, ABlockOverAnEdgeIsCutThere) {
    struct Case {
        const char* position;
        std::array<int, 4> bounds;
    };
    // A 400 x 100 block centred near each corner of the 1000 x 600 picture.
    for (const Case& c : {Case{"10 10", {0, 0, 209, 59}}, Case{"990 590", {790, 540, 999, 599}},
                          Case{"10 590", {0, 540, 209, 599}}, Case{"990 10", {790, 0, 999, 59}}}) {
        Composition composition("1 1 1 1", c.position, "1", 0, 0, 400, 100);
        CustomWallpaper::ComposeTextLayer(*composition.item);
        EXPECT_EQ(composition.Bounds(), c.bounds) << c.position;
    }
    Composition outside("1 1 1 1", "5000 5000", "1", 0, 0, 400, 100);
    CustomWallpaper::ComposeTextLayer(*outside.item);
    EXPECT_EQ(outside.Bounds()[2], -1);
}

TEST(CustomWallpaper, AnEmptyTextLayerLeavesThePictureAlone) {
    Composition composition("1 1 1 1", "500 300", "0.5", 0, 0, 0, 0);
    CustomWallpaper::ComposeTextLayer(*composition.item);
    EXPECT_EQ(composition.Bounds()[2], -1);
    Composition tiny("1 1 1 1", "500 300", "0.01", 0, 0, 10, 10);  // shrinks to nothing
    CustomWallpaper::ComposeTextLayer(*tiny.item);
    EXPECT_EQ(tiny.Bounds()[2], -1);
}

TEST(CustomWallpaper, SavingReportsAMissingPictureAndAFailedWrite) {
    // Installed before the saves because the last part of the test looks for Save's message in
    // this log; Reset takes it away again at the end.
    CorvaneEngine::MessageManager::Instance(new CorvaneEngine::MessageManager(u"Test", u"", false, false, u""));
    TestSupport::TempDir dir;
    Composition composition("1 1 1 1", "500 300", "1", 0, 0, 10, 10);
    const std::u16string good = CorvaneEngine::FromNativePath(dir.Native() + "/image.bmp");
    EXPECT_TRUE(CustomWallpaper::Save(good, *composition.item));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "image.bmp"));
    // "file" is an ordinary file, so no picture can be written at a path that uses it as a
    // directory.
    dir.Write("file", "x");
    CorvaneEngine::FailedSaves::Clear();
    EXPECT_FALSE(
        CustomWallpaper::Save(CorvaneEngine::FromNativePath(dir.Native() + "/file/image.bmp"), *composition.item));
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());  // a picture for the desktop is no save of the player's data

    // Without pixels there is nothing to save. The log is emptied first, so the message found
    // below can only come from this Save.
    composition.item->background.Clear();
    auto* log = CorvaneEngine::MessageManager::Instance();
    log->ClearMessageList();
    EXPECT_FALSE(CustomWallpaper::Save(good, *composition.item));
    ASSERT_FALSE(log->GetMessages().empty());
    EXPECT_NE(CorvaneEngine::ToNarrowString(log->GetMessages().back().text).find("Custom Wallpaper not builded"),
              std::string::npos);
    CorvaneEngine::MessageManager::Reset();
}

}  // namespace
