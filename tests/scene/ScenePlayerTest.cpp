// The scene player's life: loading, the first frames and their order of scripts and the
// "_init" event, starting again, the queries that end the program on bad names, and the
// effects a scene's layers ask for.
#include "scene/ScenePlayer.h"

#include "engine/core/Config.h"
#include "engine/core/FatalError.h"
#include "scene/SceneEffectBase.h"
#include "scene/SceneEffectsFactoryBase.h"
#include "scene/SceneEffectsManager.h"
#include "scene/SceneLayerContainer.h"
#include "scene/SceneScriptManager.h"
#include "scene/SceneTimerManager.h"
#include "tests/scene/ScenePlayerWorld.h"
#include "tests/scene/SceneTestWorld.h"

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using SceneTest::FatalText;
using SceneTest::Notes;
using SceneTest::ScriptNotes;
using SceneTools::ScenePlayer;

// A door subscribed to "_init" (which gives it the "eye" cursor) and a script that notes
// every call with the cursor the door has at that moment.
const char* const kDoorScene = R"(<hall>
  <scripts><main file_name="hall.lua"/></scripts>
  <animations><look><window cursor="eye"/></look><glow><fade alpha="1 0" time="1"/></glow></animations>
  <layers><door shader="scene/white" position="10 20" size="10 10" maps="start"/>
          <box shader="scene/white" position="30 40" size="10 10"><lid shader="scene/white" position="1 2" size="4 4"/></box>
          <ok type="button" shader="scene/white" position="100 100" size="10 10"/></layers>
  <maps><start><on event="_init" animation="look"/></start></maps>
</hall>)";

// Each function notes its own name and the door's cursor, so one note shows both which function
// ran and whether "_init" had already reached the door. An empty cursor leaves a trailing space,
// as in "init ".
const char* const kDoorScript = R"(
function init(scene) note('init ' .. cursor(scene, 'door')) end
function startup(scene) note('startup ' .. cursor(scene, 'door')) end
function update(scene) note('update ' .. cursor(scene, 'door')) end
)";

// Writes the hall scene and its script before each test body runs, so a test can load them at
// once. Players are locals of the test body and are therefore destroyed before world_.
class ScenePlayerTest : public ::testing::Test {
protected:
    ScenePlayerTest() {
        world_.Write("data\\scenes\\hall.xml", kDoorScene);
        world_.Write("data\\scenes\\hall.lua", kDoorScript);
    }

    SceneTest::ScenePlayerWorld world_;
};

TEST_F(ScenePlayerTest, ANeverStartedPlayerRunsNoScriptsFiresNothingAndKeepsItsTime) {
    auto player = world_.Make("data\\scenes\\hall.xml");
    // The scripts are loaded by hand because Start(), which would load them, is not called. The
    // empty notes below then come from the kNew state and not from a lack of scripts.
    player->LoadScripts(&world_.initialiser);
    world_.Frames(3, *player);
    EXPECT_TRUE(ScriptNotes().empty());
    EXPECT_EQ(player->GetRunState(), ScenePlayer::kNew);
    EXPECT_EQ(player->GetSceneTime(), 0.0f);
    // The "look" animation would have set "eye", so an empty cursor proves that "_init" was not
    // fired.
    EXPECT_EQ(player->GetLayer("door")->cursor, "");
}

TEST_F(ScenePlayerTest, TheFirstFrameRunsInitStartupUpdateAndThenFiresInit) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    EXPECT_EQ(player->GetName(), "hall");
    world_.Frames(1, *player);
    // All three notes end in an empty cursor: even the first update runs before "_init" is fired.
    // A scene script therefore can't rely on the effects of "_init" during its first frame.
    EXPECT_EQ(ScriptNotes(), (Notes{"init ", "startup ", "update "}));
    EXPECT_EQ(player->GetLayer("door")->cursor, "eye");
    // One frame of this world advances the scene by 0.125 seconds; the other times in these tests
    // are multiples of that step.
    EXPECT_FLOAT_EQ(player->GetSceneTime(), 0.125f);

    ScriptNotes().clear();
    world_.Frames(1, *player);
    EXPECT_EQ(ScriptNotes(), (Notes{"update eye"}));
}

