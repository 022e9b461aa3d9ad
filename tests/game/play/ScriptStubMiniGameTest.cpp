// The game's mini-game factory and its script stub, run by the quest library's mini-games
// manager on a place whose layer "desk" carries the stub "drawer" and whose script notes the
// completion call.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "authoring/WriteFile.h"
#include "engine/core/NativePath.h"
#include "game/play/MiniGamesFactory.h"
#include "game/play/ScriptStubMiniGame.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileHOG.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/quest/PlaceScenes.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using SceneTest::FatalText;
using SceneTest::Notes;
using SceneTest::ScriptNotes;
using TheGame::ScriptStubMiniGame::Gameplay;

// The drawer's stub waits on the variable drawer_open. The chest entry has no
// complete_mini_game_variable, which is what leads to the fatal error one of the tests expects.
constexpr const char* kPlaceElement = R"(<place><mini_games>
    <drawer type="script_stub" complete_mini_game_variable="drawer_open"/>
    <chest type="script_stub"/>
  </mini_games></place>)";

// Each test starts with the drawer configured on the layer "desk" but with no game running yet.
// The manager creates the stub during a frame, so a test has to run Frames before it asks for the
// stub.
class ScriptStubTest : public ::testing::Test {
protected:
    ScriptStubTest() {
        // The scene names place.lua as its script, so both files are written before the player is
        // created from the scene's path and started.
        world_.Write("data\\scenes\\place\\place.xml", R"(<place><scripts><s file_name="place.lua"/></scripts><layers>
            <desk shader="scene/white" position="0 0" size="100 100"/>
            <box shader="scene/white" position="200 0" size="100 100"/></layers><maps/></place>)");
        world_.Write("data\\scenes\\place\\place.lua",
                     "function ON_MINI_GAME_COMPLETE_drawer(s) note('drawer complete') end\n");
        place_ = scenes_.group.CreatePlayer("place", "data\\scenes\\place\\place.xml", scenes_.Window(), nullptr);
        place_->Start();
        element_ = SceneTest::SceneWorld::Parse(kPlaceElement);
        manager_ = std::make_unique<Ostrel::MiniGamesManager>(*element_, factory_, nullptr, nullptr, scenes_.variables,
                                                              scenes_.group, nullptr, nullptr, nullptr);
        manager_->LoadConfig(nullptr, place_, "drawer", place_->GetLayer("desk"));
    }

    // Each frame makes one manager update with the given paused flag. A variable set by a test is
    // therefore acted on in the next call of Frames, not at the moment it is set.
    void Frames(int count, bool paused = false) {
        world_.Frames(count, [&] { manager_->Update(paused, false, false); });
    }
    // Needs a current game of the stub's type: with no game, or one of another type, the cast
    // yields null and must not be dereferenced. Tests that expect the game to be gone ask the
    // manager itself.
    Gameplay& Stub() const { return *dynamic_cast<Gameplay*>(manager_->GetCurrentMiniGame()); }
    std::string Variable(const std::string& name) const { return scenes_.variables.GetVariable(name); }
    void Set(const std::string& name, const std::string& value) { scenes_.variables.SetVariable(name, value); }

    QuestTest::PlaceScenes scenes_;
    SceneTest::ScenePlayerWorld& world_ = scenes_.world;
    SceneTools::ScenePlayer* place_ = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> element_;
    TheGame::MiniGamesFactory factory_;
    // Declared last so that it is destroyed first, while the factory, the parsed element and the
    // scenes it was built from still exist. Keep it below them.
    std::unique_ptr<Ostrel::MiniGamesManager> manager_;
};

