// The sample played, left and started again in the same per-user folders: the saves on disk,
// read with the game's own readers, hold the finished moor gate; the next start goes on in
// the ferry house where the player left, the moor gate stays cleared, and the ferry ends the
// game with the final credits. In process, in a window of the game's own size (see
// PlaythroughSteps.h for the moor gate's steps).
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUITextLabel.h"
#include "game/play/GiveItemPopUpWindow.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "quest/ProfileGameState.h"
#include "quest/ProfileScene.h"
#include "tests/game/FerryHouseSteps.h"
#include "tests/game/PlaythroughSteps.h"
#include "tests/game/SavedProfiles.h"
#include "tools/GUITextTool.h"

namespace {

using GameRunTest::GameRunWorld;
using namespace FerryHouseSteps;

constexpr const char* kFirstList[] = {"lantern", "quill", "bell", "horseshoe"};

// The player walks from the finished moor gate to the ferry house, where the key comes by
// pop-up; its button sends the key to the bar.
void WalkToTheFerryHouseForTheKey(GameRunWorld& run) {
    ClickPlaceLayer(run, "to_ferry_house");
    AwaitState(run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
    TheGame::Inventory& inventory = *Hud(run).inventory;
    AwaitState(run, [&] { return inventory.GetPopUp().IsOpen(); }, "the give-item pop-up");
    run.Frames(40);
    ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
    AwaitState(run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, "key"); }, "the key in the bar");
    run.Frames(120);
}

// Escape pauses the place; the player closes the window, which ends the game.
void PauseThenCloseTheWindow(GameRunWorld& run) {
    run.PressKey(SDL_SCANCODE_ESCAPE);
    AwaitState(run, [&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause");
    run.Frames(30);
    run.CloseWindow();
}

// What the game left on disk, read as the next start reads it: one undamaged profile whose
// integrity code matches its folder, the moor gate's two lists found with the second one
// current, and the moor gate's completion among the gameplay's variables.
void ExpectTheFinishedMoorGateOnDisk(GameRunWorld& run) {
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
void ExpectTheMenuOfTheSavedGame(GameRunWorld& run) {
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

// Continue goes on in the ferry house: nothing is handed over again, the key is in the bar.
void ContinueInTheFerryHouse(GameRunWorld& run) {
    run.ClickMenuLayer("window_main_menu/controls/button_continue");
    AwaitState(run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
    run.Frames(120);
    EXPECT_FALSE(Hud(run).inventory->GetPopUp().IsOpen());
    EXPECT_TRUE(Carries(run, "key"));
}

// The way back leads to the moor gate: every object of the finished lists is gone and the
// way to the ferry house shows.
void BackToTheClearedMoorGate(GameRunWorld& run) {
    ClickPlaceLayer(run, "to_moor_gate");
    AwaitState(run, [&] { return InPlace(run, "moor_gate"); }, "the moor gate");
    run.Frames(120);
    SceneTools::ScenePlayer& gate = *Place(run)->GetMainPlayer();
    for (const char* item : kFirstList) {
        const CorvaneEngine::GUIWindow& object = *gate.GetLayer(item)->GetWindow();
        EXPECT_FALSE(object.IsEffectivelyVisible() && object.GetEffectiveAlpha() > 0.0f) << item << " still shows";
    }
    EXPECT_EQ(gate.GetLayer("to_ferry_house")->GetWindow()->GetAlpha(), 1.0f);
    EXPECT_EQ(run.ScreenProblem("restart_moor_gate_683x384.png"), "");
}

// Back at the ferry house the key, taken from the bar onto the chest, opens it.
void BackToOpenTheChest(GameRunWorld& run) {
    ClickPlaceLayer(run, "to_ferry_house");
    AwaitState(run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
    run.Frames(60);
    TheGame::Inventory& inventory = *Hud(run).inventory;
    const CorvaneEngine::Vector2 slot = inventory.GetItemSlotCenter("key");
    run.ClickAt(slot.x, slot.y);
    ASSERT_NE(inventory.GetHeldSlot(), nullptr) << "the key was not taken up";
    const CorvaneEngine::GUIWindow& chest = *Place(run)->GetMainPlayer()->GetLayer("chest")->GetWindow();
    const CorvaneEngine::Vector2 corner = chest.GetAbsolutePosition();
    const CorvaneEngine::Vector2 middle{corner.x + chest.GetSize().x / 2.0f, corner.y + chest.GetSize().y / 2.0f};
    run.MoveTo(middle.x, middle.y);
    run.Frames(20);
    run.ClickAt(middle.x, middle.y);
    AwaitState(run, [&] { return !Carries(run, "key") && inventory.GetHeldSlot() == nullptr; }, "the key used up");
    run.Frames(60);
    EXPECT_EQ(Place(run)->GetMainPlayer()->GetLayer("chest_open")->GetWindow()->GetAlpha(), 1.0f);
}

// The ferry ends the game: the menu comes back on the final credits, which stop on their
// closing title; the story counts as done.
void TheFerryEndsTheGame(GameRunWorld& run) {
    ClickPlaceLayer(run, "ferry");
    AwaitState(run, [&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable) == "final"; },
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

TEST(RestartRun, TheNextStartGoesOnWhereThePlayerLeftAndTheFerryEndsTheGame) {
    Playthrough::Route route;
    GameRunWorld& run = route.Run();
    run.SkipLogosToTheMenu();
    ASSERT_NO_FATAL_FAILURE(route.WelcomeAs("Pia"));
    ASSERT_NO_FATAL_FAILURE(route.NewCasualGame());
    ASSERT_NO_FATAL_FAILURE(route.FindTheFirstList());
    ASSERT_NO_FATAL_FAILURE(route.PlayTheCardPairs());
    ASSERT_NO_FATAL_FAILURE(WalkToTheFerryHouseForTheKey(run));
    ASSERT_NO_FATAL_FAILURE(PauseThenCloseTheWindow(run));
    ASSERT_NO_FATAL_FAILURE(ExpectTheFinishedMoorGateOnDisk(run));

    run.Restart();
    ASSERT_NO_FATAL_FAILURE(ExpectTheMenuOfTheSavedGame(run));
    ASSERT_NO_FATAL_FAILURE(ContinueInTheFerryHouse(run));
    ASSERT_NO_FATAL_FAILURE(BackToTheClearedMoorGate(run));
    ASSERT_NO_FATAL_FAILURE(BackToOpenTheChest(run));
    ASSERT_NO_FATAL_FAILURE(TheFerryEndsTheGame(run));
}

}  // namespace