TEST_F(ScenePlayerTest, StartingARunningPlayerRunsStartupAgainButNotInit) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    world_.Frames(2, *player);
    ScriptNotes().clear();
    // A second Start() keeps the scene's clock: two frames before it and one after give 3 * 0.125
    // = 0.375. Only startup is queued again, and it runs ahead of that frame's update.
    player->Start();
    world_.Frames(1, *player);
    EXPECT_EQ(ScriptNotes(), (Notes{"startup eye", "update eye"}));
    EXPECT_FLOAT_EQ(player->GetSceneTime(), 0.375f);
}

TEST_F(ScenePlayerTest, APausedPlayerKeepsItsTimeAndDoesNotStepButStartDoesNotResumeIt) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    world_.Frames(1, *player);
    player->SetRunState(ScenePlayer::kPaused);
    // Start() must leave kPaused as it is. If it resumed the scene, the two frames below would
    // note calls and take the time from 0.125 to 0.375.
    player->Start();
    ScriptNotes().clear();
    world_.Frames(2, *player);
    EXPECT_TRUE(ScriptNotes().empty());
    EXPECT_FLOAT_EQ(player->GetSceneTime(), 0.125f);
    EXPECT_EQ(player->GetRunState(), ScenePlayer::kPaused);
}

TEST_F(ScenePlayerTest, TimersOfAPlayerRunOutAndAreRemovedAtTheEndOfTheStep) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    // With steps of 0.125 the timer has half its time left after the first frame, so it is still
    // found. The second frame brings it to 0.25, and it is gone once that step is over.
    player->GetTimerManager()->AddTimer("short", 0.25f, 0.25f);
    world_.Frames(1, *player);
    EXPECT_NE(player->GetTimerManager()->FindTimer("short"), nullptr);
    world_.Frames(1, *player);
    EXPECT_EQ(player->GetTimerManager()->FindTimer("short"), nullptr);
}

TEST_F(ScenePlayerTest, ScriptsAreLoadedByStartFromTheScenesFolderAndASceneWithoutScriptsStarts) {
    world_.Write("data\\scenes\\bare.xml", "<bare><layers/><maps/></bare>");
    auto bare = world_.Make("data\\scenes\\bare.xml");
    // A scene without a scripts element may still be started and stepped; AreScriptsLoaded() just
    // stays false.
    bare->Start();
    EXPECT_FALSE(bare->AreScriptsLoaded());
    world_.Frames(1, *bare);

    auto hall = world_.Make("data\\scenes\\hall.xml");
    hall->Start();
    EXPECT_TRUE(hall->AreScriptsLoaded());
    // This is an assertion and not an expectation because the next line dereferences begin(),
    // which must not happen on an empty container.
    ASSERT_EQ(hall->GetScriptManager()->GetScripts().size(), 1u);
    // Scripts are kept under the file name as written in the scene, without the folder it was
    // resolved against.
    EXPECT_EQ(hall->GetScriptManager()->GetScripts().begin()->first, "hall.lua");

    // Names are taken from the scene's folder; an element without a name is skipped.
    world_.Write("data\\scenes\\parts.xml", R"(<parts><scripts><unnamed/>
        <main file_name="lib\main.lua"><extra file_name="helpers.lua"/></main></scripts><layers/><maps/></parts>)");
    // The helper is called only from update, when both files have been loaded, and both must share
    // one Lua state for the call to work. Neither file defines init or startup, so this also shows
    // that a script may leave them out.
    world_.Write("data\\scenes\\lib\\main.lua", "function update(s) note(helper()) end");
    // The element naming this file is nested in the one for lib\main.lua, yet the file lies beside
    // the scene. A nested name is not resolved from its parent script's folder.
    world_.Write("data\\scenes\\helpers.lua", "function helper() return 'helped' end");
    auto parts = world_.MakeStarted("data\\scenes\\parts.xml");
    world_.Frames(1, *parts);
    EXPECT_EQ(ScriptNotes(), (Notes{"helped"}));
}

