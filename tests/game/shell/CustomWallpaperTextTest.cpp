// The personalised wallpaper drawn with a real bitmap font: the text is laid out by a GUI
// label, its glyphs are cut from the font's picture and the block is composed onto the
// picture; the results are compared with golden pictures.
#include "authoring/FontWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "game/shell/CustomWallpaper.h"
#include "game/shell/GameExtrasExports.h"
#include "game/shell/Profile.h"
#include "game/shell/WallpaperTextItem.h"
#include "platform/window/Wallpaper.h"
#include "tests/engine/gui/GUITextTestFonts.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScopedEnv.h"
#include "tools/GUITextTool.h"
#include "tools/XMLParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

using CorvaneEngine::Image;
using TheGame::CustomWallpaper;
using TheGame::WallpaperTextItem;

constexpr uint32_t kCellWidth = 8;
constexpr uint32_t kCellHeight = 16;
// Room for 32 cells of 8 pixels, of which the letters use the first 26; the other cells stay
// transparent.
constexpr uint32_t kPictureWidth = 256;

fs::path Golden(const char* name) { return fs::path(CORVANE_SOURCE_DIR) / "tests/game/shell/data" / name; }

// Letters a to z side by side, each a cell of 8 x 16 with its own pattern of white pixels.
TestSupport::Picture LetterCells() {
    TestSupport::Picture picture{kPictureWidth, kCellHeight, {}};
    for (uint32_t y = 0; y < kCellHeight; ++y) {
        for (uint32_t x = 0; x < kPictureWidth; ++x) {
            const uint32_t letter = x / kCellWidth;
            const uint32_t cx = x % kCellWidth;
            // Only columns 1 to 6 and rows 2 to 13 of a cell can be lit. The clear border keeps
            // the pixels of neighbouring letters apart.
            const bool inside = letter < 26 && cx >= 1 && cx < 7 && y >= 2 && y < 14;
            // The left column and the top row are always lit inside the border, and the rest is
            // diagonal stripes. The stripes shift by one pixel from a letter to the next and so
            // repeat after four letters.
            const bool lit = inside && (cx == 1 || y == 2 || (cx + y + letter) % 4 == 0);
            // Unlit pixels are white too, with an alpha of zero, so the shape is carried by alpha
            // alone.
            picture.pixels.push_back((lit ? 0xFFu : 0u) << 24 | 0xFFFFFFu);
        }
    }
    return picture;
}

Authoring::FontWriter Letters() {
    Authoring::FontWriter writer(203);
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        Authoring::FontGlyphRecord glyph;
        glyph.code = c;
        // Texture coordinates are fractions of the picture: b starts at 8 / 256 = 0.03125 and is
        // equally wide. The cells fill the picture's height, so dv is 1, and the width ratio is 8
        // / 16 = 0.5.
        glyph.u = static_cast<float>((c - u'a') * kCellWidth) / kPictureWidth;
        glyph.du = static_cast<float>(kCellWidth) / kPictureWidth;
        glyph.dv = 1.0f;
        glyph.widthRatio = static_cast<float>(kCellWidth) / kCellHeight;
        writer.glyphs.push_back(glyph);
    }
    return writer;
}

TestSupport::Picture ToPicture(const Image& image) {
    TestSupport::Picture picture{image.GetWidth(), image.GetHeight(), {}};
    const uint32_t bytes = image.GetBits() / 8;
    // Image rows count from the bottom and the golden pictures from the top, so y runs downwards.
    // The test y-- > 0 hands the body height - 1 to 0 and ends without an unsigned wrap. Alpha is
    // set to opaque, so 24 and 32 bit images compare alike.
    for (uint32_t y = image.GetHeight(); y-- > 0;) {
        const uint8_t* pixel = image.Row(y);
        for (uint32_t x = 0; x < image.GetWidth(); ++x, pixel += bytes) {
            picture.pixels.push_back(0xFF000000u | uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2]);
        }
    }
    return picture;
}

