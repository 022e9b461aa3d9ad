// Named animations on layers and the scene events that apply them: the kind slots a layer
// gets, subscriptions through maps, delays, filters and the failures of broken scene data.
#include "engine/core/FatalError.h"
#include "engine/core/Random.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/SceneWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SceneTest::FatalText;

using SceneTest::TestScene;
using SceneTools::SceneEvent;

// The delay a range gives from the seed, by the generator's own formula.
float DelayFromSeed(uint32_t& seed, float minimum, float maximum) {
    // The seed is changed in place and wraps at 32 bits, so callers can also use this just to move
    // their copy one draw forward. Fifteen bits of it, 0 to 32767, are scaled to 0 to 1, so both
    // ends of the range can come up.
    seed = seed * 1664525u + 1013904223u;
    return minimum + (maximum - minimum) * static_cast<float>(((seed >> 16) & 0x7fff) / 32767.0);
}

class SceneEventsTest : public ::testing::Test {
protected:
    SceneTest::SceneWorld world_;
};

TEST_F(SceneEventsTest, AButtonLayerGetsTheButtonSlotAndSkipsPartsOfOtherWidgets) {
    TestScene scene(world_, R"(<s>
        <animations><press><window cursor="hand"/><check_box checked="1"/><scene_player scene_player_state="open"/></press></animations>
        <layers><ok type="button" shader="scene/white" size="10 10"/><plain shader="scene/white" size="10 10"/></layers>
        <maps/></s>)");
    SceneTools::SceneAnimation& button = *scene.Layer("ok").GetAnimation();
    SceneTools::SceneAnimation& plain = *scene.Layer("plain").GetAnimation();
    // The checks rely on the numeric order of the kinds: a button layer has a slot for each kind
    // up to the button kind, a plain layer only up to the window kind.
    for (uint32_t kind = 0; kind < SceneTools::kSubAnimationKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(button.GetSubAnimation(kind) != nullptr, kind <= SceneTools::kButtonKind);
        EXPECT_EQ(plain.GetSubAnimation(kind) != nullptr, kind <= SceneTools::kWindowKind);
    }
    // The window and button kinds took the layer element: they play from the start.
    EXPECT_TRUE(button.IsPlayingSubAnimation(SceneTools::kButtonKind));
    // The slot exists, so the question can be answered with false. Asking about a kind without a
    // slot ends the program, as checked below.
    EXPECT_FALSE(button.IsPlayingSubAnimation(SceneTools::kScenePlayerKind));

    // The check box part has no slot on a button, so it is reported as one error and skipped. The
    // window and scene player parts of the same animation are still applied.
    button.Change(*scene.animations->Find("press"), 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(world_.CountErrors(u"(SceneAnimation::Change): it's not suitable animation"), 1u);
    EXPECT_EQ(scene.Layer("ok").cursor, "hand");
    EXPECT_EQ(scene.Layer("ok").scenePlayerState, "open");

    EXPECT_EQ(FatalText([&] { button.IsPlayingSubAnimation(SceneTools::kCheckBoxKind); }),
              u"IsPlayingSubAnimation: Cannot find sub animation with type 11");
    EXPECT_EQ(FatalText([&] { plain.IsSubAnimationComplete(SceneTools::kSliderKind); }),
              u"IsSubAnimationComplete: Cannot find sub animation with type 12");
    EXPECT_EQ(FatalText([&] { plain.CreateSubAnimation(16); }), u"Unknown subanimation type 16");
}

TEST_F(SceneEventsTest, EventNamesIgnoreCaseAndMapsAddTheirPairsPerNaming) {
    TestScene scene(world_, R"(<s>
        <animations><look><window cursor="eye"/></look></animations>
        <layers><door maps="first | second|first" shader="scene/white" size="10 10"/><lamp maps="second"/></layers>
        <maps><first><a event="Open" animation="look"/></first><second><b event="OPEN" animation="look"/></second></maps></s>)");
    // "Open" and "OPEN" come from different maps but end up as one event, stored in lower case.
    ASSERT_EQ(scene.events.GetEvents().size(), 1u);
    SceneEvent& open = *scene.events.Find("oPeN");
    EXPECT_EQ(open.GetName(), "open");
    // door: first, second, first; then lamp: second.
    ASSERT_EQ(open.GetActions().size(), 4u);
    // A map named twice subscribes the layer twice. Index 2 is door's second "first", and the
    // lamp's single action follows at index 3. Spaces around the separator do not matter.
    EXPECT_EQ(open.GetActions()[2].layer, &scene.Layer("door"));
    EXPECT_EQ(open.GetActions()[3].layer, &scene.Layer("lamp"));
    scene.Fire("OPEN");
    EXPECT_EQ(scene.Layer("door").cursor, "eye");
}

TEST_F(SceneEventsTest, ASingleStartTimeDrawsNothingAndARangeDrawsOncePerFiring) {
    TestScene scene(world_, R"(<s>
        <animations><look><window cursor="eye"/></look></animations>
        <layers><fixed maps="m"/><ranged maps="r"/></layers>
        <maps><m><p event="go" animation="look" start_time="0.5"/></m><r><p event="go" animation="look" start_time="0.5 1.5"/></r></maps></s>)");
    const auto& actions = scene.events.Find("go")->GetActions();
    CorvaneEngine::SetRandomSeed(1235);
    EXPECT_FLOAT_EQ(SceneEvent::DrawDelay(actions[0]), 0.5f);
    // An unchanged seed proves that a single start time uses no random number.
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), 1235u);
    uint32_t seed = 1235;
    for (int firing = 0; firing < 3; ++firing) {
        SCOPED_TRACE(firing);
        // For the first firing the seed 1235 becomes 3069592598, whose fifteen bits are 14070;
        // 14070 / 32767 is about 0.4294, so the delay is about 0.9294.
        const float expected = DelayFromSeed(seed, 0.5f, 1.5f);
        EXPECT_FLOAT_EQ(SceneEvent::DrawDelay(actions[1]), expected);
        EXPECT_EQ(CorvaneEngine::GetRandomSeed(), seed);
    }
    // Firing the event covers both layers but must move the seed by one draw only, for the ranged
    // one.
    seed = CorvaneEngine::GetRandomSeed();
    scene.Fire("go");
    DelayFromSeed(seed, 0.5f, 1.5f);
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), seed);
}

