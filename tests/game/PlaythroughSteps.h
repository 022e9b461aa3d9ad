#pragma once

// The sample played as a player meets it, one step after another, in the real loader and game
// on the built install folder (GameRunWorld in a window of the game's own 1366 x 768 pixels).
// Each step starts where the one before it stopped and checks what the player sees with a
// reviewed picture of the screen (half size) and what the game holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/play/GameLogic.h"
#include "game/play/PlayGameLogicMaker.h"
#include "game/play/cardpairs/HoCardPairsGameplay.h"
#include "game/play/hud/HUDManager.h"
#include "game/play/hud/UI.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameHandlerLogos.h"
#include "game/shell/GameLogicMaker.h"
#include "game/shell/GameMainMenu.h"
#include "quest/GroupManager.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/GameRunWorld.h"
#include "tests/game/InstructionCardSteps.h"
#include "tools/Sprite2D.h"

namespace Playthrough {

using GameRunTest::GameRunWorld;
using GameRunTest::GameWindow;

// The place's game logic with the state the route checks in view.
class ObservedPlace : public TheGame::GameLogic {
public:
    using GameLogic::GameLogic;
    uint32_t CurrentList() const { return currentHoList; }
    bool AllListsDone() const { return allListsDone; }
    size_t Flights() const { return itemFlights.size(); }
    const Ostrel::GroupManager& List(size_t index) const { return *hoLists.at(index); }
    TheGame::HoCardPairs::Gameplay* CardPairs() const {
        return dynamic_cast<TheGame::HoCardPairs::Gameplay*>(hoAlternative.get());
    }
    size_t HintRunes() const { return hud->ui->GetHintRunes().size(); }
    const CorvaneEngine::GUIWindow& HintButton() const {
        return *hud->ui->GetScene()->GetLayer(TheGame::UI::kHintButton)->GetWindow();
    }
};

class ObservedPlaceMaker : public TheGame::PlayGameLogicMaker {
public:
    std::unique_ptr<TheGame::PlaceGameLogic> CreateGameLogic(const TheGame::GameLogicParts& parts) override {
        return std::make_unique<ObservedPlace>(parts);
    }
};

class Route {
public:
    Route() {
        TheGame::GameLogicMaker::Install(std::make_unique<ObservedPlaceMaker>());
        run_ = std::make_unique<GameRunWorld>(GameRunTest::kInstall, "sample", GameWindow::GameSize);
    }
    ~Route() {
        run_.reset();
        TheGame::GameLogicMaker::Install(nullptr);
    }
    Route(const Route&) = delete;
    Route& operator=(const Route&) = delete;

    GameRunWorld& Run() { return *run_; }
    // The place on screen, or null.
    ObservedPlace* Place() const { return dynamic_cast<ObservedPlace*>(*run_->Game().GetCurrentGameLogicSlot()); }

    // The first logo fades in; a click shows the logo video, a second click ends the logos
    // and the menu opens on its welcome window.
    void LogosToTheWelcomeWindow() {
        GameRunWorld& run = Run();
        auto& logos = run.FindHandler<TheGame::GameHandlerLogos>();
        run.Frames(60);
        EXPECT_EQ(logos.GetLogoIndex(), 0u);
        EXPECT_EQ(run.ScreenProblem("playthrough_1_logo_683x384.png"), "");

        run.ClickAt(683.0f, 384.0f);
        ASSERT_TRUE(run.FramesUntil([&] { return logos.GetLogoIndex() == 1; }, 120));
        run.Frames(60);
        EXPECT_EQ(run.ScreenProblem("playthrough_1_logo_video_683x384.png"), "");

        run.ClickAt(683.0f, 384.0f);
        ASSERT_TRUE(run.FramesUntil([&] { return !run.Variable("_activate_main_menu").empty(); }, 180));
        run.Frames(30);
        EXPECT_EQ(run.Variable("_engine_track_welcome"), "track");
        EXPECT_EQ(run.ScreenProblem("playthrough_1_welcome_683x384.png"), "");
    }

    // A first profile by the welcome window; the menu greets the player by name.
    void WelcomeAs(const std::string& name) {
        GameRunWorld& run = Run();
        run.CreateFirstProfile(name);
        EXPECT_EQ(run.Variable("_engine_is_any_profile"), "1");
        const auto* greeting = dynamic_cast<const CorvaneEngine::GUITextLabel*>(
            run.Game().GetMainMenu()->FindLayerWindow("window_main_menu/controls/button_profile/profile_name_text"));
        ASSERT_NE(greeting, nullptr);
        EXPECT_EQ(greeting->GetText(), u"Welcome, " + Platform::FromUtf8(name) + u"!");
        EXPECT_EQ(run.ScreenProblem("playthrough_2_menu_683x384.png"), "");
    }