class CustomWallpaperTextTest : public ::testing::Test {
protected:
    CustomWallpaperTextTest() {
        world_.WritePicture("data/fonts/letters.png", LetterCells());
        CorvaneEngine::ShaderDescriptor material;
        material.AddTextureStage("data\\fonts\\letters", false, true);
        material.alphaBlend = true;
        GUITest::InstallFont(world_.Install(), "letters", Letters(), static_cast<float>(kCellHeight), 0.5f, material);
        // %PROFILE_NAME% stands in the text twice, so the expected "for ann and quill, ann" also
        // shows that a repeated placeholder is filled in each time.
        Authoring::WriteFile(world_.Install() / "data/texts/texts.xml",
                             "<texts language=\"C\"><wallpaper_text>for %PROFILE_NAME% and "
                             "%IMP_NAME%, %PROFILE_NAME%</wallpaper_text></texts>");
        texts_ = std::make_unique<GUITools::GUITextTool>();
        fs::create_directories(world_.Install() / "players");
        profile_ = std::make_unique<TheGame::Profile>(Engine(world_.Install() / "players"),
                                                      TheGame::Profile::kCreateNew, u"ann", false);
        // This is the name that takes the place of %IMP_NAME% in the text.
        profile_->SetSecondName(u"quill");
        // Every desktop size class has the picture, whatever the desktop here.
        for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
            WriteBackground(world_.Install() / ("extras/wallpapers/wallpaper_" + std::to_string(sizeClass) + "_1.bmp"));
        }
    }

    static std::u16string Engine(const fs::path& path) { return CorvaneEngine::FromNativePath(path.string()); }

    // A dark blue 320 x 120 picture.
    static void WriteBackground(const fs::path& path) {
        Image picture;
        picture.Create(320, 120, 24);
        picture.Fill(0.1f, 0.1f, 0.3f, 1.0f);
        std::vector<uint8_t> bytes;
        picture.EncodeBMP(bytes);
        Authoring::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    std::unique_ptr<WallpaperTextItem> Build(const std::string& colour, const std::string& position,
                                             const std::string& scale) {
        const std::string xml = "<w><id_0><text>wallpaper_text</text><font>letters</font><color>" + colour +
                                "</color><line_spacing>1</line_spacing><position>" + position + "</position><scale>" +
                                scale + "</scale></id_0></w>";
        // The tree is kept in the fixture, so the node the item was built from is still there when
        // the item has been returned. A further call of Build replaces it.
        configuration_ = GameTools::XMLParser().ParseMemory(xml.data(), xml.size(), u"wallpaper_config_1.xml");
        auto item =
            std::make_unique<WallpaperTextItem>(Engine(world_.Install() / "extras/wallpapers/wallpaper_0_1.bmp"),
                                                texts_.get(), *configuration_->FindChild("id_0"), profile_.get());
        // The item comes back already composed: its background holds the finished picture, which
        // the tests compare directly.
        CustomWallpaper::Build(*item);
        return item;
    }

    // Declared first and so destroyed last, after the text tool, the profile and the configuration
    // that were made on top of it.
    SceneTest::SceneWorld world_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<TheGame::Profile> profile_;
    std::unique_ptr<GameTools::XMLNode<char>> configuration_;
};

