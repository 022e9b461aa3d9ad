#pragma once

// The sample started again in the per-user folders a played game left behind: the saves on
// disk, read with the game's own readers, hold the finished moor gate; the next start goes on
// in the ferry house where the player left, the map leads back to the cleared moor gate, and
// the ferry ends the game with the final credits. Steps for GameRunWorld, each starting where
// the one before it stopped.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUITextLabel.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileScene.h"
#include "tests/game/FerryHouseSteps.h"
#include "tests/game/SavedProfiles.h"
#include "tools/GUITextTool.h"

namespace RestartSteps {

using GameRunTest::GameRunWorld;
using namespace FerryHouseSteps;

inline constexpr const char* kFirstList[] = {"lantern", "quill", "bell", "horseshoe"};

// The player walks from the finished moor gate to the ferry house.
inline void WalkToTheFerryHouse(GameRunWorld& run) {
    ClickPlaceLayer(run, "to_ferry_house");
    AwaitState(
        run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
}

// What the game left on disk, read as the next start reads it: one undamaged profile whose
// integrity code matches its folder, the moor gate's two lists found with the second one
// current, and the moor gate's completion among the gameplay's variables.
inline void ExpectTheFinishedMoorGateOnDisk(GameRunWorld& run) {
    GameRunTest::SavedProfiles saved(GameRunTest::kInstall, run.UserFolder(), run.world.Root() / "checker");
    EXPECT_FALSE(saved.Manager().IsDamaged());
    EXPECT_FALSE(std::filesystem::exists(run.UserFolder() / "profiles_damaged"));
    ASSERT_EQ(saved.Manager().GetProfileCount(), 1u);
    TheGame::Profile* profile = saved.Current();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetDisplayName(), u"Pia");
    EXPECT_EQ(profile->GetStoredIntegrityCode(), profile->ComputeIntegrityCode());

    Ostrel::ProfileGameState& game = profile->GetMainGameState();
    const Ostrel::ProfileScene* gate = game.FindScene("moor_gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetCurrentIndex(), 1u);
    ASSERT_EQ(gate->GetRecordList().size(), 2u);
    for (const Ostrel::ProfileScene::Record& list : gate->GetRecordList()) {
        EXPECT_FALSE(list.items.empty());
        for (const Ostrel::ProfileScene::Item& item : list.items) EXPECT_TRUE(item.found) << item.name;
    }
    EXPECT_EQ(game.GetVariables().GetVariable("_hidden_completed-moor_gate"), "1");
}

// The restarted menu greets the player and shows the story's progress.
inline void ExpectTheMenuOfTheSavedGame(GameRunWorld& run) {
    run.SkipLogosToTheMenu();
    ASSERT_EQ(run.Variable("_engine_is_any_profile"), "1");
    const auto* greeting = dynamic_cast<const CorvaneEngine::GUITextLabel*>(
        run.Game().GetMainMenu()->FindLayerWindow("window_main_menu/controls/button_profile/profile_name_text"));
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->GetText(), u"Welcome, Pia!");
    const std::string progress = run.Variable("MAIN_GAMEPLAY_PROGRESS");
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(progress, "0");
    EXPECT_EQ(run.ScreenProblem("restart_menu_683x384.png"), "");
}

// Continue goes on in the ferry house as the player left it: the chest stands open, nothing
// is handed over again, the coin is in the bar.
inline void ContinueInTheFerryHouse(GameRunWorld& run) {
    run.ClickMenuLayer("window_main_menu/controls/button_continue");
    AwaitState(
        run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
    run.Frames(120);
    EXPECT_FALSE(Hud(run).inventory->GetPopUp().IsOpen());
    EXPECT_TRUE(Carries(run, "coin"));
    EXPECT_FALSE(Carries(run, "key"));
    EXPECT_EQ(PlaceLayerWindow(run, "chest_open").GetAlpha(), 1.0f);
    EXPECT_EQ(run.ScreenProblem("restart_ferry_house_683x384.png"), "");
}

// The map's slot of the moor gate leads there: every object of the finished lists is gone and
// the way to the ferry house shows.
inline void TheMapLeadsToTheClearedMoorGate(GameRunWorld& run) {
    TheGame::HUDManager& hud = Hud(run);
    TheGame::Inventory& inventory = *hud.inventory;
    // The player left with the bar locked up: it is up again, and the map's button lies beside it.
    EXPECT_TRUE(inventory.GetLockBox()->checked);
    run.Frames(30);
    EXPECT_EQ(inventory.openProgress, 1.0f);
    ClickLayer(run, *hud.ui->GetScene(), "left_part_parent/map_ui_parent/map_button");
    AwaitState(
        run, [&] { return hud.map->IsOpened(); }, "the map open");
    run.Frames(60);
    EXPECT_EQ(run.ScreenProblem("restart_map_683x384.png"), "");
    ClickLayer(run, *hud.map->GetScene(), "root_container/moor_gate/slot/opened_picture");
    AwaitState(
        run, [&] { return InPlace(run, "moor_gate"); }, "the moor gate");
    EXPECT_FALSE(hud.map->IsOpened());
    run.Frames(120);
    SceneTools::ScenePlayer& gate = *Place(run)->GetMainPlayer();
    for (const char* item : kFirstList) {
        const CorvaneEngine::GUIWindow& object = *gate.GetLayer(item)->GetWindow();
        EXPECT_FALSE(object.IsEffectivelyVisible() && object.GetEffectiveAlpha() > 0.0f) << item << " still shows";
    }
    EXPECT_EQ(gate.GetLayer("to_ferry_house")->GetWindow()->GetAlpha(), 1.0f);
    EXPECT_EQ(run.ScreenProblem("restart_moor_gate_683x384.png"), "");
}

// The ferry ends the game: the hero says a last line, while the place takes no more clicks;
// then the menu comes back on the final credits, which stop on their closing title; the
// story counts as done.
inline void TheFerryEndsTheGame(GameRunWorld& run) {
    const std::u16string lastLine =
        run.Game().GetTextTool()->GetText("gameplay/comments/scenes/ferry_house/ferry_leaves");
    ASSERT_FALSE(lastLine.empty());
    // The HUD, with its comment box, goes with the place once the game is over.
    const auto lastLineShown = [&] {
        const auto* hud = dynamic_cast<const TheGame::HUDManager*>(*run.Game().GetHUDSlot());
        if (hud == nullptr) return false;
        const TheGame::CommentBox& comment = hud->ui->GetCommentBox();
        return comment.GetLabel()->GetText() == lastLine && comment.GetAlpha() == 1.0f;
    };
    ClickPlaceLayer(run, "ferry");
    ASSERT_TRUE(run.FramesUntil(lastLineShown, kPatience)) << "no last line before the credits";
    EXPECT_TRUE(run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable).empty()) << "the credits came first";
    ClickPlaceLayer(run, "to_moor_gate");
    run.Frames(10);
    EXPECT_TRUE(InPlace(run, "ferry_house")) << "the place took a click after the ferry left";
    AwaitState(
        run, [&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable) == "final"; },
        "the final credits");
    EXPECT_EQ(*run.Game().GetCurrentGameLogicSlot(), nullptr);
    auto& credits = run.FindHandler<TheGame::GameHandlerGameCredits>();
    const std::u16string closing = run.Game().GetTextTool()->GetText("credits/block_end/title");
    const auto closingTitleStands = [&] {
        const GameTools::CreditsRoll* roll = credits.GetRoll();
        if (roll == nullptr || !roll->IsEndReached() || roll->GetLabels().empty()) return false;
        const CorvaneEngine::GUITextLabel* last = roll->GetLabels().back();
        return last->GetText() == closing && last->GetAlpha() == 1.0f;
    };
    AwaitState(run, closingTitleStands, "the closing title");
    run.Frames(300);
    EXPECT_TRUE(closingTitleStands());
    EXPECT_FALSE(credits.GetRoll()->IsFinished());
    EXPECT_EQ(run.Variable(TheGame::GameHandlerGameCredits::kCloseVariable), "");
    EXPECT_EQ(run.Variable("MAIN_GAMEPLAY_PROGRESS"), "100");
    EXPECT_EQ(run.ScreenProblem("restart_final_credits_683x384.png"), "");
}

}  // namespace RestartSteps
