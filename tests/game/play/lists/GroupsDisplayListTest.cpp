// The plain hidden-object list panel over fixture item files and layouts: which titles are
// on view, waiting or done, how completed titles give way, the text titles' stages and
// cross-out, the counter, the slide and the layouts the panel cannot work with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/lists/GroupTitleImage.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/lists/ListPanelWorld.h"
#include "tests/scene/SceneTestWorld.h"
#include "tools/Sprite2D.h"

namespace {

using ListPanelTest::ListLayout;
using TheGame::GroupsDisplayList;
using TheGame::GroupTitle;
using TheGame::GroupTitleBase;
using Names = std::vector<std::string>;

// Each test sets up groups through the world, builds a panel from a layout and then steps frames.
// The world keeps the current panel, and building another replaces it, so references to titles of
// an earlier panel must not be used afterwards.
class GroupsDisplayListTest : public ::testing::Test {
protected:
    // Frames until the title leaves the stage, at most 20; gives the stages it went through.
    std::vector<int32_t> StagesUntilSettled(const GroupTitle& title) {
        // Begins with the present stage and adds one only when it changes, so a stage that lasts
        // several frames appears once. Call StartCrossOut() first: a title that is already settled
        // ends the loop at once with a single entry. A title that never settles ends it after 40
        // frames.
        std::vector<int32_t> stages{title.GetCrossOutStage()};
        for (int i = 0; i < 40 && stages.back() != GroupTitle::kRefreshed && stages.back() != GroupTitle::kCrossedOut;
             ++i) {
            world_.Frames(1);
            if (title.GetCrossOutStage() != stages.back()) stages.push_back(title.GetCrossOutStage());
        }
        return stages;
    }
    std::u16string Counter() const { return world_.list->GetCounterLabel()->GetText(); }