TEST_F(CustomWallpaperTextTest, TheNamesAreWrittenInTheFontAroundThePosition) {
    // Counted before the build, because the label that lays out the text is temporary and must not
    // stay behind in the GUI manager.
    const size_t labels = CorvaneEngine::GUIManager::Instance()->GetTextLabels().Size();
    auto item = Build("1 1 1 1", "160 60", "1");
    EXPECT_EQ(item->PersonalisedText(), u"for ann and quill, ann");
    EXPECT_EQ(CorvaneEngine::GUIManager::Instance()->GetTextLabels().Size(), labels);  // the label is gone
    const std::string mismatch =
        TestSupport::CompareWithGolden(Golden("wallpaper_names_320x120.png"), ToPicture(item->background), 0);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

TEST_F(CustomWallpaperTextTest, AShrunkRedBlockIsCutAtTheLeftEdge) {
    // At half scale the block's corner also moves further left, which at x = 120 takes part of the
    // text over the edge of the picture.
    auto item = Build("1 0 0 1", "120 100", "0.5");
    const std::string mismatch =
        TestSupport::CompareWithGolden(Golden("wallpaper_red_half_edge_320x120.png"), ToPicture(item->background), 0);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

TEST_F(CustomWallpaperTextTest, TheExtrasSetTheComposedPictureAndKeepAPlainOneWithoutConfiguration) {
    // The composed picture is written below HOME, so HOME is pointed into the test's own directory
    // and XDG_CONFIG_HOME is unset for the length of the test.
    TestSupport::ScopedEnv home("HOME", (world_.Install().parent_path() / "home").string());
    TestSupport::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    // The command true succeeds without doing anything, so the desktop running the test keeps its
    // own wallpaper.
    Platform::SetWallpaperTool("true");
    TheGame::GameExtrasExports exports(texts_.get(), Engine(world_.Install()));
    // No wallpaper_config_1.xml exists yet, so the installed picture itself becomes the wallpaper.
    // Its size class depends on the desktop, so only the start of the name and its last six
    // characters are checked.
    exports.SetWallpaper("1", profile_.get());
    const std::string plain = CorvaneEngine::ToNativePath(exports.GetCurrentWallpaper());
    EXPECT_NE(plain.find("/extras/wallpapers/wallpaper_"), std::string::npos) << plain;
    EXPECT_EQ(plain.substr(plain.size() - 6), "_1.bmp");

    std::string configuration = "<w>";
    // Every size class gets the same element, so the result is the same whichever class the
    // desktop falls into.
    for (int sizeClass = 0; sizeClass < 4; ++sizeClass) {
        configuration += "<id_" + std::to_string(sizeClass) +
                         "><text>wallpaper_text</text><font>letters</font><color>1 1 1 1</color><line_spacing>1"
                         "</line_spacing><position>160 60</position><scale>1</scale></id_" +
                         std::to_string(sizeClass) + ">";
    }
    Authoring::WriteFile(world_.Install() / "extras/wallpapers/wallpaper_config_1.xml", configuration + "</w>");
    exports.SetWallpaper("1", profile_.get());
    const fs::path composed = world_.Install().parent_path() / "home/Documents/Quillmoor 5 CE/Wallpaper/image.bmp";
    EXPECT_EQ(CorvaneEngine::ToNativePath(exports.GetCurrentWallpaper()), composed.string());
    Image written;
    // Loaded back from disk, so the comparison covers the file that was written. Colour, position
    // and scale are those of the first test, hence the same golden picture.
    ASSERT_TRUE(written.LoadFromDisk(Engine(composed)));
    const std::string mismatch =
        TestSupport::CompareWithGolden(Golden("wallpaper_names_320x120.png"), ToPicture(written), 0);
    EXPECT_TRUE(mismatch.empty()) << mismatch;

    // A configuration without the size class's element: nothing is set, the log says why.
    Authoring::WriteFile(world_.Install() / "extras/wallpapers/wallpaper_config_1.xml", "<w><id_9/></w>");
    CorvaneEngine::MessageManager::Instance()->ClearMessageList();
    // A new object is needed because exports still holds the composed picture as its current
    // wallpaper, which would hide that nothing was set.
    TheGame::GameExtrasExports fresh(texts_.get(), Engine(world_.Install()));
    fresh.SetWallpaper("1", profile_.get());
    EXPECT_TRUE(fresh.GetCurrentWallpaper().empty());
    EXPECT_FALSE(CorvaneEngine::MessageManager::Instance()->GetMessages().empty());
    Platform::SetWallpaperTool("");
}

}  // namespace
