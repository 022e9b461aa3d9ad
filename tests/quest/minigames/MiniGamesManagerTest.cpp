// Mini games of a place made by a test factory: a lantern and a pump carried by two layers
// of the place's scene, whose script notes the completion and kill calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GUIWindow.h"
#include "quest/QuestGraph.h"
#include "quest/QuestItem.h"
#include "quest/hints/HintSystem.h"
#include "quest/minigames/MiniGameBase.h"
#include "quest/minigames/MiniGameStateBase.h"
#include "quest/minigames/MiniGamesFactoryBase.h"
#include "quest/minigames/MiniGamesManager.h"
#include "quest/saves/ProfileGameState.h"
#include "quest/saves/ProfileHOG.h"
#include "scene/SceneLayer.h"
#include "scene/ScenePlayer.h"
#include "tests/quest/PlaceScenes.h"
#include "tests/scene/SceneTestWorld.h"

namespace {

using Ostrel::MiniGameBase;
using Ostrel::MiniGamesManager;
using SceneTest::FatalText;
using SceneTest::Notes;
using SceneTest::ScriptNotes;

// The pump is the only entry that resets softly. The well is listed here but the tests never
// register it, which separates "known to the description" from "registered".
constexpr const char* kPlaceElement = R"(<place><mini_games>
    <lantern type="probe"/>
    <pump type="probe" is_soft_reset="1"/>
    <well type="other"/>
  </mini_games></place>)";

// A game whose play time the test sets, which counts its soft resets and which tells its
// factory when it is destroyed. Its serial is its place in the factory's creation order.
class ProbeGame : public MiniGameBase {
public:
    // The game keeps a reference to the factory's list and writes to it when it dies, so the
    // factory has to outlive its games.
    ProbeGame(const Ostrel::MiniGameContext& context, size_t serial, std::vector<size_t>& destroyed)
        : MiniGameBase(context), serial(serial), destroyed_(destroyed) {}
    ~ProbeGame() override { destroyed_.push_back(serial); }
    void SoftReset() override { ++softResets; }
    void SetPlayTime(float seconds) { playTime_ = seconds; }
    const size_t serial;
    int softResets = 0;

private:
    std::vector<size_t>& destroyed_;
};

class ProbeFactory : public Ostrel::MiniGamesFactoryBase {
public:
    // The type is stored before the game is made, so the serial, size minus one, is also the
    // game's index in types and contexts: the first game gets 0. The caller owns the game.
    std::unique_ptr<MiniGameBase> Create(const std::string& type, const Ostrel::MiniGameContext& context) override {
        types.push_back(type);
        contexts.push_back(context);
        return std::make_unique<ProbeGame>(context, types.size() - 1, destroyed);
    }
    std::vector<std::string> types;
    std::vector<Ostrel::MiniGameContext> contexts;
    // The serials of the games destroyed so far, in order.
    std::vector<size_t> destroyed;
};

// Starts and ends go into one list, so a test can check their order against each other. Names are
// stored, which stay readable after the game is gone.
class RecordingListener : public MiniGamesManager::Listener {
public:
    void OnMiniGameStarted(MiniGameBase& game) override { events.push_back("started " + game.GetName()); }
    void OnMiniGameEnded(MiniGameBase& game) override { events.push_back("ended " + game.GetName()); }
    std::vector<std::string> events;
};

class MiniGamesManagerTest : public ::testing::Test {
protected:
    // Sets up in order of need: the scene files, the player that reads them, the parsed element,
    // then the manager that refers to all of these. No game is registered yet; each test does that
    // itself.
    MiniGamesManagerTest() {
        world_.Write("data\\scenes\\place\\place.xml", R"(<place><scripts><s file_name="place.lua"/></scripts><layers>
            <post shader="scene/white" position="0 0" size="100 100"/>
            <pump shader="scene/white" position="200 0" size="100 100"/>
            <handle shader="scene/white" position="220 0" size="10 10"/></layers><maps/></place>)");
        // The script functions carry the game's name at their end. Only the lantern has them, so
        // notes can only come from that game.
        world_.Write("data\\scenes\\place\\place.lua",
                     "function ON_MINI_GAME_COMPLETE_lantern(s) note('lantern complete') end\n"
                     "function ON_MINI_GAME_KILL_lantern(s) note('lantern kill') end\n");
        place_ = group_.CreatePlayer("place", "data\\scenes\\place\\place.xml", scenes_.Window(), nullptr);
        place_->Start();
        // Kept as a member because the manager takes it by reference and its configs point to
        // elements in it.
        element_ = SceneTest::SceneWorld::Parse(kPlaceElement);
        manager_ = std::make_unique<MiniGamesManager>(*element_, factory_, nullptr, nullptr, variables_, group_,
                                                      nullptr, nullptr, nullptr);
        // Set before any frame runs, so that the first start is recorded.
        manager_->SetListener(&listener_);
    }

