#pragma once

// The ferry house of the sample played through the real game (GameRunWorld): the arrival
// from the finished moor gate, the key handed over on arrival, the ferryman's greeting, the
// ferry that waits for the chest, a hint, the key on the chest, the shelf's coin and puzzle
// piece, the diary and the map, and the way out through the pause window and the main menu.
// Each step leaves the game where the next one starts and checks what the player sees
// against a reviewed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <SDL_scancode.h>

#include "engine/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/hud/CommentBox.h"
#include "game/play/hud/Dialog.h"
#include "game/play/hud/DiaryHUD.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/HintRunes.h"
#include "game/play/hud/MapHUD.h"
#include "game/play/hud/UI.h"
#include "game/play/inventory/GiveItemPopUpWindow.h"
#include "game/play/inventory/Inventory.h"
#include "game/shell/GUIGameUI.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/PuzzlePieceCollector.h"
#include "game/shell/ScoreState.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"
#include "quest/inventory/InventoryBase.h"
#include "quest/saves/Achievement.h"
#include "quest/saves/AchievementManager.h"
#include "quest/saves/ProfileGameState.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/GameRunWorld.h"

namespace FerryHouseSteps {

using GameRunTest::GameRunWorld;
using GameRunTest::kGameWidth;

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
inline CorvaneEngine::Vector2 Middle(const CorvaneEngine::GUIWindow& window) {
    const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
    return {corner.x + window.GetSize().x / 2.0f, corner.y + window.GetSize().y / 2.0f};
}
inline const CorvaneEngine::GUIWindow& PlaceLayerWindow(const GameRunWorld& run, const std::string& path) {
    return *Place(run)->GetMainPlayer()->GetLayer(path)->GetWindow();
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

// From the menu of a new profile, casual, into the first place, which the player leaves having
// finished it: the game logic's variables as the place's last list leaves them (no hint
// used, the place's final item to be handed over) and its item's quest done, then the way
// to the ferry house.
inline void NewGameThenLeaveTheMoorGateFinished(GameRunWorld& run) {
    run.ClickMenuLayer("window_main_menu/controls/button_difficulty");
    run.Frames(20);
    run.ClickMenuLayer("window_difficulty/controls/button_casual");
    run.Frames(20);
    run.ClickMenuLayer("window_main_menu/controls/button_new_game");
    AwaitState(
        run, [&] { return InPlace(run, "moor_gate"); }, "the moor gate");
    run.Frames(30);
    SceneTools::SceneVariableManager& variables = *Place(run)->GetVariables();
    variables.SetVariable("_hidden_completed-moor_gate", "1");
    variables.SetVariable("_all_items_collected_on-moor_gate", "1");
    variables.SetVariable("_item_name_after_hidden_completed", "key");
    variables.SetVariable("_achievement_no_hint_on_ho", "1");
    variables.SetVariable("_achievement_no_hint_on_ho_name", "moor_gate");
    auto& profile = *static_cast<TheGame::Profile*>(run.Game().GetProfileManager()->GetCurrentProfile());
    profile.GetMainGameState().GetHintSystem()->OnItemCollected("key");
    variables.SetVariable("_go_to_place", "ferry_house");
    AwaitState(
        run, [&] { return InPlace(run, "ferry_house"); }, "the ferry house");
}

// The key arrives through the give-item pop-up; its button closes it and the key flies to
// the bar. The pointer and the menu's mist differ between routes, hence the picture's name.
inline void TheKeyComesByPopUp(GameRunWorld& run, const std::string& golden = "ferry_house_key_pop_up_683x384.png") {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    AwaitState(
        run, [&] { return inventory.GetPopUp().IsOpen(); }, "the give-item pop-up");
    run.Frames(40);
    EXPECT_EQ(run.ScreenProblem(golden), "");
    ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
    AwaitState(
        run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, "key"); }, "the key in the bar");
    run.Frames(120);
}

// A click on the ferryman starts his greeting; a click moves on to the second phrase.
inline void TheFerrymanGreets(GameRunWorld& run) {
    TheGame::Dialog& dialog = *Hud(run).dialog;
    ClickPlaceLayer(run, "ferryman");
    AwaitState(
        run, [&] { return dialog.IsActive() && dialog.GetState() == TheGame::Dialog::kShown; }, "the greeting");
    EXPECT_EQ(dialog.GetName(), "ferryman_greeting");
    EXPECT_EQ(dialog.GetPhraseIndex(), 0);
    EXPECT_EQ(run.ScreenProblem("ferry_house_greeting_683x384.png"), "");
    run.ClickAt(683.0f, 700.0f);
    AwaitState(
        run, [&] { return dialog.GetPhraseIndex() == 1 && dialog.GetState() == TheGame::Dialog::kShown; },
        "the second phrase");
    run.ClickAt(683.0f, 700.0f);
    AwaitState(
        run, [&] { return !dialog.IsActive(); }, "the end of the greeting");
}