    // The casual difficulty, then "New game": the loading screen, then the start place with
    // its first list.
    void NewCasualGame() {
        GameRunWorld& run = Run();
        run.ClickMenuLayer("window_main_menu/controls/button_difficulty");
        run.Frames(20);
        run.ClickMenuLayer("window_difficulty/controls/button_casual");
        run.Frames(20);
        run.ClickMenuLayer("window_main_menu/controls/button_new_game");
        ASSERT_TRUE(
            run.FramesUntil([&] { return !run.Variable("_engine_loading_game_logic_data_state").empty(); }, 60));
        run.Frames(10);
        EXPECT_EQ(run.ScreenProblem("playthrough_3_loading_683x384.png"), "");
        ASSERT_TRUE(run.FramesUntil([&] { return run.Variable("_engine_game_logic_state") == "game"; }, 600));
        run.Frames(120);
        ObservedPlace* place = Place();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->GetPlaceName(), "moor_gate");
        EXPECT_EQ(place->CurrentList(), 0u);
        EXPECT_EQ(run.ScreenProblem("playthrough_3_moor_gate_683x384.png"), "");
    }

    // A variable of the gameplay's store, which the place's scripts share.
    std::string PlaceVariable(const std::string& name) const { return Place()->GetVariables()->GetVariable(name); }

    // The middle of a layer of the place's main scene, in GUI units.
    CorvaneEngine::Vector2 LayerMiddle(const std::string& name) const {
        const CorvaneEngine::GUIWindow* window = Place()->GetMainPlayer()->GetLayer(name)->GetWindow();
        const CorvaneEngine::Vector2 corner = window->GetAbsolutePosition();
        return {corner.x + window->GetSize().x / 2.0f, corner.y + window->GetSize().y / 2.0f};
    }

    // The four objects of the first list found by clicks, one miss on the bare moor between
    // them. Each find flies to its title, which is crossed out; once the list is complete the
    // game asks the place's script to close it, and on its answer the second list comes up and
    // the card table shows.
    void FindTheFirstList() {
        GameRunWorld& run = Run();
        ObservedPlace& place = *Place();
        int found = 0;
        for (const char* item : {"lantern", "quill", "bell", "horseshoe"}) {
            const CorvaneEngine::Vector2 middle = LayerMiddle(item);
            run.ClickAt(middle.x, middle.y);
            EXPECT_EQ(place.Flights(), 1u) << item;
            EXPECT_EQ(PlaceVariable(std::string("_collected-moor_gate-") + item), "1");
            // The flight waits, flies to the title and rests there: the next click comes after.
            run.Frames(kFindFrames);
            EXPECT_EQ(place.Flights(), 0u) << item;
            if (++found == 1) {
                EXPECT_EQ(PlaceVariable("_missclicked_on-moor_gate"), "");
                run.ClickAt(683.0f, 600.0f);
                EXPECT_EQ(PlaceVariable("_missclicked_on-moor_gate"), "1");
            }
            if (found == 3) {
                EXPECT_EQ(run.ScreenProblem("playthrough_4_three_found_683x384.png"), "");
            }
        }
        ASSERT_TRUE(run.FramesUntil([&] { return place.CurrentList() == 1; }, 60));
        EXPECT_EQ(place.List(0).GetUnfinishedGroupCount(), 0);
        EXPECT_EQ(PlaceVariable("_can_close_ho_list_on_moor_gate"), "");
        EXPECT_EQ(PlaceVariable("_hidden_completed-moor_gate"), "");
        run.Frames(60);
        EXPECT_EQ(place.GetMainPlayer()->GetLayer("card_table")->GetWindow()->GetAlpha(), 1.0f);
        EXPECT_EQ(run.ScreenProblem("playthrough_4_first_list_closed_683x384.png"), "");
    }

    // A click on the card table deals the second list as card pairs.
    void DealTheCardPairs() {
        using TheGame::HoCardPairs::Gameplay;
        GameRunWorld& run = Run();
        ObservedPlace& place = *Place();
        const CorvaneEngine::Vector2 table = LayerMiddle("card_table");
        // The card game deals and picks titles with the engine's random numbers.
        CorvaneEngine::SetRandomSeed(kRandomSeed);
        run.ClickAt(table.x, table.y);
        ASSERT_TRUE(run.FramesUntil([&] { return place.CardPairs() != nullptr; }, 10));
        ASSERT_TRUE(run.FramesUntil([&] { return place.CardPairs()->GetState() == Gameplay::kInput; }, 300));
        EXPECT_EQ(run.ScreenProblem("playthrough_5_cards_683x384.png"), "");
    }

