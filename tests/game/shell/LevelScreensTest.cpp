// The loading screen and the level screen with a stand-in place: the staged registry, the
// place's life cycle, pauses, Escape, the end of a place and of the game, and requests
// that cannot be served.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MessageManager.h"
#include "tests/game/shell/LevelScreensWorld.h"

namespace {

using ShellTest::Journal;
using TheGame::PlaceGameLogic;

// Level data that notes when it is destroyed.
class WatchedLevelData : public TheGame::GameLogicData {
public:
    // The flag belongs to the test and must outlive this object, because the destructor writes to
    // it.
    explicit WatchedLevelData(bool& destroyed) : destroyed_(destroyed) {}
    ~WatchedLevelData() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty journal, no place
// and no profile.
class LevelScreensTest : public ::testing::Test {
protected:
    // A profile, its place created and loaded; the journal is cleared.
    void EnterHall() {
        world_.MakeProfile();
        world_.Request("_engine_create_game_logic", "1");
        // With loadStages at 3 the place is created in the first frame and finishes loading in the
        // third, which also brings its first update. That is why the journal is cleared
        // afterwards.
        world_.Frames(world_.loadStages);
        ASSERT_EQ(world_.Variable("_engine_game_logic_state"), "game");
        world_.journal.clear();
    }

    // Error lines of this frame that hold the text.
    static size_t CountErrors(std::u16string_view start) {
        size_t count = 0;
        for (const auto& message : CorvaneEngine::MessageManager::Instance()->GetMessages()) {
            // The text may stand anywhere in the message, and messages of other kinds are not
            // counted.
            if (message.kind == CorvaneEngine::MessageManager::kError &&
                message.text.find(start) != std::u16string::npos) {
                ++count;
            }
        }
        return count;
    }

