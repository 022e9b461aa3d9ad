// The sub-animations that act at once: the scene-player state, the layer's window, and the
// button, check box, slider and scroll area widgets built from other layers.
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUISlider.h"
#include "tests/support/SceneWorld.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SceneTest::TestScene;

// Both arguments go in as raw XML, and either may be empty. The names of the elements in the first
// are the names that Play looks up.
std::string Scene(const std::string& animations, const std::string& layers) {
    return "<s><animations>" + animations + "</animations><layers>" + layers + "</layers><maps/></s>";
}

// The effects of a change are checked straight after Play, with no frame between. Only the pointer
// test steps the world, because hovering is worked out per frame.
class SceneImmediateSubAnimationsTest : public ::testing::Test {
protected:
    // Applies the named animation to the layer as the scene player's direct play does.
    static void Play(const TestScene& scene, std::string_view path, std::string_view animation) {
        SceneTools::SceneLayer& layer = scene.Layer(path);
        // The result of Find is dereferenced unchecked, so the name must be one of the scene's
        // animations. Offset and delay are zero, which starts the change at the layer's present
        // clock.
        layer.GetAnimation()->Change(*scene.animations->Find(animation), layer.GetClock(), 0.0f, 0.0f);
    }

    SceneTest::SceneWorld world_;
};

TEST_F(SceneImmediateSubAnimationsTest, WindowChangesSetTheLayersHeightFlipAndEnabledState) {
    TestScene scene(world_, Scene(R"(<raise><window height="3"/></raise><flip><window flip="1"/></flip>
                                     <unflip><window flip="0"/></unflip><on><window enabled="1" position="7 8"/></on>)",
                                  R"(<a extra_height="3"/><b/><c shader="scene/white" size="10 10"/>
                                     <d shader="scene/white" size="10 10" flip_uv="v"/><e enabled="0"/>)"));
    SceneTools::SceneLayer& b = scene.Layer("b");
    // This is the base for the next check: a height of 3 lifts the window from 5 to 8, while the
    // layer itself reports just the 3.
    ASSERT_EQ(b.GetWindowLayer(), 5);
    Play(scene, "b", "raise");
    EXPECT_EQ(b.GetWindow()->GetLayer(), 8);
    EXPECT_EQ(b.GetHeight(), 3);

    // flip mirrors only when it differs from the sprite's flag.
    struct Case {
        const char* layer;
        const char* animation;
        bool mirrored;
    };
    // The cases build on each other, so their order matters. The second "flip" on the same layer
    // must keep it mirrored, where a plain toggle would turn it back. The layer with flip_uv="v"
    // shows that the vertical flag doesn't count as the horizontal one.
    for (const Case c : {Case{"c", "flip", true}, Case{"c", "flip", true}, Case{"d", "flip", true},
                         Case{"d", "unflip", false}, Case{"d", "unflip", false}}) {
        SCOPED_TRACE(std::string(c.layer) + " " + c.animation);
        Play(scene, c.layer, c.animation);
        EXPECT_EQ(scene.Layer(c.layer).GetSprite()->IsMirroredU(), c.mirrored);
    }

    // The layer element's own "enabled" 0 leaves its window disabled; a change enables it.
    CorvaneEngine::GUIWindow& e = scene.Window("e");
    // This must be checked before the change, or the later check could pass on a window that was
    // enabled all along.
    EXPECT_FALSE(e.IsEffectivelyEnabled());
    Play(scene, "e", "on");
    EXPECT_TRUE(e.IsEffectivelyEnabled());
    EXPECT_FLOAT_EQ(e.GetPosition().x, 7.0f);
}

TEST_F(SceneImmediateSubAnimationsTest, TheScenePlayerStateMayComeFromAVariable) {
    TestScene scene(world_, Scene(R"(<toggle><scene_player scene_player_state="%door_state%"/></toggle>)", "<hall/>"));
    SceneTools::SceneLayer& hall = scene.Layer("hall");
    EXPECT_EQ(hall.scenePlayerState, "close");
    // The variable is set after the scene was built and before the change, so the reference must
    // be resolved when the animation is applied and not when the file is read.
    scene.variables.SetVariable("door_state", "open");
    Play(scene, "hall", "toggle");
    EXPECT_EQ(hall.scenePlayerState, "open");
    EXPECT_TRUE(hall.GetAnimation()->IsPlayingSubAnimation(SceneTools::kScenePlayerKind));
}

