/*
 * Checks how the font tool turns the folders under data/fonts into named fonts. Each test writes
 * font folders and, if it needs one, a fonts.xml list, then creates the tool, whose constructor
 * does the loading, and looks the fonts up by name in the GUI's font manager. The files must
 * therefore be in place before the tool is made, and the fonts are given up when it is destroyed.
 */
#include "authoring/FontWriter.h"
#include "authoring/WriteFile.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "tests/engine/gui/GUITestSupport.h"
#include "tools/GUIFontTool.h"

#include <string>

namespace {

using GUITools::GUIFontTool;

class GUIFontToolTest : public GUITest::GUIFixture {
protected:
    // A font folder with its parameters and a one-glyph font file (no material).
    void WriteFolder(const std::string& folder, const std::string& parameters) {
        const auto base = world_.InstallFolder() / "data" / "fonts" / folder;
        Authoring::WriteFile(base / "font.xml", "<font " + parameters + "/>");
        Authoring::FontWriter writer(301);
        // Only the character code is given; the tests here need the glyph to exist, not its
        // measures.
        writer.glyphs.push_back({'a'});
        Authoring::WriteFile(base / "font.fnt", writer.Write());
    }
    void WriteList(const std::string& entries) {
        Authoring::WriteFile(world_.InstallFolder() / "data" / "fonts" / "fonts.xml", "<fonts>" + entries + "</fonts>");
    }
    CorvaneEngine::GUIFont* Font(const std::string& name) { return gui_->GetFontManager()->GetFont(name); }
};

TEST_F(GUIFontToolTest, FontsFromTheListWithTheirParameters) {
    WriteFolder("plain", "");
    WriteFolder("big", "size=\"10\" virtual_size=\"20\" space=\"3\" shift_ratio=\"0.5\" line_spacing=\"2\"");
    // A virtual size this close to zero is not used for scaling: the font keeps a virtual scale of
    // 1 instead of 0.00005 / 10.
    WriteFolder("tiny", "virtual_size=\"0.00005\"");
    WriteList(
        "<f name=\"console\" font_folder=\"plain\" font_color=\"1, 0.5;0\"/>"
        "<f name=\"title\" font_folder=\"big\"/>"
        "<f name=\"menu\" font_folder=\"big\" font_color=\"0 0 1 1\"/>"
        "<f name=\"small\" font_folder=\"tiny\"/>"
        "<f name=\"console\" font_folder=\"big\" font_color=\"0 1 0 1\"/>"
        "<f name=\"broken\" font_folder=\"absent\"/>");
    {
        GUIFontTool tool;
        CorvaneEngine::GUIFont* console = Font("console");
        ASSERT_NE(console, nullptr);
        EXPECT_FLOAT_EQ(console->size, 10.0f);
        // The folder gives no parameters, so these are the defaults.
        EXPECT_FLOAT_EQ(console->space, 1.0f);
        EXPECT_FLOAT_EQ(console->shiftRatio, 1.0f);
        EXPECT_FLOAT_EQ(console->lineSpacing, 1.2f);
        EXPECT_FLOAT_EQ(console->virtualScale, 1.0f);
        // Three numbers: the alpha is 0. The later entry under the same name changed nothing.
        EXPECT_FLOAT_EQ(console->color.r, 1.0f);
        EXPECT_FLOAT_EQ(console->color.g, 0.5f);
        EXPECT_FLOAT_EQ(console->color.a, 0.0f);
        EXPECT_NE(console->FindGlyph('a'), nullptr);

        // Two names, one folder: one font, with the later entry's colour.
        CorvaneEngine::GUIFont* title = Font("title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Font("menu"), title);
        // The virtual scale is the virtual size over the size: 20 / 10 = 2.
        EXPECT_FLOAT_EQ(title->virtualScale, 2.0f);
        EXPECT_FLOAT_EQ(title->space, 3.0f);
        EXPECT_FLOAT_EQ(title->shiftRatio, 0.5f);
        EXPECT_FLOAT_EQ(title->lineSpacing, 2.0f);
        EXPECT_FLOAT_EQ(title->color.b, 1.0f);
        EXPECT_FLOAT_EQ(Font("small")->virtualScale, 1.0f);
        EXPECT_EQ(Font("broken"), nullptr);
        // The names follow the order of the list. The repeated console entry adds no second name,
        // and the entry whose folder doesn't exist adds none.
        EXPECT_EQ(tool.GetLoadedNames(), (std::vector<std::string>{"console", "title", "menu", "small"}));
    }
    // The tool went out of scope above and unloaded its fonts, so the pointers taken inside the
    // block must not be used from here on.
    EXPECT_TRUE(gui_->GetFontManager()->GetFontsByName().empty());
}

TEST_F(GUIFontToolTest, WithoutAListEveryFolderIsAFont) {
    WriteFolder("menu", "size=\"24\"");
    WriteFolder("console", "");
    // No fonts.xml was written, so the folder names serve as font names.
    GUIFontTool tool;
    ASSERT_NE(Font("menu"), nullptr);
    EXPECT_FLOAT_EQ(Font("menu")->size, 24.0f);
    EXPECT_NE(Font("console"), nullptr);
}

TEST_F(GUIFontToolTest, ABrokenListLoadsNoFont) {
    WriteFolder("menu", "");
    // The list is cut off in the middle of an element. Since the menu folder itself is valid, an
    // empty result shows that an unreadable list is not treated like a missing one, which would
    // load the folders.
    Authoring::WriteFile(world_.InstallFolder() / "data" / "fonts" / "fonts.xml", "<fonts><f name=\"menu\"");
    GUIFontTool tool;
    EXPECT_TRUE(tool.GetLoadedNames().empty());
    EXPECT_EQ(Font("menu"), nullptr);
}

}  // namespace
