// The in-game interface panel: the hint or skip button's variables and pushes, the pause,
// hint runes, the slide of the panel parts, the item-list flag and the mini-game
// description's drop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/gui/GUIWindow.h"
#include "game/play/hud/HintRunes.h"
#include "game/play/hud/MiniGameDescription.h"
#include "game/play/hud/UI.h"
#include "game/play/lists/GroupsDisplayList.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/game/play/hud/HudWorld.h"

namespace {

using HudTest::HudWorld;
using TheGame::UI;

// At 20 ms a frame, 50 frames make one second; the frame counts in the tests below rest on this.
constexpr uint32_t kFrame = 20;
constexpr auto FatalText = QuestTest::SceneFatalText;

class InterfacePanelTest : public ::testing::Test {
protected:
    // A text tool and a complete panel are ready before any test body runs. Tests that need
    // another panel write over the files and then call Make().
    InterfacePanelTest() {
        hud_.Texts("");
        hud_.WritePanel();
    }

    // Reads the scene files as they are at this moment, so each call reflects the latest
    // WritePanel() or Write(). All panels made in one test share the same variables.
    std::unique_ptr<UI> Make() {
        return std::make_unique<UI>(nullptr, hud_.world.GUI().GetMiddleLayerWindow(), &hud_.Resources(), nullptr,
                                    &hud_.variables);
    }
    // The three flags of Update() are paused, diary open and one that stays false throughout these
    // tests.
    void Frames(UI& ui, int count, bool paused = false, bool diaryOpen = false) {
        for (int i = 0; i < count; ++i) hud_.Frame(kFrame, [&] { ui.Update(paused, diaryOpen, false); });
    }
    // Clicks the hint button and reports whether any frame saw the push.
    bool ClickHintButton(UI& ui, bool paused = false) {
        const CorvaneEngine::GUIWindow* button = ui.GetScene()->GetLayer(UI::kHintButton)->GetWindow();
        const CorvaneEngine::Vector2 corner = button->GetAbsolutePosition();
        // Half of the 60 × 60 button added to its corner gives its middle, and y is turned from
        // upwards to downwards for the input.
        hud_.world.Input().MouseMotion(static_cast<int>(corner.x + 30.0f), 599 - static_cast<int>(corner.y + 30.0f));
        bool pushed = false;
        const auto frame = [&] {
            // The push is asked for right after each update and accumulated, because it may be
            // reported in just one of the five frames.
            ui.Update(paused, false, false);
            pushed = pushed || ui.IsHintButtonPushed();
        };
        // Lets the GUI see the pointer over the button before the click starts.
        for (int i = 0; i < 2; ++i) hud_.Frame(kFrame, frame);
        hud_.ClickedFrameAtPointer(frame);
        // The button is released after the clicked frame, so these frames are the ones in which
        // the release can arrive.
        for (int i = 0; i < 2; ++i) hud_.Frame(kFrame, frame);
        return pushed;
    }
    std::string Variable(const std::string& name) const { return hud_.variables.GetVariable(name); }

