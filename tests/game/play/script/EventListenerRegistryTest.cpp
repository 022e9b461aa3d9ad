// Script listeners: scene players started through the place's creator, each scene's script
// in its own Lua state, pointer moves and clicks injected on the manual clock, and the
// registry's frame after the scenes' in every game frame. Callbacks write
// "cb <scene> <event> <argument>".
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "game/play/script/ScriptCalls.h"
#include "tests/game/play/PlayWorld.h"
#include "tests/tools/KeptCeiling.h"

namespace {

using PlayTest::Lines;

// A key and a door, and no backdrop: elsewhere the pointer is over no layer.
constexpr const char* kHall = R"(<hall><animations/>
  <layers>
    <door shader="scene/white" position="120 160" size="160 280"/>
    <key shader="scene/checker" position="560 60" size="64 64"/>
  </layers>
  <maps/>
  <scripts><main file_name="%NAME%.lua"/></scripts>
</hall>)";

// Centres of the key and the door, and a point over no layer, in GUI units.
struct Point {
    int x;
    int y;
};
constexpr Point kKey{592, 92};
constexpr Point kDoor{200, 300};
constexpr Point kNowhere{450, 500};

class EventListenerRegistryTest : public ::testing::Test {
protected:
    // A scene of the hall whose script is named after it. `run(scene, code)` runs code in
    // the script; a global `hook(scene, event, argument)`, when a script defines one, runs
    // after the callback wrote its line.
    SceneTools::ScenePlayer& Start(const std::string& name, const std::string& init = "", bool withCallback = true) {
        std::string scene = kHall;
        scene.replace(scene.find("%NAME%"), 6, name);
        play_.Write("data\\scenes\\" + name + ".xml", scene);
        std::string script = "me = '" + name + "'\n";
        script +=
            "function run(scene, tag, code) local chunk, problem = loadstring(code)\n"
            "  if not chunk then error(problem) end chunk() end\n";
        script += "function init(scene) " + init + " end\n";
        if (withCallback) {
            script +=
                "function _event_listener_callback(scene, event, argument)\n"
                "  Write('cb ' .. me .. ' ' .. tostring(event) .. ' ' .. tostring(argument))\n"
                "  if hook then hook(scene, event, argument) end\n"
                "end\n";
        }
        play_.Write("data\\scenes\\" + name + ".lua", script);
        return play_.Start(name, "data\\scenes\\" + name + ".xml");
    }

    static void Run(SceneTools::ScenePlayer& scene, const std::string& code) {
        TheGame::CallScriptsWithTwoStrings(scene.GetScriptManager(), "run", "", code);
    }

    void MoveTo(Point point) const { play_.world.Input().MouseMotion(point.x, 599 - point.y); }
    void Click(Point point) const {
        play_.world.Input().MouseButton(SDL_BUTTON_LEFT, true, point.x, 599 - point.y);
        play_.Frames(1);
        play_.world.Input().MouseButton(SDL_BUTTON_LEFT, false, point.x, 599 - point.y);
    }

    Lines Callbacks() { return play_.Take("cb"); }

    mutable PlayTest::PlayWorld play_;
};

TEST_F(EventListenerRegistryTest, OnFrameTwiceKeepsOneListenerCalledOncePerFrameWithTheFrameTime) {
    SceneTools::ScenePlayer& hall = Start("hall");
    play_.Frames(1);
    Run(hall,
        "_corvane_engine:add_listener(scene, 'on_frame')\n"
        "_corvane_engine:add_listener(scene, 'on_frame', 'door')\n"
        "_corvane_engine:add_listener(scene, 'on_frame ')\n"
        "_corvane_engine:add_listener(scene, 'never_heard_of')");
    EXPECT_EQ(play_.registry.GetPending().size(), 3u);
    play_.Frames(2);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_frame 0.125", "cb hall on_frame 0.125"}));
    EXPECT_EQ(play_.registry.GetActive().size(), 3u);
    EXPECT_TRUE(play_.errors.empty());
}

TEST_F(EventListenerRegistryTest, ClicksReachEveryLayerListenerAndOnClickOnlyOverALayer) {
    SceneTools::ScenePlayer& hall = Start("hall");
    play_.Frames(1);
    Run(hall,
        "_corvane_engine:add_listener(scene, 'click_on_layer', 'key')\n"
        "_corvane_engine:add_listener(scene, 'click_on_layer', 'key')\n"
        "_corvane_engine:add_listener(scene, 'click_on_layer', 'door')\n"
        "_corvane_engine:add_listener(scene, 'click_on_layer', 'no_such_layer')\n"
        "_corvane_engine:add_listener(scene, 'on_click')");
    MoveTo(kKey);
    play_.Frames(2);
    EXPECT_TRUE(Callbacks().empty());

    Click(kKey);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall click_on_key nil", "cb hall click_on_key nil", "cb hall on_click key"}));
    Click(kDoor);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall click_on_door nil", "cb hall on_click door"}));
    MoveTo(kNowhere);
    play_.Frames(1);
    Click(kNowhere);
    EXPECT_TRUE(Callbacks().empty());
}