TEST_F(ScenePlayerTest, EventsAnimationsAndQueriesReachTheLayers) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    world_.Frames(1, *player);
    // An event without subscribers is not fatal: the result is null and a line goes to the log.
    EXPECT_EQ(player->FireEvent("nobody"), nullptr);
    EXPECT_EQ(world_.world.Log().back(),
              u"\nScene 'hall': Trying to fire event 'nobody', but there are no layers subscribed to this event!");
    // Event names are matched without regard to case, so "_INIT" finds the subscription to
    // "_init".
    EXPECT_NE(player->FireEvent("_INIT"), nullptr);

    // The animation is played by its own name, "glow", but asked about by the type of the sub
    // animation inside it, "fade".
    player->PlayAnimationOnLayer("glow", "door");
    EXPECT_TRUE(player->IsPlayingAnimation("fade", "door"));
    EXPECT_FALSE(player->IsAnimationComplete("fade", "door"));
    // The fade lasts 1 second. Nine frames make 9 * 0.125 = 1.125, which is past the end, while
    // eight would stop exactly on it.
    world_.Frames(9, *player);
    EXPECT_FALSE(player->IsPlayingAnimation("fade", "door"));

    EXPECT_TRUE(player->IsLayer("box/lid"));
    // IsLayer() wants the full path, whereas the position queries below also find the nested layer
    // by its bare name "lid".
    EXPECT_FALSE(player->IsLayer("lid"));
    EXPECT_FLOAT_EQ(player->GetLayerPosX("lid"), player->GetLayer("box/lid")->GetWindow()->GetAbsolutePosition().x);
    EXPECT_FLOAT_EQ(player->GetLayerPosY("box"), player->GetLayer("box")->GetWindow()->GetAbsolutePosition().y);
    // An unknown layer gives position 0 here instead of ending the program, unlike the queries in
    // the next test.
    EXPECT_EQ(player->GetLayerPosX("nothing like it"), 0.0f);
    EXPECT_FALSE(player->IsButtonPushed("ok"));
    // With input off, the button and edit box queries answer false or empty even for names that
    // don't exist. With input left on, such names are fatal, as the next test shows.
    player->GetLayerContainer()->input = false;
    EXPECT_FALSE(player->IsButtonPushed("no such button"));
    EXPECT_EQ(player->GetEditBoxValue("no such box"), "");
}