TEST_F(ScriptStubTest, TheFactoryKnowsOnlyTheScriptStubSpelledExactly) {
    Ostrel::MiniGameContext context;
    context.element = element_->FindChild("mini_games")->FindChild("drawer");
    context.variables = &scenes_.variables;
    // A null fatal marks the type that must be created; the others differ from it by one capital,
    // a trailing space or being empty, so the comparison neither folds case nor trims.
    const struct {
        const char* type;
        const char16_t* fatal;
    } cases[] = {{"script_stub", nullptr},
                 {"Script_stub", u"Unknown mini game type 'Script_stub'!"},
                 {"script_stub ", u"Unknown mini game type 'script_stub '!"},
                 {"", u"Unknown mini game type ''!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Declared outside the lambda so that it is still null when Create ends in a fatal error,
        // which the second check relies on.
        std::unique_ptr<Ostrel::MiniGameBase> game;
        EXPECT_EQ(FatalText([&] { game = factory_.Create(c.type, context); }),
                  c.fatal != nullptr ? c.fatal : u"(no fatal error)");
        EXPECT_EQ(game != nullptr, c.fatal == nullptr);
    }
    // The name comes from the element in the context, here <drawer>, and not from the type string.
    EXPECT_EQ(dynamic_cast<Gameplay*>(factory_.Create("script_stub", context).get())->GetName(), "drawer");
}

TEST_F(ScriptStubTest, AnEntryWithoutItsVariableEndsTheGameNamingTheMiniGame) {
    // This adds a second mini-game on another layer; the drawer stays configured on the desk.
    manager_->LoadConfig(nullptr, place_, "chest", place_->GetLayer("box"));
    // With the desk disabled the drawer is not started, so the frame reaches the chest. The
    // missing variable is reported there and not by LoadConfig, which runs outside FatalText.
    place_->GetLayer("desk")->SetEnabled(false);
    EXPECT_EQ(FatalText([&] { Frames(1); }), u"Mini game 'chest' has no 'complete_mini_game_variable' in levels.xml!");
}

TEST_F(ScriptStubTest, AnyValueCompletesTheStubAndLeavesOne) {
    for (const char* value : {"0", "solved", "1"}) {
        SCOPED_TRACE(value);
        // The round before left "1" in the variable, and any text in it would complete the new
        // stub at once, so it is emptied before the layer is enabled again.
        Set("drawer_open", "");
        place_->GetLayer("desk")->SetEnabled(true);
        Frames(2);
        ASSERT_FALSE(Stub().IsCompleted());
        EXPECT_TRUE(Stub().IsSkipOffered());
        Set("drawer_open", value);
        Frames(1);
        EXPECT_TRUE(Stub().IsCompleted());
        EXPECT_FALSE(Stub().IsSkipped());
        EXPECT_FALSE(Stub().IsSkipOffered());
        // Whatever the script wrote is replaced: "0" and "solved" both end up as "1".
        EXPECT_EQ(Variable("drawer_open"), "1");
        EXPECT_EQ(Variable("_complete_mini_game-drawer"), "1");
        // Disabling the layer makes the manager drop the finished game, so the next round gets a
        // new stub instead of the completed one.
        place_->GetLayer("desk")->SetEnabled(false);
        Frames(1);
        ASSERT_EQ(manager_->GetCurrentMiniGame(), nullptr);
    }
    // Without a saved state each start is a new game: the scripts heard of all three.
    EXPECT_EQ(ScriptNotes(), (Notes{"drawer complete", "drawer complete", "drawer complete"}));
}

TEST_F(ScriptStubTest, AValueSetWhilePausedCompletesInThatFrameWithoutPlayTime) {
    // Created in the first frame, played in the next two.
    Frames(3);
    const float playTime = Stub().GetPlayTime();
    // Two played frames of 0.125 s each give 0.25; the frame that creates the stub adds nothing.
    EXPECT_FLOAT_EQ(playTime, 0.25f);
    Frames(3, true);
    EXPECT_EQ(Stub().GetPlayTime(), playTime);
    Set("drawer_open", "x");
    // The variable is still checked in a paused frame, so completion does not wait for the pause
    // to end, while the play time stays as it was.
    Frames(1, true);
    EXPECT_TRUE(Stub().IsCompleted());
    EXPECT_EQ(Stub().GetPlayTime(), playTime);
    EXPECT_EQ(Variable("drawer_open"), "1");
}

TEST_F(ScriptStubTest, ASkipSetsTheVariableAndLeavesTheStubCompletedAndSkipped) {
    Frames(1);
    // The argument true marks the completion as a skip. Here the stub writes the variable itself,
    // the reverse of a script setting it.
    Stub().Complete(true);
    Frames(1);
    EXPECT_TRUE(Stub().IsCompleted());
    EXPECT_TRUE(Stub().IsSkipped());
    EXPECT_FALSE(Stub().IsSkipOffered());
    EXPECT_EQ(Variable("drawer_open"), "1");
    // A skipped game reports no completion of its own.
    EXPECT_EQ(Variable("_complete_mini_game-drawer"), "");
}

// With a profile the manager keeps the stub's base state in the active game-state record
// when its layer stops taking input and gives it back at the next start.
TEST_F(ScriptStubTest, AStubSavedAsCompletedStaysCompletedAfterTheManagerReloadsItsBaseState) {
    const auto data = world_.world.Install() / "data" / "hint_system";
    // The loop variable is a std::string, not a const char*, so that "quest_" + part joins text
    // instead of failing to compile.
    for (const std::string part : {"se", "ce"}) {
        Authoring::WriteFile(data / ("quest_" + part + ".xml"), R"(<q final_quest="open"><place/></q>)");
        Authoring::WriteFile(data / ("quest_specialty_" + part + ".xml"), R"(<s active="0"/>)");
        Authoring::WriteFile(data / ("navigation_" + part + ".xml"),
                             R"(<navigation start_location="place"><place/></navigation>)");
    }
    Ostrel::ProfileHOG profile(CorvaneEngine::FromNativePath((world_.world.Install() / "user").string()),
                               Ostrel::ProfileHOG::kCreateNew, u"Tom", false);
    profile.Reset(true);
    // Replaces the fixture's manager, which had no profile, with one that is given this profile.
    // The new manager knows no mini-games yet, so LoadConfig has to be called again.
    manager_ = std::make_unique<Ostrel::MiniGamesManager>(*element_, factory_, nullptr, nullptr, scenes_.variables,
                                                          scenes_.group, nullptr, nullptr, &profile);
    manager_->LoadConfig(nullptr, place_, "drawer", place_->GetLayer("desk"));
    Frames(1);
    Set("drawer_open", "1");
    Frames(1);
    ASSERT_TRUE(Stub().IsCompleted());
    place_->GetLayer("desk")->SetEnabled(false);
    Frames(1);
    // The record is written once the layer is disabled; at() throws if the manager stored nothing
    // under the name "drawer".
    ASSERT_EQ(profile.GetActiveGameState().GetMiniGameStates().at("drawer")->completed, 1);

    // The scripts emptied the variable meanwhile: the stub comes back completed, without
    // its skip offer, and does not complete a second time.
    Set("drawer_open", "");
    place_->GetLayer("desk")->SetEnabled(true);
    Frames(2);
    EXPECT_TRUE(Stub().IsCompleted());
    EXPECT_FALSE(Stub().IsSkipOffered());
    // A second completion would have written "1" here and added a second note below.
    EXPECT_EQ(Variable("drawer_open"), "");
    EXPECT_EQ(ScriptNotes(), (Notes{"drawer complete"}));
    // The profile is local to this test and is destroyed before the fixture's members, so the
    // manager holding a pointer to it has to go first.
    manager_.reset();
}

}  // namespace
