// Child scenes opened and closed by their host layer's state text, the creator that makes
// scenes and tells its observer, and groups of players run in lock-step.
#include "scene/SceneEventManager.h"
#include "scene/SceneLayerContainer.h"
#include "scene/ScenePlayer.h"
#include "scene/ScenePlayerCreatorBase.h"
#include "scene/ScenePlayersGroup.h"
#include "scene/SceneTimerManager.h"
#include "tests/scene/ScenePlayerWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SceneTest::Notes;
using SceneTest::ScriptNotes;
using SceneTools::ScenePlayer;
using SceneTools::ScenePlayerCreatorBase;

// Keeps creations and removals in one list, so a test can check their order as well as their
// number.
class RecordingObserver : public ScenePlayerCreatorBase::Observer {
public:
    void OnSceneCreated(ScenePlayer*, const std::u16string& name) override { events.push_back(u"created " + name); }
    void OnSceneRemoved(ScenePlayer*, const std::u16string& name) override { events.push_back(u"removed " + name); }
    std::vector<std::u16string> events;
};

// Every script notes its calls with its scene's name, through a helper variable the
// scene's own file sets.
std::string NotingScript(const std::string& who) {
    // The name is pasted into the Lua text, so it must not contain a quote. With "menu" the first
    // line reads function init(s) note('menu init') end. The note function is not defined here and
    // has to be given to the script by its host.
    return "function init(s) note('" + who +
           " init') end\n"
           "function startup(s) note('" +
           who +
           " startup') end\n"
           "function update(s) note('" +
           who + " update') end\n";
}

// Writes a menu scene whose options layer hosts a second scene. The files are written in the
// constructor, so a test can still overwrite one before it makes its player.
class SceneChildScenesTest : public ::testing::Test {
protected:
    SceneChildScenesTest() {
        // Links the layer to its child: the layer's scene_player="options" picks the entry of that
        // name in this included list, and its file name is taken relative to the scenes folder.
        world_.Write("data\\scenes\\inc.xml", R"(<list><options file_name="options.xml"/></list>)");
        world_.Write("data\\scenes\\menu.xml", R"(<menu include="inc.xml">
            <scripts><m file_name="menu.lua"/></scripts>
            <layers><options shader="scene/white" size="50 50" scene_player="options"/></layers><maps/></menu>)");
        // The knob's cursor turns to "eye" when _init fires, which gives the tests a visible trace
        // of that event without any script.
        world_.Write("data\\scenes\\options.xml", R"(<options>
            <scripts><o file_name="options.lua"/></scripts>
            <animations><look><window cursor="eye"/></look></animations>
            <layers><knob shader="scene/white" size="5 5" maps="m"/></layers>
            <maps><m><on event="_init" animation="look"/></m></maps></options>)");
        world_.Write("data\\scenes\\menu.lua", NotingScript("menu"));
        world_.Write("data\\scenes\\options.lua", NotingScript("options"));
    }

    // The menu made by a creator with the test's script helpers, started.
    std::unique_ptr<ScenePlayer> MakeMenu(ScenePlayerCreatorBase& creator) {
        // CreateScene returns a bare pointer, and the caller takes ownership of it here.
        std::unique_ptr<ScenePlayer> menu(creator.CreateScene(
            "menu", "data\\scenes\\menu.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr, nullptr, false));
        // The creator is set before Start so that the menu's children are made through it too; a
        // menu without one gives its children none either.
        menu->SetCreator(&creator);
        menu->Start();
        return menu;
    }

    SceneTest::ScenePlayerWorld world_;
    SceneTools::SceneVariableManager variables_;
};

TEST_F(SceneChildScenesTest, OpenTwiceMakesOneChildNamedAfterParentAndLayerAndCloseDeletesIt) {
    RecordingObserver observer;
    ScenePlayerCreatorBase creator(&world_.world.Resources(), nullptr, nullptr, &variables_, &observer,
                                   &world_.initialiser);
    // Declared after the observer and the creator, so the menu is destroyed before them.
    std::unique_ptr<ScenePlayer> menu = MakeMenu(creator);
    SceneTools::SceneLayer& host = *menu->GetLayer("options");
    ASSERT_EQ(menu->GetChildScenes().size(), 1u);
    EXPECT_EQ(menu->GetChildScenes()[0].sceneFile, "data\\scenes\\options.xml");

    // Each step writes its text into the host layer, runs one frame and checks whether a child
    // exists. The words are case-sensitive: "Open" and "Close" change nothing. An empty text
    // leaves an open child open, and repeating a word has no further effect.
    const struct {
        const char* text;
        bool open;
    } steps[] = {{"Open", false}, {"open", true},   {"open", true},  {"", true},
                 {"Close", true}, {"close", false}, {"close", false}};
    // Remembers the child from the first successful open. Comparing later steps with it shows that
    // a second open keeps the same object instead of replacing it.
    const ScenePlayer* first = nullptr;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text);
        host.scenePlayerState = step.text;
        world_.Frames(1, *menu);
        const ScenePlayer* child = menu->GetChildScenes()[0].player.get();
        EXPECT_EQ(child != nullptr, step.open);
        if (child == nullptr) continue;
        if (first == nullptr) first = child;
        EXPECT_EQ(child, first);
        // The player's own name joins parent and layer with a slash, while the observer below is
        // told the same pair joined with a dot.
        EXPECT_EQ(child->GetName(), "menu/options");
        EXPECT_EQ(child->GetCreator(), &creator);
        EXPECT_TRUE(child->IsExternallyDriven());
        EXPECT_EQ(child->GetVariables(), &variables_);
        EXPECT_EQ(child->GetSceneWindow()->GetParent(), host.GetWindow());
    }
    // Two opens and two closes give just one event of each sort.
    EXPECT_EQ(observer.events, (std::vector<std::u16string>{u"created menu.options", u"removed menu.options"}));
}