TEST_F(ScenePlayerTest, BadNamesInQueriesEndTheProgramNamingSceneAndFunction) {
    auto player = world_.MakeStarted("data\\scenes\\hall.xml");
    ScenePlayer& scene = *player;
    // Each entry pairs a query with the whole text it must end with, spaces and punctuation
    // included. The lambdas are only stored here; they run in the loop below. The "Fade" entry
    // shows that sub animation types are case sensitive, unlike event names, and the "box/lid"
    // entry that the message gives the layer's own name, not the path asked for.
    const struct {
        std::function<void()> run;
        std::u16string text;
    } cases[] = {
        {[&] { scene.PlayAnimationOnLayer("glow", "window"); },
         u"Scene 'hall'. Function PlayAnimationOnLayer(): Can't find layer with name 'window'!"},
        {[&] { scene.PlayAnimationOnLayer("shine", "door"); },
         u"Scene 'hall' . Function PlayAnimationOnLayer(): Can't find animation with name 'shine'!"},
        {[&] { scene.IsAnimationComplete("fade", "window"); },
         u"Scene 'hall'. Function IsAnimationComplete(): Cannot find layer 'window'!"},
        {[&] { scene.IsAnimationComplete("Fade", "door"); },
         u"Scene 'hall'. Function IsAnimationComplete(): Unknown sub animation type 'Fade'!"},
        {[&] { scene.IsPlayingAnimation("rotate", "window"); },
         u"Scene 'hall'. Function IsPlayingAnimation(): Cannot find layer 'window'!"},
        {[&] { scene.IsPlayingAnimation("window", "door"); },
         u"Scene 'hall'. Function IsPlayingAnimation(): Unknown sub animation type 'window'!"},
        {[&] { scene.IsButtonPushed("cancel"); },
         u"Scene 'hall'. Function IsButtonPushed(): Can't find button 'cancel' in scene!"},
        {[&] { scene.IsButtonPushed("box/lid"); },
         u"Scene 'hall'. Function IsButtonPushed(): Layer 'lid' is not a button!"},
        {[&] { scene.GetCheckBoxState("tick"); },
         u"Scene 'hall'. Function GetCheckBoxState(): Can't find layer 'tick' in scene!"},
        {[&] { scene.GetCheckBoxState("ok"); },
         u"Scene 'hall'. Function GetCheckBoxState(): Layer 'ok' is not a checkbox!"},
        {[&] { scene.GetEditBoxValue("name"); },
         u"Scene 'hall'. Function GetEditBoxValue(): Can't find layer 'name' in scene!"},
        {[&] { scene.GetEditBoxValue("door"); },
         u"Scene 'hall'. Function GetEditBoxValue(): Layer 'door' is not an editbox!"},
        {[&] { scene.GetSliderTick("door"); }, u"SceneLayerContainer::GetSliderTick: Cannot find slider 'door'!"},
        {[&] { scene.GetSliderTickCount("volume"); },
         u"SceneLayerContainer::GetSliderTick: Cannot find slider 'volume'!"},
    };
    // All the cases share one player, so a query that fails must leave the scene fit for the next
    // one.
    for (const auto& entry : cases) EXPECT_EQ(FatalText(entry.run), entry.text);
}

TEST_F(ScenePlayerTest, LoadingFailuresEndTheProgramNamingTheFile) {
    // Two sibling layers with the same name make the scene fail to load.
    world_.Write("data\\scenes\\twice.xml", R"(<twice><layers><a/><a/></layers><maps/></twice>)");
    const std::u16string loading = FatalText([&] { world_.Make("data\\scenes\\twice.xml"); });
    // A search from position 0 that returns 0 is a test for a prefix. The reason after the prefix
    // is left open; the size check below only demands that there is one.
    EXPECT_EQ(loading.rfind(u"Scene 'data\\scenes\\twice.xml': Error loading: ", 0), 0u)
        << std::string(loading.begin(), loading.end());
    EXPECT_GT(loading.size(), std::u16string(u"Scene 'data\\scenes\\twice.xml': Error loading: ").size());

    world_.Write("data\\scenes\\nomaps.xml", R"(<nomaps><layers/></nomaps>)");
    // FatalText() gives this string when nothing fatal happened, so the test asks only that a
    // scene without a maps element fails, whatever the wording.
    EXPECT_NE(FatalText([&] { world_.Make("data\\scenes\\nomaps.xml"); }), u"(no fatal error)");
}