TEST_F(EventListenerRegistryTest, HoverListenersFireWhenThePointerComesAndGoes) {
    SceneTools::ScenePlayer& hall = Start("hall");
    MoveTo(kKey);
    play_.Frames(2);
    // The pointer is already over the key when the listeners are made.
    Run(hall,
        "_corvane_engine:add_listener(scene, 'mouse_on_layer', 'key')\n"
        "_corvane_engine:add_listener(scene, 'mouse_out_layer', 'key')\n"
        "_corvane_engine:add_listener(scene, 'mouse_out_layer', 'door')");
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), Lines{"cb hall mouse_on_key nil"});
    play_.Frames(1);
    EXPECT_TRUE(Callbacks().empty());

    MoveTo(kDoor);
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), Lines{"cb hall mouse_out_key nil"});
    MoveTo(kKey);
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall mouse_on_key nil", "cb hall mouse_out_door nil"}));
}

TEST_F(EventListenerRegistryTest, EnterReachesStartUpListenersAndExitThoseOfRemovedScenes) {
    const std::string init =
        "_corvane_engine:add_listener(scene, 'on_enter') _corvane_engine:add_listener(scene, 'on_exit')";
    Start("hall", init);
    SceneTools::ScenePlayer& cellar = Start("cellar", init);
    // A scene whose script has no callback gets no call and no error.
    Start("attic", init, false);
    play_.LoadedFrame();
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_enter hall", "cb cellar on_enter cellar"}));

    play_.Frames(1);
    play_.Remove(cellar);
    EXPECT_EQ(Callbacks(), Lines{"cb cellar on_exit cellar"});
    for (const auto& listener : play_.registry.GetActive()) EXPECT_NE(listener->scene, &cellar);

    play_.registry.FireExitForScene();
    EXPECT_EQ(Callbacks(), Lines{"cb hall on_exit hall"});
    EXPECT_TRUE(play_.errors.empty());
}

// The creator tells the registry after its observer when a scene appears, and before it
// when a scene goes.
TEST_F(EventListenerRegistryTest, TheCreatorTellsTheRegistryAndTheObserverInTurn) {
    SceneTools::ScenePlayer& hall = Start("hall", "_corvane_engine:add_listener(scene, 'on_exit')");
    play_.Frames(1);
    play_.written.clear();
    Run(hall, "_corvane_engine:add_listener(scene, 'on_enter')");
    play_.creator.OnScenePlayerCreated(&hall);
    play_.Remove(hall);
    play_.Collect();
    EXPECT_EQ(play_.written, (Lines{"observer created hall", "cb hall on_enter hall", "cb hall on_exit hall",
                                    "observer removed hall"}));
    EXPECT_TRUE(play_.registry.GetActive().empty());
    EXPECT_TRUE(play_.registry.GetPending().empty());
}

TEST_F(EventListenerRegistryTest, ARaisingCallbackIsReportedAndTheOthersStillRun) {
    SceneTools::ScenePlayer& hall = Start("hall");
    SceneTools::ScenePlayer& cellar = Start("cellar");
    play_.Frames(1);
    Run(hall, "function hook() error('the hall fails') end _corvane_engine:add_listener(scene, 'on_frame')");
    Run(cellar, "_corvane_engine:add_listener(scene, 'on_frame')");
    play_.Frames(2);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_frame 0.125", "cb cellar on_frame 0.125", "cb hall on_frame 0.125",
                                  "cb cellar on_frame 0.125"}));
    // The same error at the next frame is only counted (LuaScript::CallFunction).
    ASSERT_EQ(play_.errors.size(), 1u);
    EXPECT_NE(play_.errors[0].find("the hall fails"), std::string::npos) << play_.errors[0];
}

// A callback that removes its scene's listeners during the frame's pass: the scene's later
// listeners are not served in that pass, other scenes' are.
TEST_F(EventListenerRegistryTest, ListenersRemovedDuringAPassAreNotServedAfterwards) {
    SceneTools::ScenePlayer& hall = Start("hall");
    SceneTools::ScenePlayer& cellar = Start("cellar");
    MoveTo(kKey);
    play_.Frames(1);
    Run(hall,
        "function hook(scene) _corvane_engine:remove_listeners_by_scene(scene) end\n"
        "_corvane_engine:add_listener(scene, 'on_frame')\n"
        "_corvane_engine:add_listener(scene, 'mouse_on_layer', 'key')\n"
        "_corvane_engine:add_listener(scene, 'click_on_layer', 'key')");
    Run(cellar, "_corvane_engine:add_listener(scene, 'on_frame')");
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_frame 0.125", "cb cellar on_frame 0.125"}));
    ASSERT_EQ(play_.registry.GetActive().size(), 1u);
    EXPECT_EQ(play_.registry.GetActive()[0]->scene, &cellar);
}