TEST_F(SceneChildScenesTest, AChildFiresItsInitEventAtOnceRunsScriptsFromTheNextFrameAndNeverGetsInit) {
    ScenePlayerCreatorBase creator(&world_.world.Resources(), nullptr, nullptr, &variables_, nullptr,
                                   &world_.initialiser);
    std::unique_ptr<ScenePlayer> menu = MakeMenu(creator);
    // This frame uses up the menu's own init and startup notes, so what is recorded after the
    // clear belongs to the opening of the child.
    world_.Frames(1, *menu);
    ScriptNotes().clear();
    menu->GetLayer("options")->scenePlayerState = "open";
    world_.Frames(1, *menu);
    // In the frame that opens the child only the menu's script has run, yet the cursor below shows
    // that the child's _init event has already fired.
    EXPECT_EQ(ScriptNotes(), (Notes{"menu update"}));
    ScenePlayer& child = *menu->GetChildScenes()[0].player;
    EXPECT_EQ(child.GetLayer("knob")->cursor, "eye");

    ScriptNotes().clear();
    world_.Frames(2, *menu);
    // The first of the two frames gives the menu's update and the child's startup and update; the
    // second gives one update each. No "options init" appears, unlike for members of a group.
    EXPECT_EQ(ScriptNotes(),
              (Notes{"menu update", "options startup", "options update", "menu update", "options update"}));
}

TEST_F(SceneChildScenesTest, WithoutACreatorAChildIsNamedAfterItsFileAndSharesTheParentsObjects) {
    auto menu = world_.Make("data\\scenes\\menu.xml", &variables_);
    menu->Start();
    menu->GetLayer("options")->scenePlayerState = "open";
    world_.Frames(1, *menu);
    const ScenePlayer& child = *menu->GetChildScenes()[0].player;
    // With no creator the name comes from options.xml without its extension, and the parent's name
    // plays no part.
    EXPECT_EQ(child.GetName(), "options");
    EXPECT_EQ(child.GetCreator(), nullptr);
    EXPECT_EQ(child.GetVariables(), &variables_);
    EXPECT_EQ(child.GetEffectsFactory(), menu->GetEffectsFactory());
    // Variables and the effects factory are shared with the parent, but events are not, so parent
    // and child each have their own event manager.
    EXPECT_NE(child.GetEventManager(), menu->GetEventManager());
    EXPECT_TRUE(child.AreScriptsLoaded());
    EXPECT_EQ(child.GetRunState(), ScenePlayer::kRunning);
}

TEST_F(SceneChildScenesTest, ARecordWhoseLayerIsMissingNeverOpens) {
    world_.Write("data\\scenes\\menu.xml",
                 R"(<menu include="inc.xml"><layers><options scene_player="options"/></layers><maps/></menu>)");
    auto menu = world_.MakeStarted("data\\scenes\\menu.xml");
    // The records are exposed as read-only, so the cast is what lets the test point a loaded
    // record at a layer that does not exist.
    const_cast<std::string&>(menu->GetChildScenes()[0].layerPath) = "gone";
    world_.Frames(1, *menu);
    EXPECT_EQ(menu->GetChildScenes()[0].player, nullptr);
    EXPECT_EQ(menu->GetChildScenes()[0].layer, nullptr);
}

