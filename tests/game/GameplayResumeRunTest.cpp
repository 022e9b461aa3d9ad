// Going on and starting anew from the main menu, played in the real game on the built install
// folder (headless, private per-user folders, 16 ms frames on the manual clock, injected
// input). A new player starts a gameplay at its start place (the bonus chapter by its only
// button), makes some progress, leaves for the menu through the pause window and comes back
// by the button that goes on: the progress is in the bar and in the place as it was left.
// Then the gameplay starts anew at its start place with nothing done: the story by "New
// game"; a finished one (the story by "New game" or "Continue", the bonus chapter by its
// button) only once the player has said yes to playing it again: "No" keeps its record.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <SDL_scancode.h>

#include "game/play/PlayGameLogicMaker.h"
#include "game/shell/GameHandlerGameCredits.h"
#include "game/shell/GameLogicMaker.h"
#include "tests/game/FerryHouseSteps.h"

namespace {

using GameRunTest::GameRunWorld;
using namespace FerryHouseSteps;

constexpr char kContinue[] = "window_main_menu/controls/button_continue";
constexpr char kNewGame[] = "window_main_menu/controls/button_new_game";
constexpr char kBonus[] = "window_main_menu/controls/button_bonus";

constexpr char kPlayAgain[] = "window_play_again";

// The progress made in a gameplay's start place: an object of the place taken, and the item
// it gives in the bar (none for a hidden object of a list).
struct Progress {
    const char* place;
    const char* layer;
    const char* item;
};

constexpr Progress kOarBlade{"moor_gate_dusk", "oar_blade", "oar"};
constexpr Progress kFoundLantern{"moor_gate", "lantern", nullptr};

struct Route {
    const char* name;
    Progress progress;
    const char* start;
    const char* resume;
    // The gameplay ends before the button that starts it anew is pressed.
    bool finish;
    const char* restart;
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

std::string CollectedVariable(const Progress& progress) {
    return std::string("_collected-") + progress.place + "-" + progress.layer;
}

bool LayerShows(const GameRunWorld& run, const char* layer) {
    const CorvaneEngine::GUIWindow& window = PlaceLayerWindow(run, layer);
    return window.IsEffectivelyVisible() && window.GetEffectiveAlpha() > 0.0f;
}

bool MenuWindowShown(const GameRunWorld& run, const char* layer) {
    const CorvaneEngine::GUIWindow& window = *run.Game().GetMainMenu()->FindLayerWindow(layer);
    return window.IsEffectivelyVisible() && window.GetEffectiveAlpha() == 1.0f;
}

// A casual profile presses the menu button; the gameplay's place comes on screen.
void PressForThePlace(GameRunWorld& run, const char* button, const Progress& progress) {
    run.ClickMenuLayer(button);
    AwaitState(
        run, [&] { return InPlace(run, progress.place); }, progress.place);
    run.Frames(60);
}

// The button of a finished gameplay asks whether to play it again from the start, and
// starts nothing yet.
void PressForTheQuestion(GameRunWorld& run, const char* button) {
    run.ClickMenuLayer(button);
    run.Frames(30);
    ASSERT_TRUE(MenuWindowShown(run, kPlayAgain)) << "no question before the finished gameplay starts again";
    EXPECT_FALSE(MenuWindowShown(run, "window_main_menu"));
    EXPECT_EQ(run.Variable("_engine_loading_game_logic_data_state"), "");
}

// "No": the menu comes back with the finished gameplay's record as it was (its progress and
// play time, and its mark of a finished gameplay), and no place loads.
void NoKeepsTheRecord(GameRunWorld& run, const Route& route) {
    const bool bonus = std::string(route.progress.place) == kOarBlade.place;
    const std::string prefix = bonus ? "BONUS_GAMEPLAY_" : "MAIN_GAMEPLAY_";
    const std::string finished = bonus ? "_is_game_completed_ce" : "_is_game_completed_se";
    const auto record = [&] {
        return run.Variable(prefix + "PROGRESS") + "% " + run.Variable(prefix + "TIME_HOURS") + " h " +
               run.Variable(prefix + "TIME_MINUTES") + " min, finished: " + run.Variable(finished);
    };
    const std::string before = record();
    ASSERT_EQ(run.Variable(finished), "1");
    ASSERT_NO_FATAL_FAILURE(PressForTheQuestion(run, route.restart));
    run.ClickMenuLayer(std::string(kPlayAgain) + "/controls/button_no");
    run.Frames(60);
    EXPECT_FALSE(MenuWindowShown(run, kPlayAgain));
    EXPECT_TRUE(MenuWindowShown(run, "window_main_menu"));
    EXPECT_EQ(record(), before);
    EXPECT_EQ(run.Variable("_engine_loading_game_logic_data_state"), "");
    EXPECT_EQ(*run.Game().GetCurrentGameLogicSlot(), nullptr);
}

// "Yes" starts the finished gameplay again: its place comes on screen.
void YesStartsItAgain(GameRunWorld& run, const Route& route) {
    ASSERT_NO_FATAL_FAILURE(PressForTheQuestion(run, route.restart));
    run.ClickMenuLayer(std::string(kPlayAgain) + "/controls/button_yes");
    AwaitState(
        run, [&] { return InPlace(run, route.progress.place); }, route.progress.place);
    run.Frames(60);
}

// The story's first button offers a start until the story has been played, and going on after.
std::u16string FirstButtonWords(const GameRunWorld& run) {
    return dynamic_cast<const CorvaneEngine::GUITextLabel&>(
               *run.Game().GetMainMenu()->FindLayerWindow(std::string(kContinue) + "/title"))
        .GetText();
}

// The object is clicked; an item comes by the give-item pop-up, whose button sends it to the bar.
void TakeTheObject(GameRunWorld& run, const Progress& progress) {
    TheGame::Inventory& inventory = *Hud(run).inventory;
    ClickPlaceLayer(run, progress.layer);
    if (progress.item != nullptr) {
        AwaitState(
            run, [&] { return inventory.GetPopUp().IsOpen(); }, "the give-item pop-up");
        run.Frames(40);
        ClickLayer(run, inventory.GetScene(), "give_item_pop_up/window/background/close_button");
        AwaitState(
            run, [&] { return !inventory.GetPopUp().IsOpen() && Carries(run, progress.item) && !inventory.arriving; },
            "the item in the bar");
    }
    AwaitState(
        run, [&] { return PlaceVariable(run, CollectedVariable(progress)) == "1"; }, "the object taken");
    run.Frames(120);
}

void ExpectTheObjectTaken(const GameRunWorld& run, const Progress& progress) {
    EXPECT_EQ(PlaceVariable(run, CollectedVariable(progress)), "1");
    EXPECT_FALSE(LayerShows(run, progress.layer)) << progress.layer << " lies in the place again";
    if (progress.item != nullptr) {
        EXPECT_TRUE(Carries(run, progress.item)) << progress.item << " is gone from the bar";
    } else {
        EXPECT_TRUE(Hud(run).inventory->GetRecords().empty());
    }
}

void ExpectNothingDone(const GameRunWorld& run, const Progress& progress) {
    EXPECT_EQ(PlaceVariable(run, CollectedVariable(progress)), "");
    EXPECT_TRUE(LayerShows(run, progress.layer)) << progress.layer << " is missing from the place";
    EXPECT_TRUE(Hud(run).inventory->GetRecords().empty());
}

// Escape pauses the place; the pause window's main-menu button ends it and the menu comes back.
void PauseToTheMenu(GameRunWorld& run) {
    run.PressKey(SDL_SCANCODE_ESCAPE);
    AwaitState(
        run, [&] { return run.Variable("_engine_game_logic_state") == "pause"; }, "the pause");
    run.Frames(30);
    run.ClickInterfaceLayer("window_pause/button_main_menu");
    AwaitTheMenuAfterThePlace(run);
    run.Frames(60);
}

// The gameplay ends as its last script ends it: the final credits roll, and a click on them
// brings the menu back.
void FinishToTheMenu(GameRunWorld& run) {
    Place(run)->GetVariables()->SetVariable("_game_is_over", "1");
    AwaitState(
        run, [&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable) == "final"; },
        "the final credits");
    run.Frames(60);
    run.ClickInterfaceLayer("window_credits_veil/veil");
    AwaitState(
        run, [&] { return run.Variable(TheGame::GameHandlerGameCredits::kOpenVariable).empty(); },
        "the credits closed");
    run.Frames(60);
}

class GameplayResumeRun : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override { TheGame::GameLogicMaker::Install(std::make_unique<TheGame::PlayGameLogicMaker>()); }
    void TearDown() override { TheGame::GameLogicMaker::Install(nullptr); }
};