// Listeners added by callbacks, during a frame's pass or an "on_enter" delivery, wait for
// the next registry frame.
TEST_F(EventListenerRegistryTest, ListenersAddedDuringAPassWaitForTheNextFrame) {
    const std::string init =
        "_corvane_engine:add_listener(scene, 'on_enter')\n"
        "function hook(scene, event)\n"
        "  if event == 'on_enter' then\n"
        "    _corvane_engine:add_listener(scene, 'on_frame')\n"
        "    for i = 1, 8 do _corvane_engine:add_listener(scene, 'click_on_layer', 'key') end\n"
        "  elseif event == 'on_frame' then\n"
        "    _corvane_engine:add_listener(scene, 'mouse_on_layer', 'key')\n"
        "  end\n"
        "end";
    Start("hall", init);
    Start("cellar", init);
    MoveTo(kKey);
    play_.LoadedFrame();
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_enter hall", "cb cellar on_enter cellar"}));
    EXPECT_EQ(play_.registry.GetPending().size(), 20u);

    play_.Frames(1);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_frame 0.125", "cb cellar on_frame 0.125"}));
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), (Lines{"cb hall on_frame 0.125", "cb cellar on_frame 0.125", "cb hall mouse_on_key nil",
                                  "cb cellar mouse_on_key nil"}));
}

// A scene removed while its listeners are still pending takes them along.
TEST_F(EventListenerRegistryTest, PendingListenersOfARemovedSceneGoWithIt) {
    SceneTools::ScenePlayer& hall = Start("hall");
    SceneTools::ScenePlayer& cellar = Start("cellar");
    play_.Frames(1);
    Run(hall, "_corvane_engine:add_listener(scene, 'on_frame')");
    Run(cellar, "_corvane_engine:add_listener(scene, 'on_frame') _corvane_engine:add_listener(scene, 'on_exit')");
    play_.Remove(cellar);
    EXPECT_TRUE(Callbacks().empty());
    ASSERT_EQ(play_.registry.GetPending().size(), 1u);
    play_.Frames(1);
    EXPECT_EQ(Callbacks(), Lines{"cb hall on_frame 0.125"});
    // The script's own removal leaves pending listeners for the next frame.
    Run(hall,
        "_corvane_engine:add_listener(scene, 'mouse_on_layer', 'key') "
        "_corvane_engine:remove_listeners_by_scene(scene)");
    EXPECT_TRUE(play_.registry.GetActive().empty());
    EXPECT_EQ(play_.registry.GetPending().size(), 1u);
}

// Listeners count their event names and a cost each against the bound on what scripts keep: a
// listener past it is a script error, a repeat of a scene's "on_frame" adds nothing and passes,
// and the listeners a script or a scene's end removes free their share.
TEST_F(EventListenerRegistryTest, ListenersPastTheBoundAreRefusedAndRemovedOnesFreeTheirShare) {
    constexpr size_t kBound = size_t{16} << 10;
    const LuaTest::KeptCeiling ceiling(kBound);
    constexpr size_t kOnFrame = TheGame::EventListenerRegistry::kListenerCost + 8;
    constexpr size_t kClick = TheGame::EventListenerRegistry::kListenerCost + 14;
    SceneTools::ScenePlayer& hall = Start("hall");
    SceneTools::ScenePlayer& cellar = Start("cellar");
    play_.Frames(1);
    Run(hall,
        "_corvane_engine:add_listener(scene, 'on_frame')\n"
        "for i = 1, 10000 do\n"
        "  local ok, message = pcall(_corvane_engine.add_listener, _corvane_engine, scene, 'click_on_layer', 'key')\n"
        "  if not ok then Write('bound refused ' .. i .. ': ' .. message) break end\n"
        "end\n"
        "Write('bound repeated ' .. tostring(pcall(_corvane_engine.add_listener, _corvane_engine, scene, "
        "'on_frame')))");
    constexpr size_t kAccepted = (kBound - kOnFrame) / kClick;
    EXPECT_EQ(play_.Take("bound"), (Lines{"bound refused " + std::to_string(kAccepted + 1) +
                                              ": error in function 'add_listener': listeners would grow past their "
                                              "bound of 16384 bytes",
                                          "bound repeated true"}));
    EXPECT_EQ(play_.registry.GetHeldBytes(), kOnFrame + kAccepted * kClick);

    play_.Frames(1);
    Run(hall,
        "_corvane_engine:remove_listeners_by_scene(scene) _corvane_engine:add_listener(scene, 'click_on_layer', "
        "'key')");
    EXPECT_EQ(play_.registry.GetHeldBytes(), kClick);
    Run(cellar, "_corvane_engine:add_listener(scene, 'on_frame')");
    play_.Remove(hall);
    EXPECT_EQ(play_.registry.GetHeldBytes(), kOnFrame);
}

}  // namespace