// The ferry, clicked while the chest is still locked, answers with a comment on why it waits;
// it neither ends the game nor counts as boarding for the hints. The comment then fades away.
inline void TheFerryWaitsForTheChest(GameRunWorld& run) {
    const TheGame::CommentBox& comment = Hud(run).ui->GetCommentBox();
    run.ClickWindow(PlaceLayerWindow(run, "ferry"));
    run.Frames(10);
    EXPECT_EQ(comment.GetLabel()->GetText(), u"The ferryman won't cast off until his old chest is open.");
    EXPECT_GT(comment.GetAlpha(), 0.0f);
    EXPECT_EQ(PlaceVariable(run, "_game_is_over"), "");
    auto& profile = *static_cast<TheGame::Profile*>(run.Game().GetProfileManager()->GetCurrentProfile());
    EXPECT_FALSE(profile.GetMainGameState().GetHintSystem()->GetMainQuestGraph().FindQuest("board_ferry")->IsDone());
    AwaitState(
        run, [&] { return comment.GetAlpha() == 0.0f; }, "the comment gone");
    EXPECT_TRUE(InPlace(run, "ferry_house"));
}

// The hint button: with the greeting over, the hint leads to the chest, ringing it and the
// key's slot in the bar.
inline void AHintRingsTheChestAndTheKey(GameRunWorld& run) {
    TheGame::UI& ui = *Hud(run).ui;
    ASSERT_TRUE(ui.GetHintRunes().empty());
    // The panel slid out for the greeting comes back.
    const CorvaneEngine::GUIWindow& button = *ui.GetScene()->GetLayer(TheGame::UI::kHintButton)->GetWindow();
    AwaitState(
        run, [&] { return Middle(button).x < kGameWidth && Middle(button).y > 0.0f; }, "the hint button");
    run.Frames(30);
    ClickLayer(run, *ui.GetScene(), TheGame::UI::kHintButton);
    ASSERT_EQ(ui.GetHintRunes().size(), 2u);
    const CorvaneEngine::Vector2 chest = Middle(PlaceLayerWindow(run, "chest"));
    const CorvaneEngine::Vector2 slot = Hud(run).inventory->GetItemSlotCenter("key");
    EXPECT_NEAR(ui.GetHintRunes()[0]->GetCentre().x, chest.x, 1.0f);
    EXPECT_NEAR(ui.GetHintRunes()[0]->GetCentre().y, chest.y, 1.0f);
    EXPECT_NEAR(ui.GetHintRunes()[1]->GetCentre().x, slot.x, 1.0f);
    AwaitState(
        run, [&] { return ui.GetHintRunes()[0]->GetCurrentRadius() == ui.GetHintRunes()[0]->GetTargetRadius(); },
        "the runes closed in");
    EXPECT_EQ(run.ScreenProblem("ferry_house_hint_683x384.png"), "");
}

// The key taken from its slot and put on the chest: the chest's script opens it and comments,
// the chest's points pop up over it and the key leaves the bar.
inline void TheKeyOpensTheChest(GameRunWorld& run) {
    TheGame::HUDManager& hud = Hud(run);
    TheGame::Inventory& inventory = *hud.inventory;
    // The bar comes up for the pointer at the screen's lower edge and stays up while the
    // pointer is over it.
    run.MoveTo(400.0f, 10.0f);
    AwaitState(
        run, [&] { return inventory.openProgress == 1.0f; }, "the bar up");
    const CorvaneEngine::Vector2 slot = inventory.GetItemSlotCenter("key");
    run.ClickAt(slot.x, slot.y);
    ASSERT_NE(inventory.GetHeldSlot(), nullptr) << "the key was not taken up at " << slot.x << "," << slot.y;
    const CorvaneEngine::Vector2 chest = Middle(PlaceLayerWindow(run, "chest"));
    run.MoveTo(chest.x, chest.y);
    run.Frames(20);
    run.ClickAt(chest.x, chest.y);
    AwaitState(
        run, [&] { return !Carries(run, "key") && inventory.GetHeldSlot() == nullptr; }, "the key used up");
    run.Frames(20);
    EXPECT_EQ(PlaceLayerWindow(run, "chest_open").GetAlpha(), 1.0f);
    EXPECT_EQ(hud.ui->GetCommentBox().GetLabel()->GetText(), u"The chest is open at last.");
    const auto* points = dynamic_cast<const CorvaneEngine::GUITextLabel*>(
        hud.ui->GetScene()->GetLayer("bonus_container/bonus_0/points")->GetWindow());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetText(), u"+250");
    EXPECT_EQ(PlaceVariable(run, "TOTAL_SCORE"), "250");
    EXPECT_EQ(run.ScreenProblem("ferry_house_chest_open_683x384.png"), "");
}