TEST_F(SceneImmediateSubAnimationsTest, SliderTicksAndParts) {
    TestScene scene(world_, Scene(R"(<one><slider tick_count="1"/></one><five><slider tick_count="5" tick="10"/></five>
                                     <same><slider tick_count="5"/></same><three><slider tick_count="3"/></three>)",
                                  R"(<bar type="slider" toddler="thumb" increase_button="more" decrease_button="less"
                                          navigation_buttons_power="2" toddler_min_position="1 2" toddler_max_position="90 2" inverted="1"/>
                                     <thumb type="button"/><more type="button"/><less type="button"/>)"));
    // A cast to a reference throws if the window is of another type, so a wrong widget type fails
    // the test here instead of giving a null pointer.
    auto& slider = dynamic_cast<CorvaneEngine::GUISlider&>(scene.Window("bar"));
    // The parts are declared after the slider in the scene, so their names must be resolved once
    // all layers exist. Comparing addresses proves that the slider uses the layers' own windows
    // and not copies.
    EXPECT_EQ(slider.GetToddler(), &scene.Window("thumb"));
    EXPECT_EQ(slider.increaseButton, &scene.Window("more"));
    EXPECT_EQ(slider.increaseButton->selectSound, "gui_default_scroll_navigation_select");
    EXPECT_EQ(slider.decreaseButton->clickSound, "gui_default_scroll_navigation_click");
    // From here the attributes are checked under the widget's own names: navigation_buttons_power
    // becomes the step, toddler_max_position the end of the track and inverted the reversed flag.
    EXPECT_EQ(slider.step, 2u);
    EXPECT_FLOAT_EQ(slider.trackEnd.x, 90.0f);
    EXPECT_TRUE(slider.reversed);
    EXPECT_EQ(scene.layers->GetSliders().at("bar"), &slider);

    // The cases run in order on one slider. A count of 1 is raised to 2; a tick of 10 with a count
    // of 5 is limited to 4, the last one; the same count again keeps 4; a count of 3 brings it
    // down to 2.
    struct Case {
        const char* animation;
        uint32_t tickCount;
        uint32_t tick;
    };
    // An equal count keeps a tick that a new count would clamp.
    for (const Case c : {Case{"one", 2, 0}, Case{"five", 5, 4}, Case{"same", 5, 4}, Case{"three", 3, 2}}) {
        SCOPED_TRACE(c.animation);
        Play(scene, "bar", c.animation);
        EXPECT_EQ(slider.tickCount, c.tickCount);
        EXPECT_EQ(slider.tick, c.tick);
    }
}