// Adds two scenes that run as members of one group, sharing a creator and an event manager.
class ScenePlayersGroupTest : public SceneChildScenesTest {
protected:
    ScenePlayersGroupTest() {
        world_.Write("data\\scenes\\place.xml", R"(<place>
            <scripts><p file_name="place.lua"/></scripts>
            <layers><floor shader="scene/white" size="5 5"/></layers><maps/></place>)");
        // Only lamp subscribes to "light", so its cursor shows whether an event fired by another
        // member got through.
        world_.Write("data\\scenes\\overlay.xml", R"(<overlay>
            <scripts><o file_name="overlay.lua"/></scripts>
            <animations><look><window cursor="eye"/></look></animations>
            <layers><lamp shader="scene/white" size="5 5" maps="m"/><other/></layers>
            <maps><m><on event="light" animation="look"/></m></maps></overlay>)");
        world_.Write("data\\scenes\\place.lua", NotingScript("place"));
        world_.Write("data\\scenes\\overlay.lua", NotingScript("overlay"));
    }
    void StartAll() {
        for (const auto& player : group_.GetPlayers()) player->Start();
    }
    // Each frame updates the group, which in turn updates its members; no player is stepped
    // directly.
    void Frames(int count) {
        world_.Frames(count, [&] { group_.Update(); });
    }

    // The creator and the event manager are declared before the group because it is built with
    // their addresses. Destruction runs the other way, so both outlive it.
    ScenePlayerCreatorBase creator_{&world_.world.Resources(), nullptr, nullptr, &variables_, nullptr,
                                    &world_.initialiser};
    SceneTools::SceneEventManager events_;
    SceneTools::ScenePlayersGroup group_{&creator_, &events_};
};

TEST_F(ScenePlayersGroupTest, MembersGetInitBeforeTheirInitEventAndRunScriptsInPassesOverTheGroup) {
    ScenePlayer* place =
        group_.CreatePlayer("place", "data\\scenes\\place.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    group_.CreatePlayer("", "data\\scenes\\overlay.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    // Names are listed in the order of creation, and an empty name is accepted and kept.
    EXPECT_EQ(group_.GetNames(), (std::vector<std::string>{"place", ""}));
    EXPECT_EQ(place->GetEventManager(), &events_);
    EXPECT_EQ(place->GetCreator(), &creator_);
    StartAll();
    Frames(1);
    // Within the first frame the first member runs init, startup and update before the second
    // begins. Group members do get init.
    EXPECT_EQ(ScriptNotes(), (Notes{"place init", "place startup", "place update", "overlay init", "overlay startup",
                                    "overlay update"}));
}

TEST_F(ScenePlayersGroupTest, AnEventFiredInOneMemberAnimatesAnotherAndAFilterLimitsIt) {
    ScenePlayer* place =
        group_.CreatePlayer("place", "data\\scenes\\place.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    ScenePlayer* overlay =
        group_.CreatePlayer("overlay", "data\\scenes\\overlay.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    StartAll();
    Frames(1);
    // The filter limits the event to the floor layer, so the lamp in the other scene stays
    // unchanged even though its subscription is in the same event manager.
    place->FireEventOnLayers("floor", "light", 0.0f);
    EXPECT_EQ(overlay->GetLayer("lamp")->cursor, "");
    // Without a filter the event reaches the overlay through the shared manager, and the
    // upper-case spelling still matches "light".
    place->FireEvent("LIGHT");
    EXPECT_EQ(overlay->GetLayer("lamp")->cursor, "eye");
}

TEST_F(ScenePlayersGroupTest, APausedGroupKeepsTimeAndTimersButStillCallsUpdate) {
    ScenePlayer* place =
        group_.CreatePlayer("place", "data\\scenes\\place.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    world_.Write("data\\scenes\\quiet.xml", "<quiet><layers/><maps/></quiet>");
    ScenePlayer* fresh =
        group_.CreatePlayer("fresh", "data\\scenes\\quiet.xml", world_.world.GUI().GetMiddleLayerWindow(), nullptr);
    // Only place is started. The other member stays new, to show that pausing and resuming pass
    // over players that have not begun.
    place->Start();
    Frames(1);
    place->GetTimerManager()->AddTimer("wait", 1.0f, 1.0f);
    group_.SetPaused(true);
    EXPECT_EQ(place->GetRunState(), ScenePlayer::kPaused);
    EXPECT_EQ(fresh->GetRunState(), ScenePlayer::kNew);
    ScriptNotes().clear();
    Frames(2);
    // Scripts are still updated in both paused frames, but the scene time stays at the 0.125
    // reached before the pause and the new timer does not advance.
    EXPECT_EQ(ScriptNotes(), (Notes{"place update", "place update"}));
    EXPECT_FLOAT_EQ(place->GetSceneTime(), 0.125f);
    EXPECT_FLOAT_EQ(place->GetTimerManager()->FindTimer("wait")->GetElapsed(), 0.0f);

    group_.SetPaused(false);
    EXPECT_EQ(place->GetRunState(), ScenePlayer::kRunning);
    // Resuming must not start a player that was never started.
    EXPECT_EQ(fresh->GetRunState(), ScenePlayer::kNew);
    group_.SetVisible(false);
    EXPECT_FALSE(place->GetSceneWindow()->visible);
}

}  // namespace