TEST_F(SceneEventsTest, AFilterSkipsLayersOutsideItButStillDrawsTheirDelays) {
    TestScene scene(world_, R"(<s>
        <animations><look><window cursor="eye"/></look></animations>
        <layers><room><lamp maps="m" shader="scene/white" size="5 5"/></room><hall><lamp maps="m" shader="scene/white" size="5 5"/></hall></layers>
        <maps><m><p event="go" animation="look" start_time="0 1"/></m></maps></s>)");
    // The lamp is hidden first, so that its being visible at the end can only come from the
    // firing.
    CorvaneEngine::GUIWindow& hallLamp = scene.Window("hall/lamp");
    hallLamp.visible = false;
    hallLamp.UpdateVisible();
    uint32_t seed = 77;
    CorvaneEngine::SetRandomSeed(seed);
    scene.Fire("go", 0.0f, "hall");
    // Two draws are expected although the filter lets one lamp through. Filtering therefore does
    // not shift the random sequence that later draws see.
    DelayFromSeed(seed, 0, 1);
    DelayFromSeed(seed, 0, 1);
    EXPECT_EQ(CorvaneEngine::GetRandomSeed(), seed);
    EXPECT_EQ(scene.Layer("room/lamp").cursor, "");
    EXPECT_EQ(scene.Layer("hall/lamp").cursor, "eye");
    // Firing shows the layer it reaches.
    EXPECT_TRUE(hallLamp.IsEffectivelyVisible());
}

// Each row pairs broken scene text with the whole message it must end in. A map entry needs both
// an event and an animation, and leaving out either gives the same "Wrong map!".
TEST_F(SceneEventsTest, BrokenMapsAndAnimationsEndTheProgramWithTheirTexts) {
    const std::string animations = R"(<animations><look><window/></look></animations>)";
    struct Case {
        std::string scene;
        std::u16string text;
    };
    const Case cases[] = {
        {"<s>" + animations + R"(<layers><a maps="nowhere"/></layers><maps/></s>)",
         u"Layer 'a': Cannot find map 'nowhere'!"},
        {"<s>" + animations + R"(<layers><a maps="m"/></layers><maps><m><p event="go"/></m></maps></s>)",
         u"Wrong map!"},
        {"<s>" + animations + R"(<layers><a maps="m"/></layers><maps><m><p animation="look"/></m></maps></s>)",
         u"Wrong map!"},
        {"<s>" + animations +
             R"(<layers><a maps="m"/></layers><maps><m><p event="go" animation="jump"/></m></maps></s>)",
         u"Subscribing layer 'a': Unknown animation: jump"},
        {R"(<s><animations><look/><look/></animations><layers/><maps/></s>)",
         u"Animation with name 'look' already exist in scene!"},
        {"<s>" + animations + R"(<layers><a/></layers><maps><m/><n/><m/></maps></s>)",
         u"Scene 'data\\scenes\\room.xml': Map 'm' is duplicated!"},
        {"<s>" + animations + R"(<layers><a/></layers></s>)",
         u"Scene 'data\\scenes\\room.xml': Does not contain 'maps' node!"},
        {"<s>" + animations + R"(<a/><maps/></s>)",
         u"(SceneLayerContainer::LoadLayers): node 'sdoesn't have child 'layers'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Parsing, the map check and the building of the scene share one call, because the rows
        // fail at different stages. The map check runs first, so duplicate or missing maps are
        // caught before any layer is built.
        EXPECT_EQ(FatalText([&] {
                      auto root = SceneTest::SceneWorld::Parse(c.scene);
                      SceneTools::SceneEventManager::CheckMaps(*root, "data\\scenes\\room.xml");
                      TestScene scene(world_, c.scene);
                  }),
                  c.text);
    }
    // Creating an event directly refuses a name that exists already, whereas subscriptions through
    // maps join the existing event. The message shows the lower-case name because case is dropped
    // before the comparison.
    SceneTools::SceneEventManager events;
    events.CreateEvent("Go");
    EXPECT_EQ(FatalText([&] { events.CreateEvent("GO"); }),
              u"Duplicate event name error! Event with name 'gois already exist in scene!");
}

}  // namespace