TEST_F(SceneImmediateSubAnimationsTest, ScrollBarsComeFromFourLayersAndTheBackgroundIsOptional) {
    // A bar is named by its parent layer, and the parts are found below it under fixed names such
    // as "B/up". The second bar has no background layer on purpose.
    TestScene scene(
        world_,
        Scene(
            "",
            R"(<area type="scroll_area" size="100 100" scroll_bar_v="B" scroll_bar_h="H" content_window="content" content_size="100 400"/>
                                     <B><up type="button"/><down type="button"/><toddler type="button"/><background/></B>
                                     <H><up type="button"/><down type="button"/><toddler type="button"/></H>
                                     <content size="100 400"/>)"));
    auto& area = dynamic_cast<CorvaneEngine::GUIScrollArea&>(scene.Window("area"));
    const CorvaneEngine::GUIScrollArea::ScrollBar& vertical = area.GetVerticalBar();
    EXPECT_EQ(vertical.up, &scene.Window("B/up"));
    EXPECT_EQ(vertical.down, &scene.Window("B/down"));
    EXPECT_EQ(vertical.thumb, &scene.Window("B/toddler"));
    EXPECT_EQ(vertical.background, &scene.Window("B/background"));
    EXPECT_EQ(area.GetHorizontalBar().up, &scene.Window("H/up"));
    // A missing background leaves a null pointer, so code that uses a bar has to test for it.
    EXPECT_EQ(area.GetHorizontalBar().background, nullptr);
    EXPECT_EQ(area.contentWindow, &scene.Window("content"));
    EXPECT_FLOAT_EQ(area.GetContentSize().y, 400.0f);
}

TEST_F(SceneImmediateSubAnimationsTest, MissingPartLayersAreLoggedAndLeaveTheWidgetAsItWas) {
    // One animation holds an element for each widget, and it is played on both layers. Every name
    // in it is wrong in some way: missing, or of a layer that is not a button.
    TestScene scene(
        world_,
        Scene(
            R"(<rewire><slider toddler="ghost" increase_button="plain"/><scroll_area scroll_bar_v="Nope" content_window="void"/></rewire>
                                     <select><button selection="nobody"/></select>)",
            R"(<bar type="slider" toddler="thumb"/><thumb type="button"/><plain/>
                                     <area type="scroll_area" size="50 50"/><ok type="button"/>)"));
    auto& slider = dynamic_cast<CorvaneEngine::GUISlider&>(scene.Window("bar"));
    Play(scene, "bar", "rewire");
    // A failed lookup keeps the part set when the scene was built, instead of clearing it.
    EXPECT_EQ(slider.GetToddler(), &scene.Window("thumb"));
    EXPECT_EQ(slider.increaseButton, nullptr);
    EXPECT_EQ(world_.CountErrors(u"Layer 'bar': Cannot find layer 'ghost' named by toddler - left unchanged"), 1u);
    // The layer "plain" exists but is no button, which has a message of its own. Each message must
    // appear exactly once.
    EXPECT_EQ(world_.CountErrors(u"Layer 'bar': Not a button layer 'plain' named by increase_button - left unchanged"),
              1u);

    auto& area = dynamic_cast<CorvaneEngine::GUIScrollArea&>(scene.Window("area"));
    Play(scene, "area", "rewire");
    EXPECT_EQ(area.GetVerticalBar().up, nullptr);
    EXPECT_EQ(area.contentWindow, nullptr);
    // The logged name is the path of the part that was looked for, not the bare "Nope" from the
    // attribute.
    EXPECT_EQ(world_.CountErrors(u"Layer 'area': Cannot find layer 'Nope/up' named by scroll_bar_v - left unchanged"),
              1u);
    EXPECT_EQ(world_.CountErrors(u"Layer 'area': Cannot find layer 'void' named by content_window - left unchanged"),
              1u);

    Play(scene, "ok", "select");
    EXPECT_EQ(dynamic_cast<CorvaneEngine::GUIButton&>(scene.Window("ok")).hoverSource, nullptr);
    EXPECT_EQ(world_.CountErrors(u"Layer 'ok': Cannot find layer 'nobody' named by selection - left unchanged"), 1u);
}

TEST_F(SceneImmediateSubAnimationsTest, AButtonWithASelectionLightsWhileThePointerIsOverTheOtherLayer) {
    TestScene scene(
        world_, Scene(R"(<tick><check_box checked="1"/></tick>)",
                      R"(<box type="check_box" shader="scene/white" position="400 400" size="40 40" selection="label"/>
                                     <label shader="scene/white" position="100 100" size="200 50"/>)"));
    auto& box = dynamic_cast<CorvaneEngine::GUICheckBox&>(scene.Window("box"));
    // The selection attribute links the two layers both ways: the button watches the label's
    // window, and the label's layer gets the button's layer as its owner.
    EXPECT_EQ(box.hoverSource, &scene.Window("label"));
    EXPECT_EQ(scene.Layer("label").GetOwnerLayer(), &scene.Layer("box"));
    Play(scene, "box", "tick");
    EXPECT_TRUE(box.checked);

    // The input's y runs the other way, so 599 - 120 means y = 120 in the scene. The point (150,
    // 120) is inside the label (x 100 to 300, y 100 to 150) and far from the box at (400, 400).
    world_.Input().MouseMotion(150, 599 - 120);
    world_.Frame(16, [&] { scene.Step(); });
    world_.Frame(16, [&] { scene.Step(); });
    EXPECT_TRUE(box.hover);
    // At x = 700 the pointer is over neither layer, and a single frame must be enough to end the
    // hover.
    world_.Input().MouseMotion(700, 599 - 120);
    world_.Frame(16, [&] { scene.Step(); });
    EXPECT_FALSE(box.hover);
}

}  // namespace