    SceneTools::SceneLayer* Layer(const std::string& path) const { return place_->GetLayer(path); }
    void SetActive(const std::string& path, bool active) const { Layer(path)->SetEnabled(active); }
    // The first layer is the click area and the last one carries the game. With no click area
    // given, the carrying layer serves as both, as for the lantern. The lantern is registered
    // first, which decides who starts when both layers are on.
    void RegisterBoth() {
        manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
        manager_->LoadConfig(Layer("handle"), place_, "pump", Layer("pump"));
    }
    // 125 ms frames of the manager.
    void Frames(int count, bool paused = false, bool diary = false, bool map = false) {
        world_.Frames(count, [&] { manager_->Update(paused, diary, map); });
    }
    // Needs a running game, since the pointer is dereferenced. Fetch it again after a reset or a
    // restart, because the game it referred to may have been destroyed.
    ProbeGame& Current() const { return *dynamic_cast<ProbeGame*>(manager_->GetCurrentMiniGame()); }
    std::string Variable(const std::string& name) const { return variables_.GetVariable(name); }

    // This member comes first because the next three are references into it.
    QuestTest::PlaceScenes scenes_;
    SceneTest::ScenePlayerWorld& world_ = scenes_.world;
    SceneTools::SceneVariableManager& variables_ = scenes_.variables;
    SceneTools::ScenePlayersGroup& group_ = scenes_.group;
    SceneTools::ScenePlayer* place_ = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>> element_;
    ProbeFactory factory_;
    RecordingListener listener_;
    // Declared last so that it is destroyed first: ending a running game still calls the listener,
    // and the game's destructor still writes to the factory's list.
    std::unique_ptr<MiniGamesManager> manager_;
};

TEST_F(MiniGamesManagerTest, EntriesAreRegisteredInOrderWithTheirLayersAndTheStoreGetsItsVariables) {
    // Both variables exist as soon as the manager is built, before any game is registered.
    EXPECT_TRUE(variables_.GetVariables().count("_mini_game_skipped"));
    EXPECT_TRUE(variables_.GetVariables().count("_reset_mini_game"));
    RegisterBoth();
    ASSERT_EQ(manager_->GetConfigs().size(), 2u);
    const Ostrel::MiniGameConfig& lantern = manager_->GetConfigs()[0];
    EXPECT_EQ(lantern.type, "probe");
    EXPECT_EQ(lantern.clickAreaLayer, Layer("post"));
    EXPECT_EQ(lantern.element->GetName(), "lantern");
    EXPECT_EQ(manager_->FindConfig("pump")->clickAreaLayer, Layer("handle"));
    // The well is in the description, but without a LoadConfig call there is no config to find.
    EXPECT_EQ(manager_->FindConfig("well"), nullptr);
}

TEST_F(MiniGamesManagerTest, TheFirstEntryWhoseLayerTakesInputStartsAndTheNextWaitsForItsEnd) {
    RegisterBoth();
    // The layers are on from the start, so both are switched off to see a frame in which nothing
    // may start.
    SetActive("post", false);
    SetActive("pump", false);
    Frames(1);
    EXPECT_EQ(manager_->GetCurrentMiniGame(), nullptr);

    // Both layers come on in one frame: the lantern, registered first, wins.
    SetActive("post", true);
    SetActive("pump", true);
    Frames(1);
    ASSERT_NE(manager_->GetCurrentMiniGame(), nullptr);
    EXPECT_EQ(manager_->GetCurrentMiniGame()->GetName(), "lantern");
    EXPECT_EQ(manager_->GetCurrentConfig(), &manager_->GetConfigs()[0]);
    // The pump's layer is on all this time, yet two more frames add no event: a running game is
    // neither started again nor replaced.
    Frames(2);
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"started lantern"}));

    // Switching the layer off ends the lantern, and the waiting pump starts within the same frame,
    // with the end reported before the start.
    SetActive("post", false);
    Frames(1);
    EXPECT_EQ(manager_->GetCurrentMiniGame()->GetName(), "pump");
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"started lantern", "ended lantern", "started pump"}));

    // The last context handed out is the pump's. Its click area and its carrying layer differ, so
    // a mix-up of the two windows would show.
    const Ostrel::MiniGameContext& context = factory_.contexts.back();
    EXPECT_EQ(context.scene, place_);
    EXPECT_EQ(context.scenes, &group_);
    EXPECT_EQ(context.variables, &variables_);
    EXPECT_EQ(context.clickAreaWindow, Layer("handle")->GetWindow());
    EXPECT_EQ(context.carryingWindow, Layer("pump")->GetWindow());
    // The game's own window hangs under the carrying layer's window and takes its width.
    EXPECT_EQ(Current().GetWindow()->GetParent(), Layer("pump")->GetWindow());
    EXPECT_FLOAT_EQ(Current().GetWindow()->GetSize().x, Layer("pump")->GetWindow()->GetSize().x);

    bool opening = false;
    for (const std::u16string& line : SceneTest::SceneWorld::Log()) opening |= line == u"Opening mini game 'pump'...";
    EXPECT_TRUE(opening);
}