    ListPanelTest::ListPanelWorld world_;
};

// The capacity is the smaller of the number of groups and the number of cells. Groups beyond it
// are the spare ones: complete groups fill the spare places first as done titles, and what is left
// of them waits.
TEST_F(GroupsDisplayListTest, TitlesGoOnViewWaitOrAreDoneByTheGridAndTheGroupsCompleteAtLoad) {
    struct Case {
        const char* name;
        int groups;
        std::string grid;  // the layout's "rows columns"; empty: no "info/item_title"
        // Zero leaves the choice to the layout. Presets of 1 and 2 turn a 3 x 3 layout into two
        // cells.
        uint32_t presetRows;
        uint32_t presetColumns;
        Names complete;
        uint32_t capacity;
        Names onView;
        Names waiting;
        Names done;
    };
    // With 12 groups on 9 cells there are 3 spare: g1 and g4 are done and g11 waits. With 9 groups
    // on 9 cells none is spare, so the complete g4 keeps its cell. With 4 groups on 2 cells there
    // are 2 spare: g0 and g1 are done, and g2 goes on view although it is complete.
    const std::vector<Case> cases = {
        {"fewer groups than cells", 3, "2 2", 0, 0, {}, 3, {"g0", "g1", "g2"}, {}, {}},
        {"12 groups on 3 x 3, 2 complete",
         12,
         "3 3",
         0,
         0,
         {"g1", "g4"},
         9,
         {"g0", "g2", "g3", "g5", "g6", "g7", "g8", "g9", "g10"},
         {"g11"},
         {"g1", "g4"}},
        {"9 groups on 3 x 3, 1 complete",
         9,
         "3 3",
         0,
         0,
         {"g4"},
         9,
         {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"},
         {},
         {}},
        {"complete groups beyond the done share go on view",
         4,
         "1 2",
         0,
         0,
         {"g0", "g1", "g2"},
         2,
         {"g2", "g3"},
         {},
         {"g0", "g1"}},
        {"presets win over the layout", 5, "3 3", 1, 2, {}, 2, {"g0", "g1"}, {"g2", "g3", "g4"}, {}},
        {"no item_title layer: 3 x 4",
         14,
         "",
         0,
         0,
         {},
         12,
         {"g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9", "g10", "g11"},
         {"g12", "g13"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world_.OwnGroups(c.groups);
        // Found before the panel is built, which is what makes these groups complete at load;
        // finding them later would leave the sorting to the cross-out.
        for (const std::string& item : c.complete) world_.Find(item);
        GroupsDisplayList& list = world_.Plain(ListLayout(c.grid), c.presetRows, c.presetColumns);
        EXPECT_EQ(list.GetCapacity(), c.capacity);
        EXPECT_EQ(world_.Names(list.GetTitlesOnView()), c.onView);
        EXPECT_EQ(world_.Names(list.GetWaitingTitles()), c.waiting);
        EXPECT_EQ(world_.Names(list.GetDoneTitles()), c.done);
        // Being hidden from the list follows the title: set on the group while its title waits,
        // clear while it is on view.
        for (const auto& title : list.GetWaitingTitles()) EXPECT_TRUE(title->GetGroup()->IsHiddenFromList());
        for (const auto& title : list.GetTitlesOnView()) EXPECT_FALSE(title->GetGroup()->IsHiddenFromList());
    }
}

TEST_F(GroupsDisplayListTest, TextTitlesFillTheCellsRowByRowWithTheLayoutsSettings) {
    world_.OwnGroups(5);
    GroupsDisplayList& list = world_.Plain(ListLayout("2 2"));
    EXPECT_EQ(list.GetSlideSpeed(), 3.0f);
    EXPECT_EQ(list.GetFadeSpeed(), 2.0f);
    EXPECT_EQ(list.GetColumnWidth(), 100.0f);
    EXPECT_EQ(list.GetRowHeight(), 20.0f);
    EXPECT_EQ(list.GetTitlesSize().x, 330.0f);
    EXPECT_EQ(list.GetTitlesPosition().x, 10.0f);
    // Cells run along the row first, with a step of 100 by column and 20 by row, so the third
    // title starts the second row at (0, 20).
    const std::vector<CorvaneEngine::Vector2> cells = {{0, 0}, {100, 0}, {0, 20}, {100, 20}};
    for (size_t k = 0; k < cells.size(); ++k) {
        SCOPED_TRACE(k);
        const GroupTitle& title = world_.Text(k);
        EXPECT_EQ(title.GetContainer()->GetPosition().x, cells[k].x);
        EXPECT_EQ(title.GetContainer()->GetPosition().y, cells[k].y);
        EXPECT_EQ(title.GetLabel()->GetSize().x, 100.0f);
    }
    // The waiting title is out of sight until it moves into a cell.
    const auto& waiting = dynamic_cast<const GroupTitle&>(*list.GetWaitingTitles().front());
    EXPECT_FALSE(waiting.GetContainer()->visible);
    EXPECT_EQ(list.GetSingleGroupPosition().x, 225.0f);
}

TEST_F(GroupsDisplayListTest, ATitleCompleteAtLoadIsCrossedOutAndDimmedInItsCellWithoutPlayingTheCrossOut) {
    world_.OwnGroups(9);
    world_.Find("g4");
    world_.Plain(ListLayout("3 3"));
    // Nine groups fill all nine cells, so g4 has index 4, which is the middle row and column:
    // (100, 20).
    const GroupTitle& title = world_.Text(4);
    EXPECT_TRUE(title.IsCompleted());
    EXPECT_TRUE(title.IsCrossed());
    EXPECT_FLOAT_EQ(title.GetColor().a, GroupTitle::kDoneAlpha);
    EXPECT_TRUE(title.GetCrossOutPicture()->GetControl()->visible);
    EXPECT_EQ(title.GetContainer()->GetPosition().x, 100.0f);
    EXPECT_EQ(title.GetContainer()->GetPosition().y, 20.0f);
    // Frames pass so that the dimmed colour reaches the label and any cross-out wrongly started at
    // load would be heard.
    world_.Frames(3);
    EXPECT_FLOAT_EQ(title.GetLabel()->GetBaseRule()->color.a, GroupTitle::kDoneAlpha);
    EXPECT_EQ(world_.crossOutSounds, 0u);
}

TEST_F(GroupsDisplayListTest, ACompletedTitleGivesWayToTheLastWaitingTextTitleOrTheFirstWaitingSilhouette) {
    struct Case {
        const char* rootAttributes;
        Names onViewAfter;
        Names waitingAfter;
    };
    // With g0 and g1 on view and g2 and g3 waiting, completing g0 brings in g3 from the end of the
    // text list, but g2 from the front of the silhouette list.
    const std::vector<Case> cases = {
        {"", {"g3", "g1"}, {"g2"}},
        {R"(silhouette_mode="1")", {"g2", "g1"}, {"g3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootAttributes);
        world_.OwnGroups(4, c.rootAttributes);
        GroupsDisplayList& list = world_.Plain(ListLayout("1 2"));
        world_.Frames(1);
        // Finding the item only completes the group; the title gives way after the cross-out,
        // which must be asked for separately, as a landing flight does.
        world_.Find("g0");
        list.GetTitlesOnView().front()->StartCrossOut();
        for (int i = 0; i < 30 && list.GetDoneTitles().empty(); ++i) world_.Frames(1);
        EXPECT_EQ(world_.Names(list.GetTitlesOnView()), c.onViewAfter);
        EXPECT_EQ(world_.Names(list.GetWaitingTitles()), c.waitingAfter);
        ASSERT_EQ(world_.Names(list.GetDoneTitles()), Names{"g0"});
        // The newcomer takes over the index and the cell of the title that left, so it is first in
        // the list and at x = 0, while the old title is still fading away among the done ones.
        const GroupTitleBase& newcomer = *list.GetTitlesOnView().front();
        EXPECT_FALSE(newcomer.GetGroup()->IsHiddenFromList());
        EXPECT_EQ(newcomer.GetMotion(), GroupTitleBase::kAppear);
        EXPECT_EQ(newcomer.GetPosition().x, 0.0f);
        EXPECT_EQ(list.GetDoneTitles().front()->GetMotion(), GroupTitleBase::kDisappear);
        world_.Frames(3);
        EXPECT_EQ(newcomer.GetMotion(), GroupTitleBase::kNoMotion);
    }
}

TEST_F(GroupsDisplayListTest, ACompletedTextTitleWithNoneWaitingStaysOnViewCrossedOutAtAlphaFourTenths) {
    world_.OwnGroups(2);
    GroupsDisplayList& list = world_.Plain(ListLayout("1 2"));
    world_.Find("g1");
    world_.Text(1).StartCrossOut();
    // The first entry is 2 because StartCrossOut() changes the stage at once, before any frame.
    // Ending in 7 means crossed out for good.
    EXPECT_EQ(StagesUntilSettled(world_.Text(1)), (std::vector<int32_t>{2, 3, 4, 5, 7}));
    world_.Frames(4);
    EXPECT_EQ(world_.Names(list.GetTitlesOnView()), (Names{"g0", "g1"}));
    EXPECT_TRUE(list.GetDoneTitles().empty());
    EXPECT_TRUE(world_.Text(1).IsCrossed());
    EXPECT_FLOAT_EQ(world_.Text(1).GetLabel()->GetBaseRule()->color.a, GroupTitle::kDoneAlpha);
    // The dimming is in the label's colour only; the container stays fully opaque.
    EXPECT_EQ(world_.Text(1).GetContainer()->GetAlpha(), 1.0f);
}

TEST_F(GroupsDisplayListTest, AThreeItemGroupRefreshesItsTextAtEachCrossOutAndPlaysTheCrossOutPictureOnce) {
    // The number in the tag is how many items of the group are still to be found: _3 at the start,
    // _0 when all three are found.
    world_.WriteTexts("<cups><_3>three cups</_3><_2>two cups</_2><_1>one cup</_1><_0>cups</_0></cups>");
    world_.Items("", R"(<cup_a group="cups"/><cup_b group="cups"/><cup_c group="cups"/>)");
    world_.Plain(ListLayout("1 1"));
    GroupTitle& title = world_.Text(0);
    EXPECT_EQ(title.GetTitleText(), u"three cups");
    world_.Frames(2);
    // Reset after the first frames so that only the sounds of the three steps are counted.
    world_.crossOutSounds = 0;

    struct Step {
        const char* item;
        std::vector<int32_t> stages;
        std::u16string text;
    };
    // While items remain, the stages end in 0, a refreshed text ready for the next cross-out. Only
    // the last item ends in 7.
    const std::vector<Step> steps = {
        {"cup_a", {2, 3, 4, 5, 0}, u"two cups"},
        {"cup_b", {2, 3, 4, 5, 0}, u"one cup"},
        {"cup_c", {2, 3, 4, 5, 7}, u"cups"},
    };
    std::u16string before = u"three cups";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        world_.Find(step.item);
        // Found but not yet reached by its flight: the text stays.
        world_.Frames(1);
        EXPECT_EQ(title.GetLabel()->GetText(), before);
        // A title that was never crossed out is at the initial stage; after each partial cross-out
        // it rests at the refreshed one.
        EXPECT_EQ(title.GetCrossOutStage(),
                  step.item == std::string("cup_a") ? GroupTitle::kInitial : GroupTitle::kRefreshed);
        title.StartCrossOut();
        // Refreshing lasts from the request until the title settles, so it is already true before
        // the first frame.
        EXPECT_TRUE(title.IsRefreshing());
        EXPECT_EQ(StagesUntilSettled(title), step.stages);
        EXPECT_FALSE(title.IsRefreshing());
        EXPECT_EQ(title.GetTitleText(), step.text);
        EXPECT_EQ(title.GetLabel()->GetText(), step.text);
        EXPECT_EQ(title.IsCrossed(), step.stages.back() == GroupTitle::kCrossedOut);
        before = step.text;
    }
    // One sound for three cross-outs: the first two only change the text, and the picture plays
    // when the group is complete.
    EXPECT_EQ(world_.crossOutSounds, 1u);
    EXPECT_TRUE(title.GetCrossOutPicture()->GetControl()->visible);
}

TEST_F(GroupsDisplayListTest, AWaitingTitleOfTheWaitForFinishModeKeepsItsStageAndStillPlaysTheCrossOut) {
    world_.OwnGroups(2, R"(wait_for_finish="1")");
    world_.Plain(ListLayout("1 2"));
    GroupTitle& title = world_.Text(0);
    // Waiting alone crosses nothing out. The title stays at its initial stage until its group is
    // complete, and then the cross-out plays without StartCrossOut() being called.
    title.SetWaiting();
    EXPECT_EQ(title.GetState(), GroupTitleBase::kWaiting);
    world_.Frames(1);
    EXPECT_EQ(title.GetCrossOutStage(), GroupTitle::kInitial);
    world_.Find("g0");
    world_.Frames(2);
    EXPECT_TRUE(title.IsCrossed());
    EXPECT_TRUE(title.GetCrossOutPicture()->GetControl()->visible);
    EXPECT_EQ(world_.crossOutSounds, 1u);
    // The text never went through the refresh stages, so the stage is still the initial one
    // although the title is crossed.
    EXPECT_EQ(title.GetCrossOutStage(), GroupTitle::kInitial);
}

TEST_F(GroupsDisplayListTest, TheCounterReplacesBothMarksInAnyLetterCaseAndShowsZeroWhenAllAreDone) {
    const std::string custom =
        R"(<items_list_label type="text_label" position="420 10" size="150 20" text="gameplay/ui/other_counter"/>)";
    struct Case {
        std::string counter;
        Names found;
        std::u16string text;
    };
    // The first number is the groups still to be found and the second is the total, so one of
    // three found reads "2 of 3". An empty text attribute gives the same wording as none, while
    // the custom one names another text, which shows only the first number.
    const std::vector<Case> cases = {
        {R"(<items_list_label type="text_label" position="420 10" size="150 20"/>)", {"g1"}, u"2 of 3"},
        {R"(<items_list_label type="text_label" position="420 10" size="150 20" text=""/>)", {}, u"3 of 3"},
        {custom, {"g0"}, u"left: 2"},
        {R"(<items_list_label type="text_label" position="420 10" size="150 20"/>)", {"g0", "g1", "g2"}, u"0 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CorvaneEngine::ToNarrowString(c.text));
        world_.OwnGroups(3);
        for (const std::string& item : c.found) world_.Find(item);
        world_.Plain(ListLayout("2 2", "", c.counter));
        world_.Frames(1);
        EXPECT_EQ(Counter(), c.text);
        EXPECT_TRUE(world_.list->GetCounterLabel()->visible);
        // With the second argument true the counter goes out of sight in that very frame.
        world_.Frames(1, true);
        EXPECT_FALSE(world_.list->GetCounterLabel()->visible);
    }
}

TEST_F(GroupsDisplayListTest, ThePanelSlidesInWhileShownAndOutWhileNotReversingFromWhereItIs) {
    world_.OwnGroups(2);
    GroupsDisplayList& list = world_.Plain(ListLayout("1 2"));
    // Progress 0 is fully in view and 2 fully out. The path is not a straight line: near the end
    // of the slide in, at 1/6, the panel is 5 units past its resting place before it settles at 0.
    const std::vector<std::pair<float, float>> offsets = {
        {0.0f, 0.0f}, {1.0f / 6.0f, 5.0f}, {1.0f, -120.0f}, {2.0f, -600.0f}};
    for (const auto& [progress, offset] : offsets) EXPECT_NEAR(list.SlideOffset(progress), offset, 0.001f) << progress;

    world_.Frames(1);
    EXPECT_EQ(list.GetSlideState(), GroupsDisplayList::kOffView);
    EXPECT_NEAR(list.GetSlideWindow()->GetPosition().y, -600.0f, 0.001f);
    list.SetShown(true);
    world_.Frames(1);
    EXPECT_EQ(list.GetSlideState(), GroupsDisplayList::kSlidingIn);
    // One frame moves the progress by 0.375, the slide speed of 3 times a frame of 0.125 s.
    EXPECT_NEAR(list.GetSlideProgress(), 2.0f - 0.375f, 0.0001f);
    world_.Frames(3);
    // Four frames have brought the progress from 2 to 0.5. Hiding the panel now must continue from
    // there to 0.875, not restart from either end.
    const float before = list.GetSlideProgress();
    ASSERT_GT(before, 0.0f);
    list.SetShown(false);
    world_.Frames(1);
    EXPECT_EQ(list.GetSlideState(), GroupsDisplayList::kSlidingOut);
    EXPECT_NEAR(list.GetSlideProgress(), before + 0.375f, 0.0001f);
    list.SetShown(true);
    // From 0.875 the panel needs three frames to arrive; the others show that the progress stops
    // at exactly 0 and does not run below it.
    world_.Frames(8);
    EXPECT_EQ(list.GetSlideState(), GroupsDisplayList::kOnView);
    EXPECT_EQ(list.GetSlideProgress(), 0.0f);
    EXPECT_EQ(list.GetSlideWindow()->GetPosition().y, 0.0f);
    list.SetShown(false);
    // Three frames give 1.125, and the panel already counts as off view there. The next frame puts
    // the progress at 2 directly, where one more step would give only 1.5.
    world_.Frames(3);
    EXPECT_EQ(list.GetSlideState(), GroupsDisplayList::kOffView);
    world_.Frames(1);
    EXPECT_EQ(list.GetSlideProgress(), 2.0f);
}

TEST_F(GroupsDisplayListTest, SilhouettesSpreadOverTheTitlesAreaFitTheirCellAndVanishWhenCompleted) {
    world_.OwnGroups(3, R"(silhouette_mode="1")");
    GroupsDisplayList& list = world_.Plain(ListLayout("1 3"));
    // (330 − 3 × 100) ÷ 2 between cells; the white 8 × 8 picture grows to the 100 × 20 cell's height.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(list.GetTitlesOnView()[k]->GetPosition().x, 115.0f * k);
    const auto& image = dynamic_cast<const TheGame::GroupTitleImage&>(*list.GetTitlesOnView()[1]);
    // The picture keeps its proportions: 8 x 8 becomes 20 x 20 in a cell of 100 x 20, and centring
    // it leaves (100 - 20) / 2 = 40 on the left.
    EXPECT_EQ(image.GetSilhouette()->GetControl()->GetSize().x, 20.0f);
    EXPECT_EQ(image.GetSilhouette()->GetControl()->GetPosition().x, 40.0f);
    world_.Frames(1);
    EXPECT_EQ(image.GetWindow()->GetAlpha(), 1.0f);
    world_.Find("g1");
    // Unlike a text title, a silhouette has no stages to go through: one frame after the request
    // it is complete and no longer visible.
    list.GetTitlesOnView()[1]->StartCrossOut();
    world_.Frames(1);
    EXPECT_TRUE(image.IsCompleted());
    EXPECT_EQ(image.GetWindow()->GetAlpha(), 0.0f);
    EXPECT_EQ(image.GetMotion(), GroupTitleBase::kDisappear);

    // One column: no spacing.
    world_.OwnGroups(2, R"(silhouette_mode="1")");
    GroupsDisplayList& single = world_.Plain(ListLayout("2 1"));
    // The second title stands one cell width of 100 along, with nothing added between, although
    // the layout gives it a row of its own.
    EXPECT_EQ(single.GetTitlesOnView()[1]->GetPosition().x, 100.0f);
}

TEST_F(GroupsDisplayListTest, LookupsFindTitlesOnViewAndPickOnlyUnfinishedGroups) {
    world_.OwnGroups(5);
    GroupsDisplayList& list = world_.Plain(ListLayout("1 3"));
    // No frame runs in this test, so g0 and g2 remain on view after being found and the indexes
    // below stay valid.
    world_.Find("g0");
    world_.Find("g2");
    EXPECT_EQ(list.FindEntryByGroup(world_.GroupOf("g1")), list.GetTitlesOnView()[1].get());
    // g3 exists but is waiting, and the lookup covers only the titles on view.
    EXPECT_EQ(list.FindEntryByGroup(world_.GroupOf("g3")), nullptr);
    // The pick is random, so it is repeated; g1 is the only unfinished group on view and has to
    // come up each time.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list.PickRandomUnfinishedGroup(), world_.GroupOf("g1"));
    world_.Find("g1");
    // g3 and g4 are still unfinished, but they wait and so are not offered.
    EXPECT_EQ(list.PickRandomUnfinishedGroup(), nullptr);
}

TEST_F(GroupsDisplayListTest, TheSelectionIsHoveredOnlyUnderThePointerWhileTheLayoutTakesInput) {
    world_.OwnGroups(2);
    GroupsDisplayList& list = world_.Plain(ListLayout("1 2"));
    auto input = world_.world.Input();
    // The selection layer covers (700, 0) to (740, 40).
    input.MouseMotion(720, 599 - 20);
    world_.Frames(2);
    EXPECT_TRUE(list.IsSelectionHovered());
    // No frame runs between the switch and the check, so the container's input flag has to take
    // effect at the time of the call.
    list.GetLayoutScene()->GetLayerContainer()->input = false;
    EXPECT_FALSE(list.IsSelectionHovered());
    list.GetLayoutScene()->GetLayerContainer()->input = true;
    input.MouseMotion(300, 599 - 300);
    world_.Frames(2);
    EXPECT_FALSE(list.IsSelectionHovered());
}

TEST_F(GroupsDisplayListTest, ALayoutWithoutARequiredLayerEndsTheGameNamingIt) {
    world_.OwnGroups(2);
    // Here items_list_label does exist, but as a shader picture and not as a text label, and the
    // panel reports it just like a missing layer.
    const std::string noCounter =
        R"(<ui_ho_list><animations/><maps/><layers><parent><slide_parent position="0 0" size="10 10">
        <background position="0 0" size="10 10"><titles_parent position="0 0" size="10 10"/>
        <items_list_label shader="scene/white" position="0 0" size="5 5"/></background></slide_parent></parent>
        </layers></ui_ho_list>)";
    struct Case {
        std::string layout;
        std::u16string message;
    };
    // The first and last layouts lack several layers at once and so fix the order of the checks:
    // slide_parent comes first, then titles_parent, and items_list_label after both.
    const std::vector<Case> cases = {
        {R"(<ui_ho_list><animations/><maps/><layers><parent position="0 0" size="10 10"/></layers></ui_ho_list>)",
         u"ui_ho_list: cant find layer parent/slide_parent"},
        {ListLayout("1 2", "", ""), u"ui_ho_list: cant find layer parent/slide_parent/background/items_list_label"},
        {noCounter, u"ui_ho_list: cant find layer parent/slide_parent/background/items_list_label"},
        {R"(<ui_ho_list><animations/><maps/><layers><parent><slide_parent position="0 0" size="10 10"/></parent></layers></ui_ho_list>)",
         u"Hidden-object list 'data\\ingame_ui\\ui_ho_list.xml': cannot find layer "
         u"'parent/slide_parent/background/titles_parent'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CorvaneEngine::ToNarrowString(c.message));
        // Building the panel is what fails, so it runs inside FatalText, which hands back the
        // message for comparison.
        EXPECT_EQ(SceneTest::FatalText([&] { world_.Plain(c.layout); }), c.message);
    }
}

}  // namespace