TEST_F(ScenePlayerTest, AClickOnALayerReachesTheScriptsAndAnEventMovesAnotherLayer) {
    world_.Write("data\\scenes\\keys.xml", R"(<keys>
        <scripts><main file_name="keys.lua"/></scripts>
        <animations><slide><movement speed="400" loop="0"><points><p>0,0</p><p>100,0</p></points></movement></slide></animations>
        <layers><door shader="scene/white" position="10 10" size="40 40" maps="m"/>
                <key shader="scene/white" position="300 300" size="40 40"/></layers>
        <maps><m><on event="OPEN" animation="slide"/></m></maps></keys>)");
    // The key's click sets a variable and fires "OPEN", to which only the door is subscribed. The
    // door's own branch exists to catch a click that reaches the wrong layer.
    world_.Write("data\\scenes\\keys.lua", R"(
        function update(scene)
          if clicked(scene, 'key') then set_var(scene, '_got_key', '1') fire(scene, 'OPEN') end
          if clicked(scene, 'door') then note('door clicked') end
        end)");
    auto player = world_.MakeStarted("data\\scenes\\keys.xml");
    auto input = world_.world.Input();
    // Mouse rows count from the top and scene heights from the bottom, so height 320 becomes row
    // 599 - 320 = 279. The point lies on the key and far from the door.
    input.MouseMotion(320, 599 - 320);
    world_.Frames(2, *player);
    EXPECT_EQ(player->GetTopHoveredLayer(), player->GetLayer("key"));
    EXPECT_FLOAT_EQ(player->GetCursorPosX(), 320.0f);
    // Taken before the press, so that a later change can be put down to the event.
    const float doorBefore = player->GetLayer("door")->GetSprite()->GetPosition().x;
    // A variable that was not set reads as an empty string.
    EXPECT_EQ(player->GetVariable("_got_key"), "");

    input.MouseButton(SDL_BUTTON_LEFT, true, 320, 599 - 320);
    // The press alone counts as a click: the script has reacted within this frame, before the
    // button is released.
    world_.Frames(1, *player);
    EXPECT_EQ(player->GetVariable("_got_key"), "1");
    input.MouseButton(SDL_BUTTON_LEFT, false, 320, 599 - 320);
    world_.Frames(2, *player);
    EXPECT_GT(player->GetLayer("door")->GetSprite()->GetPosition().x, doorBefore);
    EXPECT_TRUE(ScriptNotes().empty());

    // The same click with input switched off reaches nobody.
    player->GetLayerContainer()->input = false;
    // Without this reset the "1" from the first click would still be there and the last check
    // would fail. The button was released above, so the next press is a new one.
    player->GetVariables()->SetVariable("_got_key", "");
    input.MouseButton(SDL_BUTTON_LEFT, true, 320, 599 - 320);
    world_.Frames(1, *player);
    EXPECT_EQ(player->GetVariable("_got_key"), "");
}

TEST_F(ScenePlayerTest, TheScriptsMemoryIsLoggedEveryFrameWhileTheSwitchIsOn) {
    bool* printMemory = nullptr;
    // Registering fills in the pointer, which is null until then; the test later flips the setting
    // through it.
    CorvaneEngine::Config::Instance()->RegisterBool(printMemory, "0", "d_print_frame_scripts_memory", false, false);
    auto player = world_.Make("data\\scenes\\hall.xml");
    player->LoadScripts(&world_.initialiser);
    // Counts the log lines that have the expected start and end. The prefix has 34 characters and
    // " Mb" has 3, so a size over 38 leaves at least two characters for the figure itself.
    const auto memoryLines = [] {
        size_t count = 0;
        for (const std::u16string& line : SceneTest::SceneWorld::Log()) {
            if (line.rfind(u"Scene 'hall' Scripts Memory Used: ", 0) == 0 && line.size() > 38 &&
                line.substr(line.size() - 3) == u" Mb") {
                ++count;
            }
        }
        return count;
    };
    world_.Frames(1, *player);
    EXPECT_EQ(memoryLines(), 0u);
    *printMemory = true;
    // Two updates inside a single frame must give two lines, so the logging follows calls of
    // Update() and not frames. The player was not started, so the logging doesn't depend on a
    // running scene either.
    world_.Frames(1, [&] {
        player->Update();
        player->Update();
    });
    EXPECT_EQ(memoryLines(), 2u);
}

// Effects that note their updates into a shared list.
std::vector<std::string>& EffectLog() {
    // The list outlives the single test, which is why the effects fixture clears it before each
    // one.
    static std::vector<std::string> log;
    return log;
}

class NotingEffect : public SceneTools::SceneEffectBase {
public:
    explicit NotingEffect(std::string name) : name_(std::move(name)) {}
    // The paused flag goes into the note, so an update with the wrong flag would show up in the
    // comparison.
    void Update(bool paused) override { EffectLog().push_back(name_ + (paused ? " paused" : " running")); }

private:
    std::string name_;
};

