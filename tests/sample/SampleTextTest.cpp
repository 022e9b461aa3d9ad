// The sample's fonts and texts as the game loads them at start: the font tool over
// data\fonts and the text database over data\texts, on an engine whose install folder is
// the built sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "platform/system/Utf8.h"
#include "tests/engine/EngineTestSupport.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

namespace {

namespace fs = std::filesystem;

// Used in place as the engine's base folder, not copied, so the tests read the data as it was
// built.
const fs::path kInstall = fs::path(CORVANE_BINARY_DIR) / "install";

// Each test gets its own engine and tools, since gtest makes a new fixture object for every
// TEST_F.
class SampleTextTest : public ::testing::Test {
protected:
    // The setup is here and not in a constructor because ASSERT_TRUE returns from its function,
    // which a constructor does not allow. If it fails, gtest skips the test's body.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kInstall / "data" / "pack0.pak")) << "the sample data is not built";
        CorvaneEngine::EngineSettings settings = world_.Settings();
        // Only the base folder is replaced; the other settings stay those of the test environment.
        settings.baseFolder = TestSupport::EnginePath(kInstall);
        engine_ = std::make_unique<CorvaneEngine::Engine>(settings);
        texts_ = std::make_unique<GUITools::GUITextTool>();
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
    }
    // The log is read first, while the engine is still there. The tests run no frame, so errors
    // from loading and from the lookups both count here. The tools then go before the engine they
    // were created on.
    void TearDown() override {
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            EXPECT_LT(message.kind, CorvaneEngine::MessageManager::kError) << Platform::ToUtf8(message.text);
        }
        fonts_.reset();
        texts_.reset();
        engine_.reset();
    }

    // Asks the engine's global font manager and not fonts_, so it works only between SetUp and
    // TearDown. The pointer is not the caller's to delete; the tests compare it to see whether two
    // names share a font.
    static CorvaneEngine::GUIFont* Font(const std::string& name) {
        return CorvaneEngine::GUIManager::Instance()->GetFontManager()->GetFont(name);
    }

    // Declared before the engine, so it is destroyed after it.
    TestSupport::EngineEnvironment world_;
    std::unique_ptr<CorvaneEngine::Engine> engine_;
    std::unique_ptr<GUITools::GUITextTool> texts_;
    std::unique_ptr<GUITools::GUIFontTool> fonts_;
};

TEST_F(SampleTextTest, EveryFontNameHasItsFolderSizeAndColour) {
    // One row per font name; red stands in for the colour, and alpha is expected to be 1 in every
    // row.
    struct Case {
        const char* name;
        const char* sameAs;  // a name of the same folder, which shares the font
        float size;
        float red;
        uint32_t frames;
    };
    // A row that names itself, such as "credits_title", has no partner to check, so its sharing
    // test passes trivially. "ho_item_title" is the one row whose red is not 1, and "wallpaper"
    // the one with more than a single frame.
    const Case cases[] = {
        {"menu", "credits_line", 24, 1, 1},        {"comment_box", "menu", 24, 1, 1},
        {"inventory_item_name", "menu", 24, 1, 1}, {"ho_item_title", "map_location_title", 20, 0.25f, 1},
        {"console", "button", 14, 1, 1},           {"credits_title", "credits_title", 32, 1, 1},
        {"wallpaper", "wallpaper", 40, 1, 217}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CorvaneEngine::GUIFont* font = Font(c.name);
        // Fatal, because the lines below dereference the font; a missing one ends the test and
        // leaves the later rows unchecked.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(Font(c.sameAs), font);
        EXPECT_EQ(font->GetVersion(), 301u);
        EXPECT_FLOAT_EQ(font->size, c.size);
        EXPECT_FLOAT_EQ(font->color.r, c.red);
        EXPECT_FLOAT_EQ(font->color.a, 1.0f);
        EXPECT_EQ(font->GetFrameCount(), c.frames);
        EXPECT_GT(font->space, 0.0f);
        // The title "Quillmoor 5 CE" gives 12 glyph lookups per font: 14 characters less the two
        // spaces, which are covered by the check of font->space.
        for (char16_t code : texts_->GetText("game_title")) {
            if (code == u' ') continue;
            EXPECT_NE(font->FindGlyph(code), nullptr) << static_cast<int>(code);
        }
    }
    // The counterpart of the sameAs checks: they would also pass if every name gave the same font.
    EXPECT_NE(Font("menu"), Font("credits_title"));
}

TEST_F(SampleTextTest, TheProgramFindsItsTexts) {
    // The one text compared word for word; the keys below only have to be found.
    EXPECT_EQ(texts_->GetText("game_title"), u"Quillmoor 5 CE");
    const char* const keys[] = {"game_title/ce_full",
                                "main_menu/welcome/player",
                                "main_menu/profile_name",
                                "main_menu/delete_profile/text",
                                "main_menu/extras_menu/puzzle",
                                "main_menu/extras_menu/puzzle_second_part",
                                "main_menu/bonus_content/music/track_2",
                                "gameplay/ui/items_list",
                                "gameplay/ui/hint_unavailable",
                                "gameplay/ui/skip_unavailable",
                                "gameplay/ui/popup_item_text",
                                "gameplay/ui/give_item_window/you_got_a",
                                "gameplay/ho_items/moor_gate/horseshoe/_1",
                                "gameplay/ho_items/moor_gate/ribbon/_1",
                                "gameplay/inventory_items/tinderbox",
                                "gameplay/comments/item_misuse/default/b",
                                "gameplay/comments/rapid_clicks/a",
                                "gameplay/comments/inventory_item_partially_collected",
                                "gameplay/comments/scenes/ferry_house/chest_opened",
                                "gameplay/comments/scenes/ferry_house/boat",
                                "gameplay/dialogs/ferryman_greeting/b",
                                "gameplay/mini_games/light_lantern",
                                "gameplay/map/location_titles/ferry_house",
                                "credits/block_00/text_01",
                                "credits/block_01/image",
                                "credits/block_end/title",
                                "extras/wallpaper_1"};
    // "***" is taken as the answer for a key without a text, so any other result passes, even an
    // empty one.
    for (const char* key : keys) EXPECT_NE(texts_->GetText(key), u"***") << key;
    // The placeholder has to be in the stored text itself, as GetText is given no profile name to
    // put in.
    EXPECT_NE(texts_->GetText("main_menu/profile_name").find(u"%PROFILE_NAME%"), std::u16string::npos);
    std::vector<std::string> groups;
    // The keys come back relative to the group: "horseshoe/_1" here is
    // "gameplay/ho_items/moor_gate/horseshoe/_1" in the list above. The seven items must be among
    // them, in any order, and further keys do no harm.
    texts_->GetTextKeys("gameplay/ho_items/moor_gate", groups);
    for (const char* item : {"lantern/_1", "quill/_1", "bell/_1", "horseshoe/_1", "key/_1", "compass/_1", "ribbon/_1"})
        EXPECT_NE(std::find(groups.begin(), groups.end(), item), groups.end()) << item;
}

}  // namespace