    ShellTest::LevelScreensWorld world_;
};

TEST_F(LevelScreensTest, LoadingReplacesTheLevelDataAndLoadsItInSteps) {
    world_.MakeProfile();
    bool oldDataDestroyed = false;
    // The world holds the level data by a bare owning pointer. The loading screen deletes what it
    // finds there and stores its own object in the same pointer.
    world_.levelData = new WatchedLevelData(oldDataDestroyed);
    world_.Request("_engine_loading_game_logic_data_state", "can_load");
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_loading_game_logic_data_state"), "loading");
    EXPECT_TRUE(oldDataDestroyed);
    ASSERT_NE(world_.levelData, nullptr);
    // The type is tested rather than the address, since the new object may be allocated where the
    // old one was.
    EXPECT_EQ(dynamic_cast<WatchedLevelData*>(world_.levelData), nullptr);
    EXPECT_EQ(world_.levelData, world_.loading->GetLoadingData());
    // The frame that accepts the request only swaps the data; no load step has been taken yet.
    EXPECT_EQ(world_.levelData->GetStepCounter(), 0u);

    int frames = 0;
    // The limit of 500 frames turns a load that never ends into a failed check instead of a
    // hanging test.
    while (world_.Variable("_engine_loading_game_logic_data_state") == "loading" && frames < 500) {
        world_.Frames(1);
        ++frames;
    }
    EXPECT_EQ(world_.Variable("_engine_loading_game_logic_data_state"), "loaded");
    EXPECT_TRUE(world_.levelData->IsLoaded());
    EXPECT_GE(world_.levelData->GetStepCounter(), 101u);
    EXPECT_EQ(world_.levelData->GetProgress(), 1.0f);
    // The hall's list was queued and is loaded now.
    EXPECT_NE(world_.levelData->GetShader("hall/checker"), world_.levelData->GetShader("no/such"));
}

TEST_F(LevelScreensTest, LoadingWithoutDataIsLoadedAtOnce) {
    // Asking for "loading" directly skips "can_load", the step that would create the data, so the
    // screen meets a null pointer and has nothing to wait for.
    world_.Request("_engine_loading_game_logic_data_state", "loading");
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_loading_game_logic_data_state"), "loaded");
    EXPECT_EQ(world_.levelData, nullptr);
}

TEST_F(LevelScreensTest, ACreatedPlaceLoadsInStagesThenRunsEveryFrame) {
    world_.MakeProfile();
    world_.Request("_engine_create_game_logic", "1");
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_create_game_logic"), "");
    // The HUD is created before the place but loaded after the place has been created.
    EXPECT_EQ(world_.journal, (Journal{"create hud", "create hall", "load hud"}));
    EXPECT_EQ(world_.standInMaker->lastParts.place, world_.levels.GetLevel(0, 0));
    EXPECT_EQ(world_.standInMaker->lastParts.lowerWindow, world_.interface->GetGameLogicBottomWindow());
    EXPECT_EQ(world_.logic->GetRunningGameLogic(), nullptr);
    // The first and the last loading frame are run separately, so with loadStages at 3 this is one
    // frame: 1 + 1 + 1. The place must still count as not loaded here.
    world_.Frames(world_.loadStages - 2);
    EXPECT_EQ(world_.Variable("_engine_is_game_logic_loaded"), "");
    world_.Frames(1);
    EXPECT_EQ(world_.logic->GetRunningGameLogic(), world_.Current());
    EXPECT_EQ(world_.Variable("_engine_game_logic_state"), "game");
    EXPECT_EQ(world_.Variable("_engine_is_game_logic_loaded"), "1");
    EXPECT_EQ(world_.Variable("_engine_destroy_main_menu"), "1");
    EXPECT_EQ(world_.journal.back(), "update hall");
    // Later entries are compared from this mark, so the creation and the first update do not get
    // in the way.
    const size_t mark = world_.journal.size();
    world_.Frames(2);
    EXPECT_EQ(world_.Since(mark), (Journal{"update hall", "update hall"}));
}

TEST_F(LevelScreensTest, ACreateRequestWhilePlayingDeletesTheOldPlaceFirst) {
    EnterHall();
    world_.profiles->GetCurrentProfile();
    // Position 0, 1 is "cellar", the second place of the main list, so the journal can tell the
    // new place from the old one.
    static_cast<TheGame::Profile*>(world_.profiles->GetCurrentProfile())->SetCurrentLevel(0, 1);
    world_.Request("_engine_create_game_logic", "1");
    // Three frames load the new place, and the third already updates it. The extra frame gives the
    // second "update cellar".
    world_.Frames(world_.loadStages + 1);
    // The HUD stays; no update reached the deleted place, the new one runs once loaded.
    EXPECT_EQ(world_.journal, (Journal{"delete hall", "create cellar", "update cellar", "update cellar"}));
}

TEST_F(LevelScreensTest, ALostFocusShowsThePauseWindowUntilTheScriptsResume) {
    EnterHall();
    world_.Current()->SetPaused(PlaceGameLogic::kPaused);  // as the frame does without focus
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_game_logic_state"), "pause");
    EXPECT_EQ(world_.Variable("_engine_pause_window_state"), "instant_show");
    EXPECT_TRUE(world_.logic->IsPausedByScreen());
    // Further frames must not resume the place on their own; it waits until the state variable is
    // set back to "game".
    world_.Frames(3);
    EXPECT_EQ(world_.Current()->GetState(), PlaceGameLogic::kPaused);
    world_.Request("_engine_game_logic_state", "game");
    world_.Frames(1);
    EXPECT_EQ(world_.Current()->GetState(), PlaceGameLogic::kPlaying);
    EXPECT_FALSE(world_.logic->IsPausedByScreen());
}

TEST_F(LevelScreensTest, TheScriptsPauseAndResumeThePlace) {
    EnterHall();
    world_.Request("_engine_game_logic_state", "pause");
    world_.Frames(1);
    EXPECT_EQ(world_.Current()->GetState(), PlaceGameLogic::kPaused);
    world_.Frames(1);
    // The pause window is requested when the place was paused from outside, not when the scripts
    // asked for the pause themselves.
    EXPECT_EQ(world_.Variable("_engine_pause_window_state"), "");
    world_.Request("_engine_game_logic_state", "game");
    world_.Frames(1);
    EXPECT_EQ(world_.Current()->GetState(), PlaceGameLogic::kPlaying);
}

TEST_F(LevelScreensTest, EscapeAsksForThePauseMenuOnlyWithoutAltAndWithTheMenuButton) {
    struct Case {
        const char* name;
        SDL_Scancode held;
        bool hideMenuButton;
        const char* expected;
    };
    EnterHall();
    // The cases share one world and differ in a held Alt key or a hidden menu button.
    // SDL_SCANCODE_UNKNOWN stands for no held key.
    for (const Case& c :
         {Case{"escape", SDL_SCANCODE_UNKNOWN, false, "1"}, Case{"left alt", SDL_SCANCODE_LALT, false, ""},
          Case{"right alt", SDL_SCANCODE_RALT, false, ""},
          Case{"hidden menu button", SDL_SCANCODE_UNKNOWN, true, ""}}) {
        SCOPED_TRACE(c.name);
        // Clears the answer of the case before; otherwise the "1" of the first case would still be
        // there for the second.
        world_.Request("_gl_is_escape_pressed", "");
        world_.interface->UpdateMenuButton(c.hideMenuButton);
        if (c.held != SDL_SCANCODE_UNKNOWN) world_.world.Input().Key(c.held, true);
        world_.world.Input().Tap(SDL_SCANCODE_ESCAPE);
        world_.Frames(1);
        EXPECT_EQ(world_.Variable("_gl_is_escape_pressed"), c.expected);
        if (c.held != SDL_SCANCODE_UNKNOWN) world_.world.Input().Key(c.held, false);
        // Lets the released key take effect before the next case starts.
        world_.Frames(1);
    }
}

TEST_F(LevelScreensTest, AFinishedPlaceAsksToBeRecreated) {
    EnterHall();
    // gameOver is left unset, so this end means moving on to another place and not the end of the
    // game.
    world_.Current()->SetPaused(PlaceGameLogic::kFinished);
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_game_logic_destroying_state"), "start");
    EXPECT_EQ(world_.Variable("_engine_recreate_game_logic"), "1");
    EXPECT_EQ(world_.Variable("_show_congrats_window"), "");
    EXPECT_EQ(world_.logic->GetRunningGameLogic(), nullptr);
    // The finished place no longer runs, but its object stays until it is destroyed by a later
    // request.
    EXPECT_NE(world_.currentLogic, nullptr);
    world_.Frames(2);
    // The frame that notices the end still updates the place once; the two frames after it do not.
    EXPECT_EQ(world_.journal, (Journal{"update hall"}));
}

TEST_F(LevelScreensTest, ACompletedGameShowsTheCongratulationsAndTheNextDestroyRecreatesTheMenu) {
    EnterHall();
    world_.Current()->gameOver = true;
    // The value is handed through unchanged to the variable that shows the congratulations.
    world_.Current()->finishedGameplay = "se";
    world_.Current()->SetPaused(PlaceGameLogic::kFinished);
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_show_congrats_window"), "se");
    EXPECT_EQ(world_.Variable("main_menu_window_state"), "hide");
    EXPECT_EQ(world_.Variable("main_menu_credits_window_state"), "show");
    EXPECT_EQ(world_.Variable("_engine_is_main_menu"), "1");
    EXPECT_EQ(world_.Variable("_engine_recreate_game_logic"), "");
    EXPECT_NE(world_.hud, nullptr);

    world_.journal.clear();
    world_.Request("_engine_destroy_game_logic", "1");
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_destroy_game_logic"), "");
    // After a completed game the HUD goes together with the place and the main menu is requested.
    // A destroy in the middle of play leaves the HUD alone.
    EXPECT_EQ(world_.journal, (Journal{"delete hall", "delete hud"}));
    EXPECT_EQ(world_.currentLogic, nullptr);
    EXPECT_EQ(world_.hud, nullptr);
    EXPECT_EQ(world_.Variable("_engine_game_logic_state"), "loading");
    EXPECT_EQ(world_.Variable("_engine_create_main_menu"), "1");
}

// The place chooses the cursor while it runs (a finger over the last thing clicked, none while
// an item is held); the credits and the menu that follow the end of the game choose none and
// get the plain visible pointer.
TEST_F(LevelScreensTest, TheEndOfAPlaceGivesBackTheDefaultCursor) {
    const struct {
        const char* end;
        bool gameOver;
    } cases[] = {{"the game ends", true}, {"the place is left for another", false}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.end);
        EnterHall();
        // The cursor is set to a different shape and hidden first, so a default, visible cursor
        // afterwards can only come from the end of the place.
        world_.cursor->SetCursor("finger");
        world_.cursor->SetVisible(false);
        world_.Current()->gameOver = entry.gameOver;
        world_.Current()->SetPaused(PlaceGameLogic::kFinished);
        world_.Frames(1);
        EXPECT_EQ(world_.cursor->GetCurrentCursorName(), "default");
        EXPECT_TRUE(world_.cursor->IsVisible());
        // Deletes the finished place, so the next pass enters the hall afresh in the same world.
        world_.Request("_engine_destroy_game_logic", "1");
        world_.Frames(1);
        world_.Request("_engine_recreate_game_logic", "");
    }
}

TEST_F(LevelScreensTest, ADestroyDuringPlayKeepsTheHUDForTheNextPlace) {
    EnterHall();
    world_.Request("_engine_destroy_game_logic", "1");
    world_.Frames(1);
    EXPECT_EQ(world_.journal, (Journal{"delete hall"}));
    EXPECT_NE(world_.hud, nullptr);
    EXPECT_EQ(world_.Variable("_engine_create_main_menu"), "");
    world_.Request("_engine_create_game_logic", "1");
    world_.Frames(1);
    // A new HUD would have added "load hud" after the place's creation, so "create hall" as the
    // last entry shows that the old HUD was kept.
    EXPECT_EQ(world_.journal.back(), "create hall");
}

TEST_F(LevelScreensTest, ACreateRequestWithoutAProfileIsLoggedAndDropped) {
    world_.Request("_engine_create_game_logic", "1");
    world_.Frames(1);
    // Counted straight after the frame that handled the request, because the log keeps one frame's
    // lines.
    EXPECT_EQ(CountErrors(u"no active profile"), 1u);
    world_.Frames(1);
    EXPECT_EQ(world_.Variable("_engine_create_game_logic"), "");
    EXPECT_TRUE(world_.journal.empty());
    EXPECT_EQ(world_.currentLogic, nullptr);
}

TEST_F(LevelScreensTest, ACurrentPlaceOutsideTheListStartsAtTheGameplaysStartPlace) {
    struct Case {
        uint32_t gameplay;
        uint32_t level, place;
        uint32_t startLevel, startPlace;
    };
    world_.MakeProfile();
    auto& profile = *static_cast<TheGame::Profile*>(world_.profiles->GetCurrentProfile());
    // Main has one level with places 0 and 1, so place 2 and level 7 both miss and lead to "hall"
    // at 0, 0. The bonus chapter has just "attic", so 1, 1 leads to 1, 0.
    for (const Case& c : {Case{0, 0, 2, 0, 0}, Case{0, 7, 0, 0, 0}, Case{1, 1, 1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.level) + "-" + std::to_string(c.place));
        profile.SetGameplayType(c.gameplay);
        profile.SetCurrentLevel(c.level, c.place);
        world_.Request("_engine_create_game_logic", "1");
        // Both requests go into the same frame, so each of the two screens has to resolve the bad
        // position for itself.
        world_.Request("_engine_loading_game_logic_data_state", "can_load");
        world_.Frames(1);
        // The log keeps a frame's lines: the loading screen's and the level screen's.
        EXPECT_EQ(CountErrors(u"is not in the level list"), 2u);
        EXPECT_EQ(world_.standInMaker->lastParts.place, world_.levels.GetLevel(c.startLevel, c.startPlace));
    }
}

}  // namespace