inline bool InScene(const GameRunWorld& run, const std::string& name) {
    return Place(run)->GetActivePlayer()->GetName() == name;
}

// The shelf opens its close-up: a click takes the coin into the bar, another the puzzle
// piece, which flies to the HUD and is counted as the first piece; the close button closes
// the close-up.
inline void TheShelfGivesTheCoinAndThePiece(GameRunWorld& run) {
    TheGame::HUDManager& hud = Hud(run);
    ClickPlaceLayer(run, "shelf");
    AwaitState(
        run, [&] { return InScene(run, "ferry_shelf"); }, "the shelf's close-up");
    EXPECT_EQ(PlaceVariable(run, "_ferry_shelf_open"), "1");
    run.Frames(30);
    EXPECT_EQ(run.ScreenProblem("ferry_shelf_open_683x384.png"), "");

    // The coin is handed over by the pop-up, whose button sends it to the bar.
    TheGame::Inventory& inventory = *hud.inventory;
    ClickPlaceLayer(run, "coin");
    AwaitState(
        run, [&] { return inventory.GetPopUp().IsOpen(); }, "the coin's pop-up");
    run.Frames(40);
    ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
    AwaitState(
        run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, "coin"); }, "the coin in the bar");
    run.Frames(120);
    ClickPlaceLayer(run, "piece_01");
    AwaitState(
        run, [&] { return PlaceVariable(run, "_collection_new_piece_found") == "1"; }, "the piece's flight");
    EXPECT_EQ(hud.pieces->GetCollected(), std::set<uint32_t>{0u});
    EXPECT_EQ(PlaceVariable(run, "_collect_collection_piece_index"), "");
    run.Frames(30);
    EXPECT_EQ(run.ScreenProblem("ferry_shelf_emptied_683x384.png"), "");

    ClickPlaceLayer(run, "close_button");
    AwaitState(
        run, [&] { return InScene(run, "ferry_house"); }, "the shelf closed");
    EXPECT_EQ(PlaceVariable(run, "_ferry_shelf_open"), "");
    run.Frames(30);
}