TEST_F(MiniGamesManagerTest, CompletionIsPublishedOnceAndUnderAMinuteOnlyUpToSixtySeconds) {
    manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    // Exactly 60 seconds still counts as under a minute, and 60.01 does not. A skipped game
    // publishes neither variable, however short its play time.
    const struct {
        float seconds;
        bool skipped;
        const char* complete;
        const char* underMinute;
    } cases[] = {{60.0f, false, "1", "1"}, {60.01f, false, "1", ""}, {5.0f, true, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + (c.skipped ? " skipped" : ""));
        // The variables outlive the games, so values left by the previous case are cleared first.
        variables_.SetVariable("_complete_mini_game-lantern", "");
        variables_.SetVariable("_complete_mini_game_under_minute", "");
        SetActive("post", true);
        Frames(1);
        Current().SetPlayTime(c.seconds);
        Current().Complete(c.skipped);
        // The frame is paused so that the play time stays as set. A running frame adds 0.125 s,
        // which would turn 60.0 into 60.125 and spoil the boundary case.
        Frames(1, true);
        EXPECT_EQ(Variable("_complete_mini_game-lantern"), c.complete);
        EXPECT_EQ(Variable("_complete_mini_game_under_minute"), c.underMinute);
        // The game's own completion name is a different variable, left to the game.
        EXPECT_EQ(Current().GetCompletionVariable(), "_mini_game_completed-lantern");
        EXPECT_EQ(Variable("_mini_game_completed-lantern"), "");

        // Reported once per start: emptied, it stays empty while the game runs on.
        variables_.SetVariable("_complete_mini_game-lantern", "");
        Frames(1);
        EXPECT_EQ(Variable("_complete_mini_game-lantern"), "");
        // Ends this game, so that the next case starts with a new one that may report again.
        SetActive("post", false);
        Frames(1);
    }
}

TEST_F(MiniGamesManagerTest, CompleteAndKillCallTheScriptsOnlyOnce) {
    manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    Frames(1);
    ProbeGame& game = Current();
    EXPECT_TRUE(game.IsSkipOffered());
    game.Complete(false);
    // The second call asks for a skip, but the first one stands: the game stays completed and not
    // skipped.
    game.Complete(true);
    EXPECT_TRUE(game.IsCompleted());
    EXPECT_FALSE(game.IsSkipped());
    EXPECT_FALSE(game.IsSkipOffered());
    game.Kill();
    game.Kill();
    // Two calls of each kind leave one note of each, in the order in which they were made.
    EXPECT_EQ(ScriptNotes(), (Notes{"lantern complete", "lantern kill"}));
}

TEST_F(MiniGamesManagerTest, AResetRequestRecreatesTheGameUnlessItResetsSoftly) {
    RegisterBoth();
    SetActive("pump", false);
    Frames(1);
    // The serial is copied, because the game it belongs to is destroyed by the reset.
    const size_t lantern = Current().serial;
    Current().SetPlayTime(12.0f);
    Current().Complete(false);
    variables_.SetVariable("_reset_mini_game", "1");
    // The request is carried out even in a paused frame, and the pause lets the new game's play
    // time be compared with exactly 0.
    Frames(1, true);
    // The old game is gone and a new one made in its place.
    EXPECT_EQ(factory_.destroyed, std::vector<size_t>{lantern});
    EXPECT_EQ(Current().serial, factory_.types.size() - 1);
    EXPECT_EQ(Current().GetPlayTime(), 0.0f);
    EXPECT_FALSE(Current().IsCompleted());
    // The request is emptied once handled; otherwise the next frame would reset the game again.
    EXPECT_EQ(Variable("_reset_mini_game"), "");
    // Two games in all: the first lantern and its replacement.
    EXPECT_EQ(factory_.types.size(), 2u);

    SetActive("post", false);
    SetActive("pump", true);
    Frames(1);
    const size_t pump = Current().serial;
    ASSERT_TRUE(Current().IsSoftReset());
    // Counted only after the switch to the pump, because ending the second lantern adds to the
    // list as well.
    const size_t destroyedBefore = factory_.destroyed.size();
    // The first request was "1" and this one is "yes"; both work.
    variables_.SetVariable("_reset_mini_game", "yes");
    Frames(1);
    EXPECT_EQ(factory_.destroyed.size(), destroyedBefore);
    // The same serial shows that the game was kept, and the counter shows that SoftReset ran once
    // in place of a rebuild.
    EXPECT_EQ(Current().serial, pump);
    EXPECT_EQ(Current().softResets, 1);
    EXPECT_EQ(Variable("_reset_mini_game"), "");
}

