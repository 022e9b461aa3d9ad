// The profile windows of the main menu driven through the shared store as the menu's
// scripts drive them, with letters typed into the name boxes: the welcome box's
// placeholder, default names, name conflicts, the profile list, deleting, the difficulty
// and gameplay variables, restarting a gameplay at its start place and the quick start.
#include "game/shell/GameHandlerProfiles.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/DiskPath.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/LevelManager.h"
#include "quest/saves/ProfileGameState.h"
#include "tests/game/shell/MainMenuWorld.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using CorvaneEngine::GUIEditBox;
using CorvaneEngine::GUITextLabel;

// Window paths the tests share. In the create window `button_0` confirms the name, and `button_1`
// is enabled on opening only once a profile exists.
constexpr char kWelcomeBox[] = "window_welcome/controls/edit_box/text";
constexpr char kNewProfileBox[] = "window_create_profile/controls/edit_box/text";
constexpr char kConfirm[] = "window_create_profile/controls/button_0";
constexpr char kSecond[] = "window_create_profile/controls/button_1";

// Tests play the part of the menu's scripts: they set a request variable, run a frame and look at
// what the handler changed. A window's variable is set to "1" to start it, and the handler answers
// "track" while it follows that window.
class GameHandlerProfilesTest : public ::testing::Test {
protected:
    // Neither start place is first in its list: "gate" is place 1 of level 0 and "cellar" place 1
    // of level 1. A gameplay put at its start place can so be told from a record still at place 0.
    GameHandlerProfilesTest() {
        world_.Write("data\\levels\\levels.xml", R"(<levels>
            <main start_place="gate"><level place="moor"/><level place="gate"/></main>
            <bonus start_place="cellar"><level place="attic"/><level place="cellar"/></bonus></levels>)");
        levels_.Load();
    }
    // The handler was given references to the levels and to parts of the world, so it goes first.
    ~GameHandlerProfilesTest() override { profiles_.reset(); }

    // The menu, then the handler, as the game makes them; the name boxes get the font.
    void Make() {
        // Has to come before the handler, which is built from the profiles, texts and menu that
        // the world holds by then.
        world_.MakeMenu();
        for (const char* box : {kWelcomeBox, kNewProfileBox})
            world_.Find<GUIEditBox>(box).SetFont("older", world_.Find<GUIEditBox>(box).GetBaseRule());
        profiles_ =
            std::make_unique<TheGame::GameHandlerProfiles>(*world_.profiles, levels_, *world_.texts, *world_.menu);
    }
    // Creates the manager when there is none, so it can run before Make. The first profile becomes
    // the active one, whichever was active before; an empty list leaves a manager without
    // profiles.
    void AddProfiles(std::initializer_list<const char16_t*> names) {
        if (world_.profiles == nullptr)
            world_.profiles = std::make_unique<TheGame::ProfileManager>(world_.UserFolder());
        for (const char16_t* name : names) world_.profiles->CreateProfile(name);
        if (world_.profiles->GetProfileCount() > 0) world_.profiles->SetCurrentProfile(world_.profiles->GetProfile(0));
    }
    // The handler updates inside the world's frame, so a request set before the call is served
    // within it.
    void Frame() {
        world_.Frame([&] { profiles_->Update(); });
    }
    // One letter a frame, as the window keeps the last one typed in a frame.
    void Type(const std::string& letters) {
        for (const char letter : letters) {
            world_.world.Input().Key(SDL_SCANCODE_A, true);
            world_.world.Input().Text(std::string(1, letter));
            Frame();
            world_.world.Input().Key(SDL_SCANCODE_A, false);
        }
        Frame();
    }
    void Press(SDL_Scancode key) {
        world_.world.Input().Tap(key);
        Frame();
    }
    std::u16string BoxText(const char* box) const { return world_.Find<GUIEditBox>(box).GetEditText(); }
    std::u16string ActiveName() const {
        return world_.Active() != nullptr ? world_.Active()->GetDisplayName() : u"(none)";
    }

    ShellTest::MainMenuWorld world_;
    TheGame::LevelManager levels_;
    std::unique_ptr<TheGame::GameHandlerProfiles> profiles_;
};