// The book of the interface panel opens the diary and the map button the map; their close
// buttons close them. The pointer travels as a player's hand does, frame by frame. A new
// game leaves the bar locked up, and the buttons are reached beside it; unlocked, the bar
// slides away once the pointer leaves it, stays down while the pointer goes from button to
// button, and once locked again stays up wherever the pointer rests.
inline void TheDiaryOpensAndCloses(GameRunWorld& run) {
    TheGame::HUDManager& hud = Hud(run);
    TheGame::Inventory& inventory = *hud.inventory;
    SceneTools::ScenePlayer& panel = *hud.ui->GetScene();
    struct Book {
        const char* button;
        std::function<bool()> opened;
        SceneTools::ScenePlayer* scene;
        const char* closeButton;
        const char* golden;
    };
    const Book books[] = {
        {"left_part_parent/diary_ui_parent/book_selection", [&] { return hud.diary->IsOpened(); },
         hud.diary->GetScene(), "book/close_button", "ferry_house_diary_683x384.png"},
        {"left_part_parent/map_ui_parent/map_button", [&] { return hud.map->IsOpened(); }, hud.map->GetScene(),
         "root_container/close_button", "ferry_house_map_683x384.png"},
    };
    const auto glideToLayer = [&](const SceneTools::ScenePlayer& scene, const std::string& path) {
        const SceneTools::SceneLayer* layer = scene.GetLayer(path);
        ASSERT_NE(layer, nullptr) << path;
        const CorvaneEngine::Vector2 middle = Middle(*layer->GetWindow());
        run.GlideTo(middle.x, middle.y);
    };
    const auto openAndClose = [&](const Book& book, bool compareScreen) {
        SCOPED_TRACE(book.button);
        ASSERT_NO_FATAL_FAILURE(glideToLayer(panel, book.button));
        run.ClickHere();
        AwaitState(run, book.opened, "the book open");
        run.Frames(60);
        if (compareScreen) {
            EXPECT_EQ(run.ScreenProblem(book.golden), "");
        }
        ASSERT_NO_FATAL_FAILURE(glideToLayer(*book.scene, book.closeButton));
        run.ClickHere();
        AwaitState(
            run, [&] { return !book.opened(); }, "the book closed");
        run.Frames(60);
    };
    const CorvaneEngine::Vector2 lock = Middle(*inventory.GetLockBox());

    ASSERT_TRUE(inventory.GetLockBox()->checked);
    ASSERT_EQ(inventory.openProgress, 1.0f);
    for (const Book& book : books) ASSERT_NO_FATAL_FAILURE(openAndClose(book, true));

    run.GlideTo(lock.x, lock.y);
    run.ClickHere();
    ASSERT_FALSE(inventory.GetLockBox()->checked);
    run.GlideTo(683.0f, 400.0f);
    AwaitState(
        run, [&] { return inventory.openProgress == 0.0f; }, "the bar down");
    float highest = 0.0f;
    run.afterEachFrame = [&] { highest = std::max(highest, inventory.openProgress); };
    for (const Book& book : books) ASSERT_NO_FATAL_FAILURE(openAndClose(book, false));
    run.afterEachFrame = nullptr;
    EXPECT_EQ(highest, 0.0f) << "the unlocked bar came up on the way to the buttons";

    // Down at the screen's bottom edge the bar comes up; its lock box keeps it there.
    run.GlideTo(lock.x, 8.0f);
    AwaitState(
        run, [&] { return inventory.openProgress == 1.0f; }, "the bar up");
    run.GlideTo(lock.x, lock.y);
    run.ClickHere();
    EXPECT_TRUE(inventory.GetLockBox()->checked);
    run.GlideTo(683.0f, 400.0f);
    float lowest = 1.0f;
    run.afterEachFrame = [&] { lowest = std::min(lowest, inventory.openProgress); };
    run.Frames(180);
    run.afterEachFrame = nullptr;
    EXPECT_EQ(lowest, 1.0f) << "the locked bar slid away";
    EXPECT_TRUE(InPlace(run, "ferry_house"));
}

// The pixels of the window's box on the frame on screen (one pixel per GUI unit, rows from
// the bottom, as the GUI's y).
inline std::vector<uint8_t> PixelsOf(const CorvaneEngine::GUIWindow& window) {
    CorvaneEngine::Image frame;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(frame);
    const CorvaneEngine::Vector2 corner = window.GetAbsolutePosition();
    const auto left = static_cast<uint32_t>(corner.x), bottom = static_cast<uint32_t>(corner.y);
    const auto width = static_cast<uint32_t>(window.GetSize().x), height = static_cast<uint32_t>(window.GetSize().y);
    std::vector<uint8_t> pixels;
    const uint32_t bytes = frame.GetBytesPerPixel();
    for (uint32_t y = bottom; y < bottom + height && y < frame.GetHeight(); ++y) {
        const uint8_t* row = frame.Row(y);
        for (uint32_t x = left; x < left + width && x < frame.GetWidth(); ++x) {
            pixels.insert(pixels.end(), row + x * bytes, row + x * bytes + 3);
        }
    }
    return pixels;
}

