// What the software device shows of a text list on view: four titles in the sample's title
// font on a white panel, one complete when the place loaded and one crossed out in play,
// both dimmed under the cross-out bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/game/play/lists/ListPanelWorld.h"
#include "tests/support/GoldenImage.h"
#include "tools/GUIFontTool.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 220;
constexpr uint32_t kHeight = 60;

class GroupsDisplayListFrameTest : public ::testing::Test {
protected:
    GroupsDisplayListFrameTest() {
        const fs::path fonts = fs::path(CORVANE_BINARY_DIR) / "install" / "data" / "fonts";
        fs::create_directories(world_.world.Install() / "data" / "fonts");
        fs::copy(fonts, world_.world.Install() / "data" / "fonts", fs::copy_options::recursive);
        fonts_ = std::make_unique<GUITools::GUIFontTool>();
    }
    // The labels let go of their fonts before the fonts are unloaded.
    ~GroupsDisplayListFrameTest() override {
        world_.list.reset();
        fonts_.reset();
    }

    ListPanelTest::ListPanelWorld world_;
    std::unique_ptr<GUITools::GUIFontTool> fonts_;
};

TEST_F(GroupsDisplayListFrameTest, AListWithTwoCrossedTitles) {
    world_.WriteTexts(
        "<g0><_1>lantern</_1></g0><g1><_1>quill</_1></g1><g2><_1>bell</_1></g2>"
        "<g3><_1>horseshoe</_1></g3>");
    world_.OwnGroups(4);
    world_.Find("g1");
    TheGame::GroupsDisplayList& list = world_.Plain(ListPanelTest::ListLayout("2 2"));
    list.SetShown(true);
    world_.Frames(2);
    world_.Find("g2");
    list.GetTitlesOnView()[2]->StartCrossOut();
    world_.Frames(30);
    ASSERT_EQ(list.GetSlideState(), TheGame::GroupsDisplayList::kOnView);
    ASSERT_TRUE(list.GetTitlesOnView()[2]->IsCompleted());

    const fs::path golden = fs::path(CORVANE_SOURCE_DIR) / "tests/game/data/ho_list_crossed_220x60.png";
    const std::string mismatch = TestSupport::CompareWithGolden(golden, world_.ScreenCorner(kWidth, kHeight), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