TEST_P(GameplayResumeRun, TheGameplayGoesOnWhereItWasLeftAndStartsAnewOnlyWhenAsked) {
    const Route& route = GetParam();
    const Progress& progress = route.progress;
    GameRunWorld run(GameRunTest::kInstall, "sample", GameRunTest::GameWindow::GameSize);
    run.SkipLogosToTheMenu();
    run.CreateFirstProfile("Pia");
    run.ClickMenuLayer("window_main_menu/controls/button_difficulty");
    run.Frames(20);
    run.ClickMenuLayer("window_difficulty/controls/button_casual");
    run.Frames(20);

    EXPECT_EQ(FirstButtonWords(run), u"Start");
    ASSERT_NO_FATAL_FAILURE(PressForThePlace(run, route.start, progress));
    ASSERT_NO_FATAL_FAILURE(ExpectNothingDone(run, progress));
    ASSERT_NO_FATAL_FAILURE(TakeTheObject(run, progress));
    ASSERT_NO_FATAL_FAILURE(PauseToTheMenu(run));
    const bool storyPlayed = std::string(progress.place) == kFoundLantern.place;
    EXPECT_EQ(FirstButtonWords(run), storyPlayed ? u"Continue" : u"Start");

    {
        SCOPED_TRACE("back by the button that goes on");
        ASSERT_NO_FATAL_FAILURE(PressForThePlace(run, route.resume, progress));
        ExpectTheObjectTaken(run, progress);
    }
    if (route.finish) {
        ASSERT_NO_FATAL_FAILURE(FinishToTheMenu(run));
        SCOPED_TRACE("asked to play it again, the player says no");
        ASSERT_NO_FATAL_FAILURE(NoKeepsTheRecord(run, route));
    } else {
        ASSERT_NO_FATAL_FAILURE(PauseToTheMenu(run));
    }
    {
        SCOPED_TRACE("started anew");
        if (route.finish) {
            ASSERT_NO_FATAL_FAILURE(YesStartsItAgain(run, route));
        } else {
            ASSERT_NO_FATAL_FAILURE(PressForThePlace(run, route.restart, progress));
        }
        ExpectNothingDone(run, progress);
    }
    run.Stop();
}

const Route kRoutes[] = {
    {"BonusChapterFinishedThenBonusAgain", kOarBlade, kBonus, kBonus, true, kBonus},
    {"StoryThenNewGame", kFoundLantern, kNewGame, kContinue, false, kNewGame},
    {"StoryFinishedThenContinue", kFoundLantern, kNewGame, kContinue, true, kContinue},
    {"StoryFinishedThenNewGame", kFoundLantern, kNewGame, kContinue, true, kNewGame},
};

INSTANTIATE_TEST_SUITE_P(Routes, GameplayResumeRun, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