std::unique_ptr<SceneTools::SceneEffectBase> MakeNotingEffect(SceneTools::SceneLayer& layer, GameTools::DataKeeper*,
                                                              SceneTools::SceneVariableManager*) {
    // The layer's name is noted, not the effect's value, so that effects with the same value can
    // be told apart.
    return std::make_unique<NotingEffect>(layer.GetName());
}

// Makers are registered with static calls and so outlast a fixture; they are added before a scene
// is loaded and removed again afterwards to keep them out of other tests.
class SceneEffectsTest : public ScenePlayerTest {
protected:
    SceneEffectsTest() {
        EffectLog().clear();
        SceneTools::SceneEffectsFactoryBase::RegisterEffectMaker("glow", MakeNotingEffect);
        SceneTools::SceneEffectsFactoryBase::RegisterEffectMaker("aura", MakeNotingEffect);
    }
    ~SceneEffectsTest() override {
        // In the last test "glow" has already been removed by the body, so removing a name twice
        // has to be harmless.
        SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("glow");
        SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("aura");
    }
};

TEST_F(SceneEffectsTest, LayersGetTheirEffectsByExactValueUnderTheirKeyAndRunningScenesUpdateThem) {
    world_.Write("data\\scenes\\fx.xml", R"(<fx><layers>
        <c effect="glow"/><a effect="aura"/><b effect="glow"/><s effect="glow" sparkles="gold"/>
        <upper effect="Glow"/><none/><unknown effect="smoke"/></layers><maps/></fx>)");
    auto player = world_.Make("data\\scenes\\fx.xml");
    const auto& effects = player->GetEffectsManager()->GetEffects();
    std::vector<std::string> keys;
    for (const auto& [key, effect] : effects) keys.push_back(key);
    // Seven layers give four effects. "Glow" differs in case, "smoke" has no maker and one layer
    // asks for nothing. Layer s uses the "glow" maker but is kept under "sparkles", the name of
    // its other attribute.
    EXPECT_EQ(keys, (std::vector<std::string>{"aura", "glow", "glow", "sparkles"}));

    world_.Frames(1, *player);
    EXPECT_TRUE(EffectLog().empty());
    player->Start();
    world_.Frames(1, *player);
    // Updates follow the order of the keys: "aura" first, then the two under "glow" in the order
    // of the file, c before b, and "sparkles" last.
    EXPECT_EQ(EffectLog(), (std::vector<std::string>{"a running", "c running", "b running", "s running"}));
    EffectLog().clear();
    player->SetRunState(ScenePlayer::kPaused);
    world_.Frames(1, *player);
    EXPECT_TRUE(EffectLog().empty());
}

TEST_F(SceneEffectsTest, AnUnregisteredValueMakesNoEffectAndASharedFactoryIsUsed) {
    // Removed before the factory and the player are built, so layer c finds no maker when the
    // scene loads and is left without an effect.
    SceneTools::SceneEffectsFactoryBase::UnregisterEffectMaker("glow");
    world_.Write("data\\scenes\\fx.xml", R"(<fx><layers><c effect="glow"/><a effect="aura"/></layers><maps/></fx>)");
    // Declared before the player, and so destroyed after it, because the player holds a pointer to
    // this factory.
    SceneTools::SceneEffectsFactoryBase factory(&world_.world.Resources(), nullptr);
    ScenePlayer player("data\\scenes\\fx.xml", &world_.world.Resources(), world_.world.GUI().GetMiddleLayerWindow(),
                       nullptr, nullptr, nullptr, nullptr, &factory, false);
    EXPECT_EQ(player.GetEffectsFactory(), &factory);
    ASSERT_EQ(player.GetEffectsManager()->GetEffects().size(), 1u);
    EXPECT_EQ(player.GetEffectsManager()->GetEffects().begin()->first, "aura");
}

}  // namespace