    // On the dealt cards, one hint shows a pair; then pairs are matched, read from the running
    // game's cards, until the list is done: the place is complete and the way to the ferry
    // house shows.
    void PlayTheCardPairs() {
        using TheGame::HoCardPairs::Gameplay;
        GameRunWorld& run = Run();
        ObservedPlace& place = *Place();

        // The card game's hint puts runes on the two cards of a pair.
        EXPECT_EQ(place.HintRunes(), 0u);
        run.ClickWindow(place.HintButton());
        EXPECT_EQ(place.HintRunes(), 2u);
        run.Frames(30);
        EXPECT_EQ(run.ScreenProblem("playthrough_5_hint_683x384.png"), "");

        for (int pair = 0; pair < kMostPairs && place.CardPairs() != nullptr; ++pair) {
            ASSERT_NO_FATAL_FAILURE(MatchAPair(*place.CardPairs()));
            run.FramesUntil(
                [&] { return place.CardPairs() == nullptr || place.CardPairs()->GetState() == Gameplay::kInput; },
                kFindFrames);
        }
        ASSERT_TRUE(run.FramesUntil([&] { return PlaceVariable("_hidden_completed-moor_gate") == "1"; }, kFindFrames));
        EXPECT_EQ(place.List(1).GetUnfinishedGroupCount(), 0);
        EXPECT_TRUE(place.AllListsDone());
        EXPECT_EQ(place.CardPairs(), nullptr);
        // Every title's cross-out has ended.
        run.Frames(240);
        EXPECT_EQ(place.GetMainPlayer()->GetLayer("to_ferry_house")->GetWindow()->GetAlpha(), 1.0f);
        EXPECT_EQ(run.ScreenProblem("playthrough_5_place_done_683x384.png"), "");
        ASSERT_NO_FATAL_FAILURE(ThePlayedTableOffersNothing());
    }

    // The played card table stays on view, but the pointer over it is the plain one and a
    // click on it deals no game again.
    void ThePlayedTableOffersNothing() {
        GameRunWorld& run = Run();
        ObservedPlace& place = *Place();
        const CorvaneEngine::GUIWindow& table = *place.GetMainPlayer()->GetLayer("card_table")->GetWindow();
        EXPECT_EQ(table.GetAlpha(), 1.0f);
        const CorvaneEngine::Vector2 corner = table.GetAbsolutePosition();
        run.MoveTo(corner.x + table.GetSize().x / 2.0f, corner.y + table.GetSize().y / 2.0f);
        run.Frames(2);
        EXPECT_EQ(run.Game().GetCursor()->GetCurrentCursorName(), "default");
        run.ClickWindow(table);
        run.Frames(10);
        EXPECT_EQ(place.CardPairs(), nullptr);
    }

    // On the dealt cards, the "i" button shows how to play on a card beside the field, clear
    // of every card, so a pair can be matched while it is read; a second click on the button
    // puts it away, and so does a click on the shown card, which leaves the game running.
    void TheInstructionsShowAndHide() {
        using TheGame::HoCardPairs::Gameplay;
        GameRunWorld& run = Run();
        const Gameplay& game = *Place()->CardPairs();
        SceneTools::ScenePlayer& scene = game.GetScene();
        ASSERT_TRUE(scene.IsLayer("instructions") && scene.IsLayer("instructions/text"));
        const GameRunTest::InstructionCard instructions(scene);
        ASSERT_NE(instructions.text, nullptr);
        EXPECT_FALSE(instructions.Shown());
        instructions.ShowAndPutAwayBothWays(
            run, "same picture",
            [&] {
                for (const auto& card : game.GetCards()) {
                    EXPECT_FALSE(GameRunTest::Overlap(*card->back->GetControl(), instructions.card))
                        << "a card lies under the instructions";
                }
            },
            [&] { EXPECT_EQ(game.GetState(), Gameplay::kInput); });

        run.ClickWindow(instructions.button);
        run.Frames(2);
        ASSERT_NO_FATAL_FAILURE(MatchAPair(game));
        EXPECT_TRUE(run.FramesUntil([&] { return game.GetPanelCount() == 2; }, kFindFrames));
        EXPECT_TRUE(instructions.Shown());
    }

private:
    // Turns up two free cards of one picture.
    void MatchAPair(const TheGame::HoCardPairs::Gameplay& game) {
        std::vector<TheGame::HoCardPairs::Card*> free;
        for (const auto& card : game.GetCards()) {
            if (card->IsFree()) free.push_back(card.get());
        }
        const uint32_t picture = TheGame::HoCardPairs::FindPairPicture(free);
        ASSERT_NE(picture, TheGame::HoCardPairs::kNoPicture) << "no pair lies free";
        for (const TheGame::HoCardPairs::Card* card : free) {
            if (card->pictureNumber != picture) continue;
            Run().ClickWindow(*card->back->GetControl());
            Run().Frames(20);
        }
    }

    // The pairs of a full field: a bound for the loop that plays them.
    static constexpr int kMostPairs = 24;
    // A found object's flight takes about two seconds: 0.28 s of waiting, the flight, a second
    // of rest on its title.
    static constexpr int kFindFrames = 240;

    static constexpr uint32_t kRandomSeed = 1235;

    std::unique_ptr<GameRunWorld> run_;
};

}  // namespace Playthrough
