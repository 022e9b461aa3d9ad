#pragma once

// The ferry house of the sample played through the real game (GameRunWorld): the arrival
// from the finished moor gate, the key handed over on arrival and the ferryman's greeting.
// Each step leaves the game where the next one starts and checks what the player sees
// against a reviewed picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/GUIWindow.h"
#include "game/play/Dialog.h"
#include "game/play/GameLogic.h"
#include "game/play/GiveItemPopUpWindow.h"
#include "game/play/HUDManager.h"
#include "game/play/Inventory.h"
#include "quest/InventoryBase.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/GameRunWorld.h"

namespace FerryHouseSteps {

using GameRunTest::GameRunWorld;

// At most this many frames for the game to show what a step waits for.
constexpr int kPatience = 900;

inline TheGame::GameLogic* Place(const GameRunWorld& run) {
    return dynamic_cast<TheGame::GameLogic*>(*run.Game().GetCurrentGameLogicSlot());
}
inline TheGame::HUDManager& Hud(const GameRunWorld& run) {
    return *dynamic_cast<TheGame::HUDManager*>(*run.Game().GetHUDSlot());
}
inline std::string PlaceVariable(const GameRunWorld& run, const std::string& name) {
    return Place(run)->GetVariables()->GetVariable(name);
}
inline bool InPlace(const GameRunWorld& run, const std::string& name) {
    TheGame::GameLogic* place = Place(run);
    return place != nullptr && place->IsLoaded() && place->GetPlaceName() == name &&
           run.Variable("_engine_game_logic_state") == "game";
}
inline bool Carries(const GameRunWorld& run, const std::string& item) {
    return Hud(run).inventory->FindItem(item) != nullptr;
}

// A click in the middle of a layer of the scene that has it.
inline void ClickLayer(GameRunWorld& run, const SceneTools::ScenePlayer& scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    ASSERT_NE(layer, nullptr) << path;
    run.ClickWindow(*layer->GetWindow());
}
inline void ClickPlaceLayer(GameRunWorld& run, const std::string& path) {
    ClickLayer(run, *Place(run)->GetActivePlayer(), path);
}

// Frames until the condition holds; a failure names what was waited for.
template <typename Condition>
void AwaitState(GameRunWorld& run, Condition condition, const std::string& what) {
    EXPECT_TRUE(run.FramesUntil(condition, kPatience)) << "waited in vain for " << what;
}

// From the menu of a new profile into the first place, which the player leaves having
// finished it: the game logic's variables as the place's last list leaves them (no hint
// used, the place's final item to be handed over), then the way to the ferry house.
inline void NewGameThenLeaveTheMoorGateFinished(GameRunWorld& run) {
    run.ClickMenuLayer("window_main_menu/controls/button_new_game");
    AwaitState(run, [&] { return InPlace(run, "moor_gate"); }, "the moor gate");
    run.Frames(30);
    SceneTools::SceneVariableManager& variables = *Place(run)->GetVariables();
    variables.SetVariable("_hidden_completed-moor_gate", "1");
    variables.SetVariable("_all_items_collected_on-moor_gate", "1");
    variables.SetVariable("_item_name_after_hidden_completed", "key");
    variables.SetVariable("_achievement_no_hint_on_ho", "1");
    variables.SetVariable("_achievement_no_hint_on_ho_name", "moor_gate");
    variables.SetVariable("_go_to_place", "ferry_house");
    AwaitState(run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
}

// The key arrives through the give-item pop-up; its button closes it and the key flies to
// the bar.
inline void TheKeyComesByPopUp(GameRunWorld& run) {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    AwaitState(run, [&] { return inventory.GetPopUp().IsOpen(); }, "the give-item pop-up");
    run.Frames(40);
    EXPECT_EQ(run.ScreenProblem("ferry_house_key_pop_up_462x259.png"), "");
    ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
    AwaitState(run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, "key"); }, "the key in the bar");
    run.Frames(120);
}

// A click on the ferryman starts his greeting; a click moves on to the second phrase.
inline void TheFerrymanGreets(GameRunWorld& run) {
    TheGame::Dialog& dialog = *Hud(run).dialog;
    ClickPlaceLayer(run, "ferryman");
    AwaitState(run, [&] { return dialog.IsActive() && dialog.GetState() == TheGame::Dialog::kShown; }, "the greeting");
    EXPECT_EQ(dialog.GetName(), "ferryman_greeting");
    EXPECT_EQ(dialog.GetPhraseIndex(), 0);
    EXPECT_EQ(run.ScreenProblem("ferry_house_greeting_462x259.png"), "");
    run.ClickAt(683.0f, 700.0f);
    AwaitState(run, [&] { return dialog.GetPhraseIndex() == 1 && dialog.GetState() == TheGame::Dialog::kShown; },
               "the second phrase");
    run.ClickAt(683.0f, 700.0f);
    AwaitState(run, [&] { return !dialog.IsActive(); }, "the end of the greeting");
}

}  // namespace FerryHouseSteps