TEST_F(GameHandlerProfilesTest, TypingAfterThePlaceholderKeepsOnlyTheTypedLetters) {
    Make();
    Frame();
    EXPECT_EQ(BoxText(kWelcomeBox), u"player");
    EXPECT_EQ(world_.Var("_engine_is_any_profile"), "0");
    // "1" asks for the window to be followed, and the handler answers with "track". The
    // placeholder counts as a name, so the empty flag stays "0".
    world_.Set("_engine_track_welcome", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_track_welcome"), "track");
    EXPECT_EQ(world_.Var("_engine_is_profile_name_empty"), "0");

    // The first letter replaces the whole placeholder; otherwise the box would read "playerk".
    Type("k");
    EXPECT_EQ(BoxText(kWelcomeBox), u"k");
    Type("im");  // from now on the box is an ordinary box
    EXPECT_EQ(BoxText(kWelcomeBox), u"kim");

    // One frame serves the whole request: the profile is created and made active, both variables
    // are cleared, and the greeting in the main menu gets the new name.
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(ActiveName(), u"kim");
    EXPECT_EQ(world_.Var("_engine_track_welcome"), "");
    EXPECT_EQ(world_.Var("_engine_add_profile"), "");
    EXPECT_EQ(world_.Var("_engine_is_any_profile"), "1");
    EXPECT_EQ(world_.Find<GUITextLabel>("window_main_menu/controls/button_profile/profile_name_text").GetText(),
              u"Hello, kim");
}

TEST_F(GameHandlerProfilesTest, BackspaceOnThePlaceholderEmptiesTheBoxAndABlankNameBecomesTheDefault) {
    Make();
    world_.Set("_engine_track_welcome", "1");
    Frame();
    // A single backspace removes the whole placeholder, not just its last letter.
    Press(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(BoxText(kWelcomeBox), u"");
    Frame();
    EXPECT_EQ(world_.Var("_engine_is_profile_name_empty"), "1");

    // Three spaces are not an empty string, but the name counts as blank and the default is used.
    world_.Find<GUIEditBox>(kWelcomeBox).SetText(u"   ");
    world_.Set("_engine_add_profile", "1");
    Frame();
    ASSERT_EQ(world_.profiles->GetProfileCount(), 1u);
    EXPECT_EQ(ActiveName(), u"player");

    // A re-created menu binds its controls again and the placeholder is back.
    world_.Set("_engine_create_main_menu", "1");
    Frame();
    Frame();
    EXPECT_EQ(BoxText(kWelcomeBox), u"player");
}

TEST_F(GameHandlerProfilesTest, TheWelcomeWindowKeepsTheActiveProfileWhenItsNameIsTaken) {
    AddProfiles({u"Kim", u"Lee"});
    // The lookup ignores case: "lee" finds the profile created as "Lee".
    world_.profiles->SetCurrentProfile(world_.profiles->FindProfile(u"lee"));
    Make();
    world_.Set("_engine_track_welcome", "1");
    Frame();
    // "kim" collides with "Kim", so no third profile is made. The taken name is not selected
    // either: "Lee" stays active.
    world_.Find<GUIEditBox>(kWelcomeBox).SetText(u"kim");
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(world_.profiles->GetProfileCount(), 2u);
    EXPECT_EQ(ActiveName(), u"Lee");
}

TEST_F(GameHandlerProfilesTest, TheCreateWindowRefusesANameTakenInAnotherCaseAndAcceptsAnEmptyFirstName) {
    Make();
    world_.Set("_engine_track_new_profile", "1");
    Frame();
    // There is no profile yet to go back to, so the second button is disabled; with profiles
    // present it is enabled when the window opens again below.
    EXPECT_FALSE(world_.Find<CorvaneEngine::GUIWindow>(kSecond).enabled);
    Frame();
    // With no profile at all an empty name is fine: it becomes the default name.
    EXPECT_TRUE(world_.Find<CorvaneEngine::GUIWindow>(kConfirm).enabled);
    EXPECT_EQ(world_.Var("_engine_is_profile_name_empty"), "0");
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(ActiveName(), u"player");
    EXPECT_EQ(world_.Var("_engine_track_new_profile"), "track");  // left to the scripts

    // Now that a profile exists, an empty name is refused: the confirm button goes off and the
    // empty flag on. The same empty box was accepted a few frames before.
    Frame();
    EXPECT_FALSE(world_.Find<CorvaneEngine::GUIWindow>(kConfirm).enabled);
    EXPECT_EQ(world_.Var("_engine_is_profile_name_empty"), "1");
    // Spaces around the name and its case are ignored when it is compared, so it equals "player".
    // The confirm button is enabled all the same, because the conflict is looked for only when the
    // profile is to be added.
    world_.Find<GUIEditBox>(kNewProfileBox).SetText(u"  PLAYER ");
    Frame();
    EXPECT_TRUE(world_.Find<CorvaneEngine::GUIWindow>(kConfirm).enabled);
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_is_profile_name_conflict"), "1");
    EXPECT_EQ(world_.profiles->GetProfileCount(), 1u);

    // Typing changes the name, so the next request goes through and the count rises to two.
    Type("ada");
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(world_.profiles->GetProfileCount(), 2u);

    // Opening the window again empties the box and enables the second button.
    world_.Set("_engine_track_new_profile", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_track_new_profile"), "track");
    // No frame runs between the two writes, so the next Update finds "1" and starts the window
    // afresh.
    world_.Set("_engine_track_new_profile", "");
    world_.Set("_engine_track_new_profile", "1");
    Frame();
    EXPECT_EQ(BoxText(kNewProfileBox), u"");
    EXPECT_TRUE(world_.Find<CorvaneEngine::GUIWindow>(kSecond).enabled);
}

TEST_F(GameHandlerProfilesTest, FifteenProfilesAreTooManyAndFourteenAreNot) {
    // The empty list just creates the manager. The loop then makes fourteen profiles, "a" to "n",
    // and the current one has to be chosen by hand.
    AddProfiles({});
    for (char16_t letter = u'a'; letter < u'a' + 14; ++letter)
        world_.profiles->CreateProfile(std::u16string(1, letter));
    world_.profiles->SetCurrentProfile(world_.profiles->GetProfile(0));
    Make();
    Frame();
    EXPECT_EQ(world_.Var("_too_many_profiles"), "");

    world_.Set("_engine_track_new_profile", "1");
    Frame();
    // The fifteenth profile goes through the window. It is still created; the flag is raised along
    // with it.
    world_.Find<GUIEditBox>(kNewProfileBox).SetText(u"fifteen");
    world_.Set("_engine_add_profile", "1");
    Frame();
    EXPECT_EQ(world_.profiles->GetProfileCount(), 15u);
    EXPECT_EQ(world_.Var("_too_many_profiles"), "1");
}

TEST_F(GameHandlerProfilesTest, TheDifficultyModeIsPublishedAndNoModeShowsAsZero) {
    AddProfiles({u"kim"});
    // Mode -1 means that none is chosen. One variable passes it on as it is, the other shows "0",
    // and the hint time stays empty.
    world_.Active()->GetDifficulty().mode = -1;
    Make();
    Frame();
    EXPECT_EQ(world_.Var("_engine_difficulty_level"), "-1");
    EXPECT_EQ(world_.Var("_difficulty_level_mode"), "0");
    EXPECT_EQ(world_.Var("_difficulty_level_hint"), "");

    // Changing the profile's difficulty publishes nothing by itself; the values reach the
    // variables when the menu is made again.
    world_.Active()->GetDifficulty().mode = 2;
    world_.Active()->GetDifficulty().hintTime = 45.0f;
    world_.Set("_engine_create_main_menu", "1");  // a re-created menu refreshes
    Frame();
    Frame();
    EXPECT_EQ(world_.Var("_engine_difficulty_level"), "2");
    EXPECT_EQ(world_.Var("_difficulty_level_mode"), "2");
    EXPECT_EQ(world_.Var("_difficulty_level_hos_penatly"), "off");
    EXPECT_EQ(world_.Var("_difficulty_level_sparkles_hidden_object"), "on");
    // Times are published as text with six decimals, so 45.0f becomes "45.000000". The two times
    // below were not set by the test.
    EXPECT_EQ(world_.Var("_difficulty_level_hint"), "45.000000");
    EXPECT_EQ(world_.Var("_difficulty_level_skip"), "30.000000");
    EXPECT_EQ(world_.Var("_difficulty_level_sparkles_scenes"), "6.000000");
}

TEST_F(GameHandlerProfilesTest, TheGameplayTypeIsTheBonusChapterOnlyForLowerCaseCe) {
    AddProfiles({u"kim"});
    Make();
    // The order matters: "CE" and "se" both follow a "ce", so each has to bring the type back from
    // the bonus chapter to the main game rather than find it there already.
    const struct {
        const char* request;
        uint32_t type;
    } cases[] = {{"ce", Ostrel::ProfileHOG::kBonusChapter},
                 {"CE", Ostrel::ProfileHOG::kMainGame},
                 {"ce", Ostrel::ProfileHOG::kBonusChapter},
                 {"se", Ostrel::ProfileHOG::kMainGame}};
    for (const auto& entry : cases) {
        world_.Set("_gameplay_type", entry.request);
        Frame();
        EXPECT_EQ(world_.Active()->GetGameplayType(), entry.type) << entry.request;
        // The request is cleared once served, whatever its text was.
        EXPECT_EQ(world_.Var("_gameplay_type"), "");
    }
}

TEST_F(GameHandlerProfilesTest, AStartLocationRequestStartsOnlyThatGameplayAnewAtItsStartPlace) {
    AddProfiles({u"kim"});
    TheGame::Profile& kim = *world_.Active();
    // Both gameplays stand at place 0, so a move to the start place shows as place 1.
    kim.GetMainGameState().SetLevel(0, 0);
    kim.GetBonusGameState().SetLevel(1, 0);
    Make();
    Frame();
    // A file in each gameplay's folder shows which folder was started anew.
    const auto marker = [](const Ostrel::ProfileGameState& state) {
        return std::filesystem::path(CorvaneEngine::ToDiskPath(state.GetFolder())) / "marker.txt";
    };
    for (const auto* state : {&kim.GetMainGameState(), &kim.GetBonusGameState()}) {
        std::filesystem::create_directories(marker(*state).parent_path());
        std::ofstream(marker(*state)) << "kept";
    }

    // Both requests are present in the same frame: one says to start anew, the other names the
    // gameplay. The bonus marker disappears, while the main game keeps its marker and its place.
    world_.Set("_engine_set_start_location_ce", "1");
    world_.Set("_gameplay_type", "ce");
    Frame();
    EXPECT_TRUE(std::filesystem::exists(marker(kim.GetMainGameState())));
    EXPECT_FALSE(std::filesystem::exists(marker(kim.GetBonusGameState())));
    EXPECT_EQ(kim.GetBonusGameState().GetLevelIndex(), 1u);
    EXPECT_EQ(kim.GetBonusGameState().GetPlaceIndex(), 1u);
    EXPECT_EQ(kim.GetMainGameState().GetPlaceIndex(), 0u);
    EXPECT_EQ(kim.GetGameplayType(), Ostrel::ProfileHOG::kBonusChapter);
    EXPECT_EQ(world_.Var("_engine_set_start_location_ce"), "");

    // Without the gameplay request the start-location request waits.
    world_.Set("_engine_set_start_location_se", "1");
    Frame();
    EXPECT_TRUE(std::filesystem::exists(marker(kim.GetMainGameState())));
    EXPECT_EQ(world_.Var("_engine_set_start_location_se"), "1");
    // The gameplay request releases the waiting one, and the main game is started anew in this
    // frame.
    world_.Set("_gameplay_type", "se");
    Frame();
    EXPECT_FALSE(std::filesystem::exists(marker(kim.GetMainGameState())));
    EXPECT_EQ(kim.GetMainGameState().GetPlaceIndex(), 1u);
    EXPECT_EQ(kim.GetGameplayType(), Ostrel::ProfileHOG::kMainGame);
}

// A chosen gameplay goes on where it was left. One never played (no place visited: its
// record still names the first place of the list, which may not even be its own) or one
// that ended has nothing to go on from: choosing it starts it anew at its start place.
TEST_F(GameHandlerProfilesTest, AChosenGameplayGoesOnUnlessItWasNeverPlayedOrHasEnded) {
    AddProfiles({u"kim"});
    TheGame::Profile& kim = *world_.Active();
    Make();
    Frame();
    // Both gameplays go through the same steps. `level` is the index of the gameplay's own level,
    // and `visited` is its first place, not its start place.
    const struct {
        const char* request;
        Ostrel::ProfileGameState& state;
        uint32_t level;
        const char* visited;
    } gameplays[] = {{"ce", kim.GetBonusGameState(), 1, "attic"}, {"se", kim.GetMainGameState(), 0, "moor"}};
    for (const auto& gameplay : gameplays) {
        SCOPED_TRACE(gameplay.request);
        const auto choose = [&] {
            world_.Set("_gameplay_type", gameplay.request);
            Frame();
        };
        // What a fresh start leaves behind: the gameplay's own level, place 1, no visited scenes
        // and no play time.
        const auto expectAtTheStartPlace = [&] {
            EXPECT_EQ(gameplay.state.GetLevelIndex(), gameplay.level);
            EXPECT_EQ(gameplay.state.GetPlaceIndex(), 1u);
            EXPECT_TRUE(gameplay.state.GetScenes().empty());
            EXPECT_EQ(gameplay.state.GetPlayTime(), 0.0f);
        };
        // An unplayed record reads level 0, place 0. For the bonus chapter that is "moor", a place
        // of the main game, so the level has to change as well as the place.
        ASSERT_EQ(gameplay.state.GetLevelIndex(), 0u);
        ASSERT_EQ(gameplay.state.GetPlaceIndex(), 0u);
        choose();
        {
            SCOPED_TRACE("never played");
            expectAtTheStartPlace();
        }

        // Makes the gameplay look under way at place 0. Choosing it must leave the place and the
        // 300 seconds alone; a restart would move it to place 1 and clear the time.
        gameplay.state.SetLevel(gameplay.level, 0);
        gameplay.state.AddScene(gameplay.visited);
        gameplay.state.SetPlayTime(300.0f);
        choose();
        EXPECT_EQ(gameplay.state.GetPlaceIndex(), 0u) << "a gameplay under way goes on";
        EXPECT_EQ(gameplay.state.GetPlayTime(), 300.0f);

        // This flag marks the gameplay as ended. Choosing it then starts it anew, which also takes
        // the flag back.
        gameplay.state.SetMainMenuFlag(true);
        choose();
        {
            SCOPED_TRACE("ended");
            expectAtTheStartPlace();
            EXPECT_FALSE(gameplay.state.GetMainMenuFlag());
        }
    }
}

TEST_F(GameHandlerProfilesTest, WithoutAnActiveProfileOnlyAStartLocationRequestIsAnError) {
    AddProfiles({u"kim", u"lee"});
    world_.profiles->SetCurrentProfile(nullptr);
    Make();
    Frame();
    // Without a profile the request has nobody to apply to, yet it is cleared and raises no error.
    world_.Set("_gameplay_type", "ce");
    Frame();
    EXPECT_EQ(world_.Var("_gameplay_type"), "");
    // A delete request in either window finds no active profile and removes nothing. Clearing the
    // window's variable at the end lets the next window start.
    for (const char* window : {"_engine_track_delete_profile", "_engine_track_profiles"}) {
        world_.Set(window, "1");
        Frame();
        world_.Set("_engine_delete_profile", "1");
        Frame();
        world_.Set(window, "");
    }
    EXPECT_EQ(world_.profiles->GetProfileCount(), 2u);
    EXPECT_EQ(profiles_->GetShownNames(), (std::vector<std::u16string>{u"kim", u"lee"}));

    // Here there is something to start anew but no profile to do it for, which is fatal. Update is
    // called directly so that FatalText can catch the message.
    world_.Set("_engine_set_start_location_se", "1");
    world_.Set("_gameplay_type", "se");
    EXPECT_EQ(SceneTest::FatalText([&] { profiles_->Update(); }), u"GameHandlerProfiles: Cannot get active profile");
}

TEST_F(GameHandlerProfilesTest, TheListShowsTheActiveProfileFirstTitlesEveryRowAndSelectsByClick) {
    AddProfiles({u"ann", u"bob"});
    world_.profiles->SetCurrentProfile(world_.profiles->FindProfile(u"bob"));
    Make();
    Frame();
    ASSERT_EQ(profiles_->GetRowButtons().size(), 3u);  // name_02 is missing
    world_.Set("_engine_track_profiles", "1");
    Frame();
    // "bob" was created second but is active when the list starts, so he takes row 0.
    EXPECT_EQ(profiles_->GetShownNames(), (std::vector<std::u16string>{u"bob", u"ann"}));
    const auto& rows = profiles_->GetRowButtons();
    const auto& titles = profiles_->GetRowTitles();
    EXPECT_EQ(titles[0]->GetText(), u"bob");
    EXPECT_EQ(titles[1]->GetText(), u"ann");
    EXPECT_EQ(titles[2]->GetText(), u"");
    EXPECT_FALSE(rows[0]->enabled);  // the active profile
    EXPECT_TRUE(rows[1]->enabled);
    EXPECT_FALSE(rows[2]->enabled);  // beyond the profile count
    // A disabled row shows the chosen look: one without a name is not shown at all.
    EXPECT_TRUE(rows[1]->IsEffectivelyVisible());
    EXPECT_FALSE(rows[2]->IsEffectivelyVisible());
    Frame();  // the tracked list colours its titles
    // Three looks are told apart by one channel each: green 0.79 for the active profile, red 0.28
    // for a row at rest and, further down, red 0.45 for the row under the pointer.
    EXPECT_FLOAT_EQ(titles[0]->GetBaseRule()->color.g, 0.79f);
    EXPECT_FLOAT_EQ(titles[1]->GetBaseRule()->color.r, 0.28f);
    EXPECT_FLOAT_EQ(titles[1]->GetBaseRule()->color.a, 1.0f);  // opaque, whatever row lies behind it

    // Row 1 lies at (500, 200)..(700, 240) in GUI units: client y = 599 - GUI y.
    world_.world.Input().MouseMotion(550, 380);
    Frame();
    EXPECT_FLOAT_EQ(titles[1]->GetBaseRule()->color.r, 0.45f);
    world_.world.Input().MouseButton(SDL_BUTTON_LEFT, true, 550, 380);
    Frame();
    world_.world.Input().MouseButton(SDL_BUTTON_LEFT, false, 550, 380);
    Frame();
    Frame();
    EXPECT_EQ(ActiveName(), u"ann");
    // Choosing "ann" does not reorder the list. The rows stay put and only swap their looks, so
    // the chosen row is now the disabled one.
    EXPECT_EQ(profiles_->GetShownNames(), (std::vector<std::u16string>{u"bob", u"ann"}));
    EXPECT_TRUE(rows[0]->enabled);
    EXPECT_FALSE(rows[1]->enabled);
    EXPECT_FLOAT_EQ(titles[1]->GetBaseRule()->color.g, 0.79f);
}

TEST_F(GameHandlerProfilesTest, DeletingTheActiveProfileMakesTheFirstRemainingOneActive) {
    AddProfiles({u"ann", u"bob"});
    world_.profiles->SetCurrentProfile(world_.profiles->FindProfile(u"bob"));
    Make();
    // Starting the delete window fills in the question about the active profile and tells the
    // scripts whether it is the last one.
    world_.Set("_engine_track_delete_profile", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_is_last_profile"), "0");
    EXPECT_EQ(world_.Find<GUITextLabel>("window_delete_profile/controls/text").GetText(), u"Delete bob (bob)?");
    world_.Set("_engine_delete_profile", "1");
    Frame();
    EXPECT_EQ(world_.profiles->GetProfileCount(), 1u);
    EXPECT_EQ(ActiveName(), u"ann");
    EXPECT_EQ(world_.Find<GUITextLabel>("window_main_menu/controls/button_profile/profile_name_text").GetText(),
              u"Hello, ann");

    // The window is started again to renew what it publishes: with "ann" alone left, the flag for
    // the last profile turns to "1".
    world_.Set("_engine_track_delete_profile", "");
    world_.Set("_engine_track_delete_profile", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_is_last_profile"), "1");
    world_.Set("_engine_delete_profile", "1");
    Frame();
    EXPECT_EQ(world_.profiles->GetProfileCount(), 0u);
    EXPECT_EQ(world_.Var("_engine_is_any_profile"), "1");  // until the next refresh or binding
}

TEST_F(GameHandlerProfilesTest, ATrackedWindowHoldsBackTheOtherWindowsStartRequests) {
    Make();
    world_.Set("_engine_track_welcome", "1");
    Frame();
    // The request is not lost while the welcome window is followed: it stays "1". Once the welcome
    // variable holds something other than "track", it is answered.
    world_.Set("_engine_track_profiles", "1");
    Frame();
    EXPECT_EQ(world_.Var("_engine_track_profiles"), "1");
    world_.Set("_engine_track_welcome", "done");
    Frame();
    EXPECT_EQ(world_.Var("_engine_track_profiles"), "track");
}

TEST_F(GameHandlerProfilesTest, WhileTheMenuIsDestroyedOnlyGameplayRequestsAreServed) {
    AddProfiles({u"kim"});
    Make();
    world_.Set("_engine_track_profiles", "1");
    Frame();
    world_.Set("_engine_destroy_main_menu", "1");
    Frame();
    ASSERT_EQ(world_.menu->GetScene(), nullptr);
    world_.Set("_gameplay_type", "ce");
    Frame();
    // The lists of row buttons and titles are emptied with the menu's scene, so no pointers to its
    // windows are kept. The gameplay request works on the profile alone and is served regardless.
    EXPECT_TRUE(profiles_->GetRowButtons().empty());
    EXPECT_EQ(world_.Active()->GetGameplayType(), Ostrel::ProfileHOG::kBonusChapter);

    world_.Set("_engine_create_main_menu", "1");
    Frame();
    Frame();
    // The rows are bound again without a new handler.
    EXPECT_EQ(profiles_->GetRowButtons().size(), 3u);
    EXPECT_EQ(profiles_->GetRowTitles()[0]->GetText(), u"");  // a new list waits for its next start
}

TEST_F(GameHandlerProfilesTest, QuickStartMakesPlayerAtBothStartPlaces) {
    // The file's presence is enough. The handler does the rest in its constructor, so no frame is
    // needed before the checks.
    world_.Write(TheGame::GameMainMenu::kSkipMenusFile, "");
    world_.MakeMenu();
    profiles_ = std::make_unique<TheGame::GameHandlerProfiles>(*world_.profiles, levels_, *world_.texts, *world_.menu);
    ASSERT_EQ(world_.profiles->GetProfileCount(), 1u);
    TheGame::Profile& player = *world_.Active();
    EXPECT_EQ(player.GetDisplayName(), u"Player");
    EXPECT_EQ(player.GetGameplayType(), Ostrel::ProfileHOG::kMainGame);
    // Both gameplays stand at their start places, "gate" at 0/1 and "cellar" at 1/1, although only
    // the main game is the chosen type.
    EXPECT_EQ(player.GetMainGameState().GetLevelIndex(), 0u);
    EXPECT_EQ(player.GetMainGameState().GetPlaceIndex(), 1u);
    EXPECT_EQ(player.GetBonusGameState().GetLevelIndex(), 1u);
    EXPECT_EQ(player.GetBonusGameState().GetPlaceIndex(), 1u);
    EXPECT_EQ(world_.profiles->GetCurrentProfile(), &player);

    // A later quick start keeps the profile and only resets its difficulty.
    player.GetDifficulty().mode = 1;
    // The new handler is complete before the assignment destroys the old one. It finds the profile
    // already there, so the count stays 1 and `player` still refers to it.
    profiles_ = std::make_unique<TheGame::GameHandlerProfiles>(*world_.profiles, levels_, *world_.texts, *world_.menu);
    EXPECT_EQ(world_.profiles->GetProfileCount(), 1u);
    EXPECT_EQ(player.GetDifficulty().mode, -1);
}

}  // namespace