TEST_F(MiniGamesManagerTest, PlayTimeStandsWhileAnyPauseFlagIsSet) {
    manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    Frames(1);
    // Taken as the base because the frame that starts the game may already have counted.
    const float start = Current().GetPlayTime();
    // Each flag alone stops the time, and so do all three together. Only the last case runs,
    // adding one frame of 125 ms, which is 0.125 s.
    const struct {
        bool paused, diary, map;
        float grows;
    } cases[] = {{true, false, false, 0.0f},
                 {false, true, false, 0.0f},
                 {false, false, true, 0.0f},
                 {true, true, true, 0.0f},
                 {false, false, false, 0.125f}};
    float expected = start;
    for (const auto& c : cases) {
        Frames(1, c.paused, c.diary, c.map);
        expected += c.grows;
        EXPECT_FLOAT_EQ(Current().GetPlayTime(), expected);
    }
}

TEST_F(MiniGamesManagerTest, TheSkipValueIsEmptiedEveryFrame) {
    // No game is registered here, so the emptying does not depend on a running game.
    variables_.SetVariable("_mini_game_skipped", "1");
    Frames(1);
    EXPECT_EQ(Variable("_mini_game_skipped"), "");
}

TEST_F(MiniGamesManagerTest, BaseMembersTakeTheirDefaultsAndTheCloseVariable) {
    manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    Frames(1);
    MiniGameBase& game = Current();
    EXPECT_EQ(game.GetDescription(), u"mini game description");
    EXPECT_FALSE(game.IsSoftReset());
    EXPECT_TRUE(game.GetCursorFlag());
    EXPECT_FALSE(game.HasOwnCursor());
    EXPECT_EQ(game.GetCursorName(), "");
    EXPECT_FALSE(game.GetExtraFlag());
    // Nothing has set this variable in the test, so "yes" comes from starting the game.
    EXPECT_EQ(Variable("_allow_to_close_mini_game"), "yes");
    EXPECT_TRUE(game.IsAllowedToClose());
    game.SetAllowToClose(false);
    EXPECT_EQ(Variable("_allow_to_close_mini_game"), "no");
    EXPECT_FALSE(game.IsAllowedToClose());
    // The permission is read back from the variable, and the comparison is case-sensitive: "Yes"
    // does not count as "yes".
    variables_.SetVariable("_allow_to_close_mini_game", "Yes");
    EXPECT_FALSE(game.IsAllowedToClose());
    game.SetAllowToClose(true);
    EXPECT_TRUE(game.IsAllowedToClose());
    game.SetVisible(false);
    EXPECT_FALSE(game.GetWindow()->visible);
}

TEST_F(MiniGamesManagerTest, MissingEntriesEndTheGame) {
    // There are three different failures here: a name that the description lacks, a name that is
    // described but not registered, and a description without a mini_games element.
    EXPECT_EQ(FatalText([&] { manager_->LoadConfig(nullptr, place_, "bellows", Layer("post")); }),
              u"Can't find mini game 'bellows' config in levels.xml!");
    EXPECT_EQ(FatalText([&] { manager_->StartMiniGame("well"); }), u"Cannot start minigame 'well'!");

    const auto bare = SceneTest::SceneWorld::Parse("<place/>");
    MiniGamesManager empty(*bare, factory_, nullptr, nullptr, variables_, group_, nullptr, nullptr, nullptr);
    EXPECT_EQ(FatalText([&] { empty.LoadConfig(nullptr, place_, "lantern", Layer("post")); }),
              u"The level node does not contain mini games sub node in levels.xml!");
}