namespace {

TEST_F(LevelScreensTest, WithoutAProfileTheLoadingScreenLoadsNothingAndSaysSo) {
    world_.Request("_engine_loading_game_logic_data_state", "can_load");
    world_.Frames(1);
    EXPECT_EQ(CountErrors(u"no active profile"), 1u);
    // Data is created even though there is no place to load for. It has to reach "loaded" with
    // nothing of a place queued, or whoever waits for that state would be stuck.
    ASSERT_NE(world_.levelData, nullptr);
    int frames = 0;
    while (world_.Variable("_engine_loading_game_logic_data_state") != "loaded" && frames < 500) {
        world_.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(world_.levelData->IsLoaded());
}

TEST_F(LevelScreensTest, WithoutAMakerNoPlaceIsCreated) {
    world_.MakeProfile();
    // Takes away the maker that the world's constructor installed. The request must then be
    // dropped before the HUD is created as well as before the place is.
    TheGame::GameLogicMaker::Install(nullptr);
    world_.Request("_engine_create_game_logic", "1");
    world_.Frames(1);
    EXPECT_EQ(CountErrors(u"no maker of places"), 1u);
    EXPECT_EQ(world_.Variable("_engine_create_game_logic"), "");
    EXPECT_EQ(world_.currentLogic, nullptr);
    EXPECT_EQ(world_.hud, nullptr);
}

}  // namespace