    HudWorld hud_;
};

TEST_F(InterfacePanelTest, HintButtonModesWriteTheScriptsVariablesOnChangeOnly) {
    auto ui = Make();
    ui->SetSkipChargeTime(30.0f);
    ui->SetHintButtonMode(UI::kSkip);
    EXPECT_EQ(Variable("_change_hint_button_mode"), "skip");
    EXPECT_EQ(Variable("_SKIP_CHARGE_TIME"), "30.000000");

    // Marker values: if the next call wrote the variables again, "seen" would be gone. This tells
    // "not written" apart from "written with the same value".
    hud_.variables.SetVariable("_change_hint_button_mode", "seen");
    hud_.variables.SetVariable("_SKIP_CHARGE_TIME", "seen");
    ui->SetHintButtonMode(UI::kSkip);
    EXPECT_EQ(Variable("_change_hint_button_mode"), "seen");

    // A change to the hint mode writes the mode alone; the charge time keeps its marker until skip
    // mode is entered again.
    ui->SetHintButtonMode(UI::kHint);
    EXPECT_EQ(Variable("_change_hint_button_mode"), "hint");
    EXPECT_EQ(Variable("_SKIP_CHARGE_TIME"), "seen");
    ui->SetHintButtonMode(UI::kSkip);
    EXPECT_EQ(Variable("_change_hint_button_mode"), "skip");
    EXPECT_EQ(Variable("_SKIP_CHARGE_TIME"), "30.000000");

    // Times are passed to the scripts as text with six decimals, so 12.5 becomes "12.500000",
    // while the skip is a plain "1".
    ui->OnHintUsed(12.5f);
    ui->OnSkipUsed();
    EXPECT_EQ(Variable("_hint_used"), "12.500000");
    EXPECT_EQ(Variable("_skip_used"), "1");
}

TEST_F(InterfacePanelTest, ButtonsReportPushesOnlyWhileActiveAndNotPaused) {
    auto ui = Make();
    Frames(*ui, 2);
    EXPECT_TRUE(ClickHintButton(*ui));
    // The same click while paused: the scene stops running and its window is disabled, so no push
    // is reported.
    EXPECT_FALSE(ClickHintButton(*ui, true));
    EXPECT_EQ(ui->GetScene()->GetRunState(), SceneTools::ScenePlayer::kPaused);
    EXPECT_FALSE(ui->GetScene()->GetSceneWindow()->enabled);

    // One update without the pause is enough to set the scene running again.
    Frames(*ui, 1);
    EXPECT_EQ(ui->GetScene()->GetRunState(), SceneTools::ScenePlayer::kRunning);
    ui->SetButtonsActive(false);
    EXPECT_FALSE(ClickHintButton(*ui));
    ui->SetButtonsActive(true);
    EXPECT_TRUE(ClickHintButton(*ui));
    // Clicks on the hint button must not be taken for the skip button.
    EXPECT_FALSE(ui->IsSkipButtonPushed());
}

TEST_F(InterfacePanelTest, HintRunesKeepAMinimumRadiusAndWaitWhileAnythingPauses) {
    auto ui = Make();
    CorvaneEngine::GUIWindow* parent = hud_.world.GUI().GetMiddleLayerWindow();
    // 20 is below the smallest allowed radius and is raised to 80, while 120 below stays as it is.
    // The second call adds a ring and does not replace the first.
    ui->ShowHintRunes({400.0f, 300.0f}, 20.0f, parent);
    ui->ShowHintRunes({400.0f, 300.0f}, 120.0f, parent);
    ASSERT_EQ(ui->GetHintRunes().size(), 2u);
    EXPECT_EQ(ui->GetHintRunes()[0]->GetTargetRadius(), 80.0f);
    EXPECT_EQ(ui->GetHintRunes()[1]->GetTargetRadius(), 120.0f);
    EXPECT_EQ(ui->GetHintRunes()[0]->GetWindow()->GetParent(), parent);

    const float radius = ui->GetHintRunes()[0]->GetCurrentRadius();
    // The panel isn't paused here, only the diary is open. The rings are hidden and their clocks
    // stand still, so the 0.2 s that pass don't count towards their life.
    Frames(*ui, 10, false, true);
    EXPECT_EQ(ui->GetHintRunes()[0]->GetCurrentRadius(), radius);
    EXPECT_FALSE(ui->GetHintRunes()[0]->GetWindow()->visible);

    // A ring lives 5 s: 2 closing, 2 holding and 1 flying out. That is 250 frames, and 5 more
    // leave a margin; finished rings are removed by the update itself.
    Frames(*ui, 5 * 1000 / kFrame + 5);
    EXPECT_TRUE(ui->GetHintRunes().empty());
    ui->ShowHintRunes({400.0f, 300.0f}, 100.0f, parent);
    ui->DeleteHintRunes();
    EXPECT_TRUE(ui->GetHintRunes().empty());
}

TEST_F(InterfacePanelTest, ThePanelPartsSlideOutAndBackInTwoThirdsOfASecond) {
    auto ui = Make();
    const float left = hud_.world.GUI().GetVisibleLeft();
    const float right = hud_.world.GUI().GetVisibleRight();
    Frames(*ui, 1);
    EXPECT_EQ(ui->GetLeftPart()->GetPosition().x, 0.0f);
    EXPECT_EQ(ui->GetLeftCut()->GetPosition().x, left);

    ui->SetPanelShown(false);
    // Two thirds of a second is 33.3 frames. After 30 frames, 0.6 s, the slide must still be under
    // way, and after 34, 0.68 s, it must have reached exactly 0.
    Frames(*ui, 30);
    EXPECT_GT(ui->GetSlide(), 0.0f);
    Frames(*ui, 4);
    EXPECT_EQ(ui->GetSlide(), 0.0f);
    EXPECT_EQ(ui->GetLeftPart()->GetPosition().x, -200.0f);
    EXPECT_EQ(ui->GetLeftPart()->GetPosition().y, -200.0f);
    EXPECT_EQ(ui->GetRightPart()->GetPosition().x, 200.0f);
    // The cut parts follow the visible screen edges and not the layout's positions, moving 256
    // units outwards where the panel parts move 200.
    EXPECT_EQ(ui->GetLeftCut()->GetPosition().x, left - 256.0f);
    EXPECT_EQ(ui->GetRightCut()->GetPosition().x, right + 256.0f);

    ui->SetPanelShown(true);
    Frames(*ui, 34);
    EXPECT_EQ(ui->GetSlide(), 1.0f);
    EXPECT_EQ(ui->GetRightPart()->GetPosition().x, 0.0f);
    EXPECT_EQ(ui->GetRightCut()->GetPosition().x, right);
}

TEST_F(InterfacePanelTest, VariablesTheGameReadsAreTakenOrCleared) {
    auto ui = Make();
    hud_.variables.SetVariable("_ui_is_item_list_showed", "1");
    hud_.variables.SetVariable("_click_on_map", "1");
    hud_.variables.SetVariable("_ui_open_diary", "1");
    // The new panel is constructed before the assignment destroys the old one, so the old panel's
    // destructor runs after the new constructor.
    ui = Make();
    // The constructor clears the item-list flag, but leaves the map click in place until the first
    // update.
    EXPECT_EQ(Variable("_ui_is_item_list_showed"), "");
    EXPECT_EQ(ui->GetClickOnMap(), "1");
    Frames(*ui, 1);
    EXPECT_EQ(ui->GetClickOnMap(), "");
    // Taking the request also consumes it, so one script request opens the diary once.
    EXPECT_TRUE(ui->TakeOpenDiaryRequest());
    EXPECT_FALSE(ui->TakeOpenDiaryRequest());

    // Without list panels, showing the list leaves the flag empty; compare the next test, where
    // panels exist.
    ui->SetItemListShown(true);
    EXPECT_EQ(Variable("_ui_is_item_list_showed"), "");
    ui->SetDiaryBookSelection(false);
    EXPECT_FALSE(
        ui->GetScene()->GetLayer("left_part_parent/diary_ui_parent/book_selection")->GetInputWindow()->enabled);
}

TEST_F(InterfacePanelTest, TheItemListFlagIsClearedOnlyWithoutListPanels) {
    auto ui = Make();
    for (int i = 0; i < 2; ++i) {
        ui->GetListPanels().push_back(std::make_unique<TheGame::GroupsDisplayList>(
            nullptr, nullptr, &hud_.Resources(), &hud_.Resources(), nullptr, &hud_.variables, nullptr));
    }
    auto& panels = ui->GetListPanels();
    // Showing acts on the current list, index 0 at the start, and sets the flag.
    ui->SetItemListShown(true);
    EXPECT_EQ(Variable("_ui_is_item_list_showed"), "1");
    EXPECT_TRUE(panels[0]->IsShown());
    // Hides the panel but leaves the flag at "1", since list panels still exist.
    ui->SetItemListShown(false);
    EXPECT_EQ(Variable("_ui_is_item_list_showed"), "1");
    EXPECT_FALSE(panels[0]->IsShown());

    // Selecting a group also shows its panel, even though the list was hidden just before.
    ui->SelectGroup(1);
    EXPECT_EQ(ui->GetCurrentList(), 1u);
    EXPECT_FALSE(panels[0]->IsShown());
    EXPECT_TRUE(panels[1]->IsShown());

    panels.clear();
    // With no panels left the selection is ignored, so the current index stays 1 although group 0
    // was asked for.
    ui->SelectGroup(0);
    EXPECT_EQ(ui->GetCurrentList(), 1u);
    ui->SetItemListShown(false);
    EXPECT_EQ(Variable("_ui_is_item_list_showed"), "");
}

TEST_F(InterfacePanelTest, TheDescriptionDropsInOverAFiveUnitRise) {
    auto ui = Make();
    TheGame::MiniGameDescription& description = ui->GetDescription();
    // The curve takes the slide and gives the background's y: 0 is fully shown and 1 is fully
    // hidden, the reverse of the panel's own slide, where 1 is shown.
    EXPECT_NEAR(description.CurveAt(0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(description.CurveAt(1.0f), -100.0f, 1e-4f);
    // Starts far below the curve's lowest value so the first sample replaces it. The maximum over
    // 1001 samples shows the curve rising 5 units above its resting place.
    float peak = -1000.0f;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, description.CurveAt(static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(peak, 5.0f, 1e-3f);

    Frames(*ui, 1);
    EXPECT_FALSE(description.GetParentControl()->visible);
    description.SetShown(true);
    // 13 frames are 0.26 s, enough for the whole drop in either direction.
    Frames(*ui, 13);
    EXPECT_EQ(description.GetSlide(), 0.0f);
    EXPECT_TRUE(description.GetParentControl()->visible);
    EXPECT_NEAR(description.GetBackground()->GetPosition().y, 0.0f, 1e-4f);
    description.SetShown(false);
    Frames(*ui, 13);
    EXPECT_NEAR(description.GetBackground()->GetPosition().y, -100.0f, 1e-4f);
    // The parent is hidden only at the end of the way out; on the way in it is visible again.
    EXPECT_FALSE(description.GetParentControl()->visible);
}

TEST_F(InterfacePanelTest, MissingRequiredLayersEndTheGame) {
    std::string panel = HudTest::kPanelScene;
    // Opening and closing tags are renamed separately so the XML stays well formed; the space
    // after the name keeps the search on the opening tag.
    panel.replace(panel.find("<bonus_3 "), std::string("<bonus_3 ").size(), "<bonus_9 ");
    panel.replace(panel.find("</bonus_3>"), std::string("</bonus_3>").size(), "</bonus_9>");
    hud_.WritePanel(panel);
    EXPECT_EQ(FatalText([&] { Make(); }), "UI ctor. can't find layer: bonus_container/bonus_3/points");

    // Restores the good panel first, since its missing layer would end construction before the
    // description is reached. The broken description comes second because WritePanel() writes that
    // file too.
    hud_.WritePanel();
    hud_.Write("data\\ingame_ui\\ui_minigame_description.xml",
               "<d><animations/><maps/><layers><parent position=\"0 0\" size=\"9 9\"/></layers></d>");
    EXPECT_EQ(FatalText([&] { Make(); }), "ui_minigame_description: cant find layer parent/background");
}

TEST_F(InterfacePanelTest, PanelPartsMayBeMissing) {
    hud_.WritePanel(R"(<ui><animations/><maps/><layers><bonus_container position="0 0" size="10 10">
      <bonus_0><points type="text_label" position="0 0" size="6 2"/></bonus_0><bonus_1><points type="text_label" position="0 0" size="6 2"/></bonus_1>
      <bonus_2><points type="text_label" position="0 0" size="6 2"/></bonus_2><bonus_3><points type="text_label" position="0 0" size="6 2"/></bonus_3>
      <bonus_4><points type="text_label" position="0 0" size="6 2"/></bonus_4></bonus_container></layers></ui>)");
    auto ui = Make();
    EXPECT_EQ(ui->GetLeftPart(), nullptr);
    // Sliding, updating and setting the book selection must all get by without the parts they act
    // on.
    ui->SetPanelShown(false);
    Frames(*ui, 5);
    ui->SetDiaryBookSelection(true);
    Frames(*ui, 1);
    // Asking for the button's push is different: a missing button raises a fatal error with the
    // scene's and the button's name.
    EXPECT_EQ(
        FatalText([&] { ui->IsHintButtonPushed(); }),
        "Scene 'ui'. Function IsButtonPushed(): Can't find button '" + std::string(UI::kHintButton) + "' in scene!");
}

}  // namespace