// The same place with a profile: its active game-state record keeps the games' states and
// its hint system hears of completed games.
class MiniGamesProfileTest : public MiniGamesManagerTest {
protected:
    // The base constructor has already built a manager without a profile. This one writes the hint
    // data, creates the profile and then puts a new manager in its place.
    MiniGamesProfileTest() {
        const auto data = world_.world.Install() / "data" / "hint_system";
        for (const std::string part : {"se", "ce"}) {
            // The quest "light" names the lantern as its mini game, which is the link by which
            // completing that game can finish the quest.
            Authoring::WriteFile(
                data / ("quest_" + part + ".xml"),
                R"(<q final_quest="light"><place><light type="complete_mini_game" mini_game_name="lantern"/></place></q>)");
            Authoring::WriteFile(data / ("quest_specialty_" + part + ".xml"), R"(<s active="0"/>)");
            Authoring::WriteFile(data / ("navigation_" + part + ".xml"),
                                 R"(<navigation start_location="place"><place/></navigation>)");
        }
        profile_ = std::make_unique<Ostrel::ProfileHOG>(
            CorvaneEngine::FromNativePath((world_.world.Install() / "user").string()), Ostrel::ProfileHOG::kCreateNew,
            u"Tom", false);
        profile_->Reset(true);
        // The new manager is built before the old one is destroyed. It starts without
        // registrations, hence the LoadConfig call below, and it is given no listener, so
        // listener_ records nothing in these tests.
        manager_ = std::make_unique<MiniGamesManager>(*element_, factory_, nullptr, nullptr, variables_, group_,
                                                      nullptr, nullptr, profile_.get());
        manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    }
    // The profile belongs to this derived class and would be destroyed before the base's manager.
    // Resetting the manager here lets it end its game while the profile is still there.
    ~MiniGamesProfileTest() override { manager_.reset(); }

    Ostrel::ProfileGameState& Record() const { return profile_->GetActiveGameState(); }

    std::unique_ptr<Ostrel::ProfileHOG> profile_;
};

TEST_F(MiniGamesProfileTest, TheStateIsStoredWhenTheLayerStopsTakingInputAndGivenBackAtTheNextStart) {
    Frames(1);
    Current().SetPlayTime(7.5f);
    Current().Complete(false);
    // The layer is still on, so even a completed game has stored nothing yet. The paused frames
    // keep the play time at exactly 7.5.
    Frames(1, true);
    EXPECT_TRUE(Record().GetMiniGameStates().empty());
    // Switching the layer off makes the next frame end the game, and that is when the state
    // reaches the record.
    SetActive("post", false);
    Frames(1, true);
    ASSERT_EQ(manager_->GetCurrentMiniGame(), nullptr);
    ASSERT_EQ(Record().GetMiniGameStates().count("lantern"), 1u);
    const Ostrel::MiniGameStateBase& state = *Record().GetMiniGameStates().at("lantern");
    EXPECT_EQ(state.completed, 1);
    EXPECT_EQ(state.skipOffered, 0);
    EXPECT_EQ(state.skipped, 0);
    EXPECT_EQ(state.playTime, 7.5f);

    // Started again, the game is completed already and reports it once more on its
    // first update.
    variables_.SetVariable("_complete_mini_game-lantern", "");
    SetActive("post", true);
    // This frame creates the game and gives it the stored state; the completion is published in
    // the frame after it.
    Frames(1, true);
    EXPECT_TRUE(Current().IsCompleted());
    EXPECT_FALSE(Current().IsSkipOffered());
    EXPECT_EQ(Current().GetPlayTime(), 7.5f);
    Frames(1, true);
    EXPECT_EQ(Variable("_complete_mini_game-lantern"), "1");
}

TEST_F(MiniGamesProfileTest, ACompletedGameDoesItsQuestInTheActiveHintSystem) {
    Frames(1);
    const Ostrel::QuestItem* light = Record().GetHintSystem()->GetMainQuestGraph().FindQuest("light");
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->IsDone());
    Current().Complete(false);
    // No frame runs between the two calls: Complete itself tells the hint system, without waiting
    // for an update.
    EXPECT_TRUE(light->IsDone());
}

TEST_F(MiniGamesManagerTest, DestroyingTheManagerEndsTheRunningGame) {
    manager_->LoadConfig(nullptr, place_, "lantern", Layer("post"));
    Frames(1);
    // The end is reported from within the manager's destruction, so the listener has to be alive
    // at this point.
    manager_.reset();
    EXPECT_EQ(listener_.events, (std::vector<std::string>{"started lantern", "ended lantern"}));
}

}  // namespace