// Escape over the open diary brings the pause window, whose words and buttons read exactly as
// they do over the bare place: nothing of the journal shows through them. A click beside
// them goes on, with the diary still open, and its button closes it; the pointer goes back
// to where it rested.
inline void ThePauseWindowReadsTheSameOverTheOpenDiary(GameRunWorld& run) {
    const CorvaneEngine::Vector2 resting = run.Pointer();
    TheGame::HUDManager& hud = Hud(run);
    const TheGame::GUIGameUI& ui = *run.Game().GetInterface();
    const char* const parts[] = {"window_pause/text", "window_pause/button_options", "window_pause/button_main_menu"};
    const auto pauseAndRead = [&] {
        run.MoveTo(100.0f, 700.0f);
        run.PressKey(SDL_SCANCODE_ESCAPE);
        AwaitState(
            run, [&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause");
        run.Frames(30);
        std::vector<std::vector<uint8_t>> read;
        for (const char* part : parts) read.push_back(PixelsOf(*ui.FindLayerWindow(part)));
        return read;
    };
    const auto goOn = [&] {
        run.ClickAt(100.0f, 700.0f);
        AwaitState(
            run, [&] { return run.Variable("_engine_game_logic_state") == "game"; }, "the game going on");
        run.Frames(30);
    };
    const std::vector<std::vector<uint8_t>> overThePlace = pauseAndRead();
    goOn();

    ClickLayer(run, *hud.ui->GetScene(), "left_part_parent/diary_ui_parent/book_selection");
    AwaitState(
        run, [&] { return hud.diary->IsOpened(); }, "the diary open");
    run.Frames(60);
    const std::vector<std::vector<uint8_t>> overTheDiary = pauseAndRead();
    for (size_t part = 0; part < std::size(parts); ++part) {
        EXPECT_TRUE(overTheDiary[part] == overThePlace[part]) << "the journal shows through " << parts[part];
    }
    goOn();
    EXPECT_TRUE(hud.diary->IsOpened());
    ClickLayer(run, *hud.diary->GetScene(), "book/close_button");
    AwaitState(
        run, [&] { return !hud.diary->IsOpened(); }, "the diary closed");
    run.MoveTo(resting.x, resting.y);
    run.Frames(60);
}

// The place has ended and the main menu stands in its place.
inline void AwaitTheMenuAfterThePlace(GameRunWorld& run) {
    AwaitState(
        run,
        [&] {
            return *run.Game().GetCurrentGameLogicSlot() == nullptr &&
                   run.Game().GetMainMenu()->GetScene() != nullptr && run.Variable("_engine_is_main_menu").empty();
        },
        "the main menu");
}

// Escape pauses the place under the pause window; its main-menu button ends the place,
// which saves it, and the main menu comes back; its Quit ends the game.
inline void EscapeThenMainMenuThenQuit(GameRunWorld& run,
                                       const std::string& menuGolden = "ferry_house_back_in_menu_683x384.png") {
    run.PressKey(SDL_SCANCODE_ESCAPE);
    AwaitState(
        run, [&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause");
    run.Frames(30);
    EXPECT_EQ(run.ScreenProblem("ferry_house_pause_683x384.png"), "");

    run.ClickInterfaceLayer("window_pause/button_main_menu");
    AwaitTheMenuAfterThePlace(run);
    EXPECT_EQ(*run.Game().GetHUDSlot(), nullptr);
    run.Frames(60);
    EXPECT_EQ(run.ScreenProblem(menuGolden), "");

    EXPECT_FALSE(CorvaneEngine::Engine::IsExiting());
    run.ClickMenuLayer("window_main_menu/controls/button_quit");
    EXPECT_TRUE(CorvaneEngine::Engine::IsExiting());
}

// What the way out saved, read back by a profile list of its own from the user folder while
// the game's file system is still up: the coin alone in the bar, the ferry house's quests
// done up to the ferry, the chest's achievement received, the moor gate's hint-free
// finish counted once, and the chest's points in the score.
inline void TheSavesHoldTheFerryHouse(GameRunWorld& run) {
    TheGame::ProfileManager saved(run.Game().GetUserFolder());
    ASSERT_EQ(saved.GetProfileCount(), 1u);
    EXPECT_FALSE(saved.IsDamaged());
    auto& profile = *static_cast<TheGame::Profile*>(saved.GetProfile(0));
    Ostrel::ProfileGameState& game = profile.GetMainGameState();
    const auto& carried = game.GetInventory().entries;
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].name, "coin");
    ASSERT_NE(game.GetHintSystem(), nullptr);
    const Ostrel::QuestGraph& quests = game.GetHintSystem()->GetMainQuestGraph();
    for (const char* quest : {"find_key", "greet_ferryman", "take_coin", "open_chest"}) {
        ASSERT_NE(quests.FindQuest(quest), nullptr) << quest;
        EXPECT_TRUE(quests.FindQuest(quest)->IsDone()) << quest;
    }
    EXPECT_FALSE(quests.FindQuest("board_ferry")->IsDone());
    const Ostrel::Achievement& chest = *profile.GetAchievementManager().FindAchievement("achievment_01");
    EXPECT_TRUE(chest.received);
    const Ostrel::Achievement& noHint = *profile.GetAchievementManager().FindAchievement("achievment_02");
    EXPECT_EQ(noHint.progress, 1);
    EXPECT_EQ(noHint.keys, std::vector<std::string>{"moor_gate"});
    // The chest's award, counted once under its id.
    EXPECT_EQ(profile.GetTotalScore(), 250);
    EXPECT_EQ(profile.GetScoreState().GetNames(), std::set<std::string>{"ferry_chest"});
}

}  // namespace FerryHouseSteps
