// Scene layers and their container: paths, depth steps, snapping and the centred children
// layout, the hover registry shared by every scene, and the point search.
#include "engine/core/Error.h"
#include "engine/core/FatalError.h"
#include "engine/core/FileBinary.h"
#include "engine/graphics/CameraManager.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using SceneTest::FatalText;

using CorvaneEngine::Vector2;
using SceneTest::TestScene;
using SceneTools::SceneHoveredLayers;
using SceneTools::SceneLayer;

// A white quad of the given size at the given position.
std::string Quad(const std::string& tag, const std::string& position, const std::string& size,
                 const std::string& more = "", const std::string& children = "") {
    return "<" + tag + " shader=\"scene/white\" position=\"" + position + "\" size=\"" + size + "\" " + more + ">" +
           children + "</" + tag + ">";
}

// The sections layers and maps are both present, the latter empty. Layer paths in the tests start
// below the layers element, so its tag and the root's are not part of them.
std::string Scene(const std::string& layers) { return "<s><layers>" + layers + "</layers><maps/></s>"; }

class SceneLayersTest : public ::testing::Test {
protected:
    SceneTest::SceneWorld world_;
};

// A plain name is looked up beside the base layer, so handle from room/door gives room/handle. A
// leading ./ starts at the base layer itself and a leading slash at the top of the scene. A path
// that leads nowhere gives null and is not an error.
TEST_F(SceneLayersTest, FindLayerResolvesPathsRelativeToTheBaseLayer) {
    TestScene scene(world_, Scene("<room><door><handle/><knob/></door><handle/></room><hall/><x/><ac/>"));
    struct Case {
        const char* base;
        const char* path;
        const char* found;  // empty: none
    };
    // Two dots take away the part before them: ./knob/../handle goes from room/door to knob, back,
    // and on to room/door/handle. They also act inside a name: a/b..c finds ac, the text left when
    // /b.. is cut out. From door, ../x would climb above the top and finds nothing. An empty base
    // takes a relative path from the top, but finds nothing for one with a leading slash.
    const Case cases[] = {
        {"room/door", "handle", "room/handle"},
        {"room/door", "./handle", "room/door/handle"},
        {"room/door", "/hall", "hall"},
        {"room/door", "./knob/../handle", "room/door/handle"},
        {"room/door", "../x", "x"},
        {"", "/hall", ""},
        {"", "room/door", "room/door"},
        {"door", "../x", ""},
        {"door", "a/b..c", "ac"},
        {"room/door", "missing", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        SceneLayer* layer = scene.layers->FindLayer(c.base, c.path);
        EXPECT_EQ(layer != nullptr ? layer->GetPath() : "", c.found);
    }
}

// Creation order is depth first: the subtree of door is finished before its sibling, so
// room/door/handle comes before room/handle.
TEST_F(SceneLayersTest, NameAndPathSearchesListLayersInCreationOrder) {
    TestScene scene(world_, Scene("<room><door><handle/></door><handle/></room><hall/>"));
    SceneTools::SceneLayerContainer::Layers found;
    ASSERT_EQ(scene.layers->FindLayersByName("handle", found), 2u);
    EXPECT_EQ(found[0]->GetPath(), "room/door/handle");
    EXPECT_EQ(found[1]->GetPath(), "room/handle");
    EXPECT_EQ(scene.layers->FindLayersContaining("", found), 5u);
    // Whole paths are searched, not only names: room/door and room/door/handle both contain door,
    // though a single layer has that name.
    EXPECT_EQ(scene.layers->FindLayersContaining("door", found), 2u);
    // The search empties the list it is given, so the two layers found before do not stay in it
    // when nothing matches.
    EXPECT_EQ(scene.layers->FindLayersByName("nothing", found), 0u);
    EXPECT_TRUE(found.empty());
}

// A layer takes one step plus its extra_height, and the next sibling starts after the whole
// subtree. first is at 1 + 5 = 6, second at 7 and third at 7 + 1 + 2 = 10; inner takes the step
// 11, so last is at 12.
TEST_F(SceneLayersTest, EveryElementTakesADepthStepAndExtraHeightLeavesFreeSteps) {
    TestScene scene(world_,
                    Scene(R"(<first extra_height="5"/><second/><third extra_height="2"><inner/></third><last/>)"));
    // GetLayer() counts within the parent and GetTotalLayer() through all the parents, so the
    // root's own total is subtracted to leave the steps within this scene.
    const int32_t root = scene.layers->GetRootWindow()->GetTotalLayer();
    struct Case {
        const char* path;
        int32_t layer;
        int32_t total;
    };
    for (const Case c : {Case{"first", 6, 6}, Case{"second", 7, 7}, Case{"third", 10, 10}, Case{"third/inner", 1, 11},
                         Case{"last", 12, 12}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(scene.Window(c.path).GetLayer(), c.layer);
        EXPECT_EQ(scene.Window(c.path).GetTotalLayer() - root, c.total);
    }
    EXPECT_EQ(scene.layers->GetContentWindow()->GetLayer(), 14);
}

// Only siblings must differ in their tags: the two doors directly in room share one path, while
// room/lamp/door has its own. It stands before the second clash, so a complaint about it would
// show as another path in the message.
TEST_F(SceneLayersTest, DuplicateSiblingTagsThrowAndTheSameTagUnderAnotherParentIsAllowed) {
    try {
        TestScene scene(world_, Scene("<room><door/><lamp><door/></lamp><door/></room>"));
        FAIL() << "no error";
    } catch (const CorvaneEngine::FatalError&) {
        // This handler stands before the one for Error so that a fatal error cannot pass for the
        // ordinary one.
        FAIL() << "fatal instead of an error";
    } catch (const CorvaneEngine::Error& error) {
        EXPECT_EQ(error.GetMessage(), u"Duplicate layer found 'room/door'!");
    }
}

// A snap replaces one coordinate, so the 5 stays where the other axis has no snap. y grows
// upwards: the top snap gives 100 - 20 = 80 and the bottom snap 0.
TEST_F(SceneLayersTest, SnappingAlignsLayersToTheirParentOrToTheScreen) {
    const std::string children =                             //
        Quad("right", "5 5", "40 20", R"(hsnap="right")") +  //
        Quad("hcenter", "5 5", "40 20", R"(hsnap="center")") +
        Quad("left", "5 5", "40 20", R"(hsnap="left" vsnap="top")") +
        Quad("vcenter", "5 5", "40 20", R"(vsnap="center")") + Quad("bottom", "5 5", "40 20", R"(vsnap="bottom")") +
        Quad("screen_left", "5 5", "40 20", R"(hsnap="left_absolute" vsnap="top_absolute")") +
        Quad("screen_right", "5 5", "40 20", R"(hsnap="right_absolute" vsnap="bottom_absolute")");
    TestScene scene(world_, Scene(Quad("parent", "100 50", "200 100", "", children)));
    // Snaps are applied while the scene steps, so the positions mean something only after this
    // call.
    scene.Step();
    struct Case {
        const char* path;
        // Expected position relative to the parent. right is 200 - 40 = 160 and hcenter (200 - 40)
        // / 2 = 80. For the absolute snaps the parent's own place is taken away: screen_left is 0
        // - 100 and 600 - 20 - 50 = 530, screen_right is 800 - 40 - 100 = 660 and 0 - 50.
        Vector2 local;
    };
    // Absolute snaps: the screen is 800 × 600 units; the parent sits at (100, 50).
    for (const Case c :
         {Case{"right", {160, 5}}, Case{"hcenter", {80, 5}}, Case{"left", {0, 80}}, Case{"vcenter", {5, 40}},
          Case{"bottom", {5, 0}}, Case{"screen_left", {-100, 530}}, Case{"screen_right", {660, -50}}}) {
        SCOPED_TRACE(c.path);
        const Vector2& position = scene.Window(std::string("parent/") + c.path).GetPosition();
        EXPECT_FLOAT_EQ(position.x, c.local.x);
        EXPECT_FLOAT_EQ(position.y, c.local.y);
    }
}

// Attribute values are checked while the layers are built, but whether a snap can work depends on
// the parent and comes out in the first step: a root layer has no parent layer to align to, and
// right or center needs a parent with a size on that axis.
TEST_F(SceneLayersTest, ImpossibleSnapsEndTheFirstFrameAndBadValuesTheLoad) {
    struct Case {
        std::string layers;
        bool atLoad;
        std::u16string text;
    };
    const Case cases[] = {
        {Quad("a", "0 0", "10 10", R"(hsnap="center")"), false, u"Cannot hsnap root layer 'a'!!!"},
        {Quad("a", "0 0", "10 10", R"(vsnap="bottom")"), false, u"Cannot vsnap root layer 'a'!!!"},
        {Quad("p", "0 0", "0 50", "", Quad("c", "0 0", "10 10", R"(hsnap="right")")), false,
         u"hsnap=\"right\" failed! Layer: 'p/c', parent layer zero width"},
        {Quad("p", "0 0", "50 0", "", Quad("c", "0 0", "10 10", R"(vsnap="center")")), false,
         u"vsnap=\"center\" failed! Layer: 'p/c', parent layer zero height"},
        {Quad("a", "0 0", "10 10", R"(hsnap="")"), true, u"Wrong value for attribute hsnap=\"\""},
        {Quad("a", "0 0", "10 10", R"(children_vsnap="middle")"), true, u"Wrong value for attribute vsnap=\"middle\""},
        {Quad("a", "0 0", "10 10", R"(vsnap="left")"), true, u"Wrong value for attribute vsnap=\"left\""},
        {Quad("a", "0 0", "10 10", R"(external_selection="./ghost")"), true,
         u"Layer 'a': Cannot set selection layer with name './ghost'!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        // Declared outside the lambda to tell afterwards how far the work came: it stays null if
        // the constructor throws and is set if Step() does.
        std::unique_ptr<TestScene> scene;
        const std::u16string text = FatalText([&] {
            scene = std::make_unique<TestScene>(world_, Scene(c.layers));
            scene->Step();
        });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(scene == nullptr, c.atLoad);
    }
    // "left" against a zero-width parent is no error.
    TestScene scene(world_, Scene(Quad("p", "0 0", "0 0", "", Quad("c", "7 7", "10 10", R"(hsnap="left")"))));
    scene.Step();
    EXPECT_FLOAT_EQ(scene.Window("p/c").GetPosition().x, 0.0f);
}

// The free width is split into equal gaps before, between and after the children that count. With
// the hidden and the disabled one included the gap would be (300 - 190) / 5 = 22 instead of 70. d
// starts at 70 + 50 + 70 = 190. Each child is also centred vertically: (100 - 20) / 2 = 40 for a,
// (100 - 10) / 2 = 45 for d.
TEST_F(SceneLayersTest, CentredChildrenShareTheWidthAndSkipHiddenAndDisabledOnes) {
    const std::string children = Quad("a", "0 0", "50 20") + Quad("hidden", "1 1", "50 40") +
                                 Quad("disabled", "2 2", "50 40", R"(enabled="0")") + Quad("d", "3 3", "40 10");
    TestScene scene(world_, Scene(Quad("row", "0 0", "300 100", R"(children_hsnap="center")", children)));
    CorvaneEngine::GUIWindow& hidden = scene.Window("row/hidden");
    hidden.visible = false;
    hidden.UpdateVisible();
    scene.Step();
    // gap = (300 - 90) / 3 = 70
    EXPECT_FLOAT_EQ(scene.Window("row/a").GetPosition().x, 70.0f);
    EXPECT_FLOAT_EQ(scene.Window("row/a").GetPosition().y, 40.0f);
    EXPECT_FLOAT_EQ(scene.Window("row/d").GetPosition().x, 190.0f);
    EXPECT_FLOAT_EQ(scene.Window("row/d").GetPosition().y, 45.0f);
    EXPECT_FLOAT_EQ(hidden.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(scene.Window("row/disabled").GetPosition().x, 2.0f);

    // A left children snap lays nothing out.
    TestScene left(world_, Scene(Quad("row", "0 0", "300 100", R"(children_hsnap="left")", Quad("a", "9 9", "50 20"))));
    left.Step();
    EXPECT_FLOAT_EQ(left.Window("row/a").GetPosition().x, 9.0f);
}

// The hover registry is static, so what it holds depends on which scenes have stepped and when,
// not on one scene alone.
class SceneHoverTest : public SceneLayersTest {
protected:
    // Moves the pointer to the GUI point and runs a frame with each scene's work in order.
    void PointAt(Vector2 point, std::initializer_list<const TestScene*> scenes) {
        // Client y counts down from the top and GUI y up from the bottom: the GUI point (150, 150)
        // is the client point (150, 449).
        world_.Input().MouseMotion(static_cast<int>(point.x), static_cast<int>(599 - point.y));
        world_.Frame(16, [&] {
            for (const TestScene* scene : scenes) scene->Step();
        });
    }
    static SceneLayer* FrontLayer() {
        const SceneHoveredLayers::Entry* front = SceneHoveredLayers::Front();
        return front != nullptr ? front->layer : nullptr;
    }
};

// The panel covers 0 to 400 and the card 100 to 200 on both axes. At (150, 150) both are hit, and
// the card wins because its scene hangs in the front window.
TEST_F(SceneHoverTest, TheFrontEntryIsTheTopHoveredLayerOfAllScenes) {
    TestScene back(world_, Scene(Quad("panel", "0 0", "400 400", R"(cursor="look")")),
                   world_.GUI().GetMiddleLayerWindow());
    TestScene front(world_, Scene(Quad("card", "100 100", "100 100", R"(cursor="hand")")),
                    world_.GUI().GetFrontLayerWindow());
    PointAt({150, 150}, {&back, &front});
    EXPECT_EQ(FrontLayer(), &front.Layer("card"));
    EXPECT_EQ(SceneHoveredLayers::Front()->scenePlayer, front.Player());
    EXPECT_TRUE(back.layers->IsHovered());
    // Every scene reports the cursor of the front entry, whatever scene it belongs to.
    EXPECT_EQ(back.layers->GetCursor(), "hand");

    // The back scene's pass replaces only its own entries.
    PointAt({300, 300}, {&back});
    // The card does not reach (300, 300), but its scene did not step in this frame, so its old
    // entry is still in front. It goes with the next pass of the front scene.
    EXPECT_EQ(FrontLayer(), &front.Layer("card"));
    PointAt({300, 300}, {&front});
    EXPECT_EQ(FrontLayer(), &back.Layer("panel"));
    EXPECT_FALSE(front.layers->IsHovered());
    EXPECT_EQ(front.layers->GetCursor(), "look");

    PointAt({790, 590}, {&back, &front});
    EXPECT_EQ(FrontLayer(), nullptr);
    EXPECT_EQ(back.layers->GetCursor(), "");
}

// The pointer is over glow only, yet button, which owns it as its selection, is what counts as
// hovered. button is entered at its own depth as well, so one hit makes three entries.
TEST_F(SceneHoverTest, ASelectionEntersItsOwnerInFrontAndItselfOneStepBehind) {
    TestScene scene(world_, Scene(Quad("glow", "0 0", "100 100") +
                                  Quad("button", "300 300", "50 50", R"(external_selection="glow")")));
    PointAt({50, 50}, {&scene});
    SceneLayer& glow = scene.Layer("glow");
    SceneLayer& button = scene.Layer("button");
    EXPECT_EQ(glow.GetOwnerLayer(), &button);
    const int32_t glowTotal = glow.GetWindow()->GetTotalLayer();
    const int32_t buttonTotal = button.GetWindow()->GetTotalLayer();
    // Keys are negated total layers, so a higher layer has a smaller key. With glow at a total of
    // 10, its owner is entered at -10 and glow itself at -9, one step behind.
    const SceneHoveredLayers::Registry& entries = SceneHoveredLayers::GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at(-buttonTotal).layer, &button);
    EXPECT_EQ(entries.at(-glowTotal).layer, &button);
    EXPECT_EQ(entries.at(1 - glowTotal).layer, &glow);
    EXPECT_EQ(FrontLayer(), &button);

    // Switching the owner's input touches only its selection window.
    button.SetEnabled(false);
    EXPECT_FALSE(glow.GetWindow()->IsEffectivelyEnabled());
    EXPECT_TRUE(button.GetWindow()->IsEffectivelyEnabled());
    EXPECT_EQ(scene.layers->GetLayerAtPoint({50, 50}), nullptr);
    PointAt({50, 50}, {&scene});
    EXPECT_EQ(FrontLayer(), nullptr);
}

// hidden and disabled cover the same square, and disabled is higher because it comes later. The
// search passes over it until it is enabled and finds hidden below, although that one is not
// shown.
TEST_F(SceneHoverTest, ThePointSearchIgnoresVisibilityButNotTheEnabledState) {
    TestScene scene(world_,
                    Scene(Quad("hidden", "0 0", "100 100") + Quad("disabled", "0 0", "100 100", R"(enabled="0")") +
                          Quad("beside", "200 0", "100 100")));
    CorvaneEngine::GUIWindow& hidden = scene.Window("hidden");
    hidden.visible = false;
    hidden.UpdateVisible();
    EXPECT_EQ(scene.layers->GetLayerAtPoint({50, 50}), &scene.Layer("hidden"));
    EXPECT_EQ(scene.layers->GetLayerAtPoint({250, 50}), &scene.Layer("beside"));
    EXPECT_EQ(scene.layers->GetLayerAtPoint({150, 50}), nullptr);
    scene.Layer("disabled").SetEnabled(true);
    EXPECT_EQ(scene.layers->GetLayerAtPoint({50, 50}), &scene.Layer("disabled"));
}

// The state goes from one scene through a file into a second scene built from the same text. The
// values set on lamp differ from that text, so finding them in the second scene shows that they
// came from the record.
TEST_F(SceneLayersTest, LayerStatesRoundTripAndAClearFlipFlagLeavesAMirroredSpriteMirrored) {
    const std::string xml =
        Scene(Quad("door", "10 20", "40 40", R"(flip_uv="v" cursor="hand")") + Quad("lamp", "0 0", "8 8"));
    TestScene written(world_, xml);
    written.Layer("lamp").cursor = "eye";
    written.Layer("lamp").scenePlayerState = "open";
    written.Layer("lamp").SetHeight(4);
    written.Layer("lamp").GetSprite()->SetPosition({3, 4});
    written.Layer("lamp").GetSprite()->SetAlpha(0.5f);
    written.Layer("lamp").SetEnabled(false);
    world_.Frame(250, [&] { written.Step(); });
    auto state = written.layers->CreateState();
    written.layers->SaveState(*state);
    TestSupport::TempDir dir;
    const std::filesystem::path file = dir.Path() / "layers.bin";
    SceneTest::WrittenBytes(file, [&](CorvaneEngine::FileBinary& out) { state->Save(out); });

    // The door of the reading scene starts mirrored; its record says "not flipped".
    TestScene read(world_, xml);
    // The record to be filled must come from a scene with the same layers, because Load() compares
    // the names in the file with those already in it.
    auto loaded = read.layers->CreateState();
    {
        CorvaneEngine::FileBinary in(SceneTest::EnginePath(file), false, 0);
        loaded->Load(in);
    }
    loaded->layers[0]->flipped = false;
    read.layers->LoadState(*loaded);
    SceneLayer& lamp = read.Layer("lamp");
    EXPECT_EQ(lamp.cursor, "eye");
    EXPECT_EQ(lamp.scenePlayerState, "open");
    // lamp is the second layer, so its own step 2 is raised by the height 4.
    EXPECT_EQ(lamp.GetWindow()->GetLayer(), 2 + 4);
    EXPECT_FLOAT_EQ(lamp.GetSprite()->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(lamp.GetSprite()->GetAlpha(), 0.5f);
    EXPECT_FALSE(lamp.GetWindow()->IsEffectivelyEnabled());
    EXPECT_FLOAT_EQ(lamp.GetClock(), written.Layer("lamp").GetClock());
    EXPECT_TRUE(read.Layer("door").GetSprite()->IsMirroredU());

    TestScene other(world_, Scene("<only/>"));
    EXPECT_EQ(FatalText([&] { other.layers->LoadState(*loaded); }),
              u"Error loading layer container state: Number of layers in container(1) and in state(2) is different! "
              u"Probably wrong state object is used to load.");
    // The record now expects lantern where the file holds lamp, and reading stops with a file
    // error.
    loaded->layers[1]->name = "lantern";
    EXPECT_EQ(SceneTest::FileErrorText([&] {
                  CorvaneEngine::FileBinary in(SceneTest::EnginePath(file), false, 0);
                  loaded->Load(in);
              }),
              u"Can't load layer 'lantern' state - wrong name 'lamp'");
}

// camera_ignored holds for the layer itself and not for its children: hud keeps the GUI's camera
// while icon inside it gets the new one.
TEST_F(SceneLayersTest, ACameraReachesEveryLayerButTheCameraIgnoredOnes) {
    TestScene scene(world_,
                    Scene(Quad("room", "0 0", "10 10", "",
                               Quad("hud", "0 0", "5 5", R"(camera_ignored="1")", Quad("icon", "0 0", "2 2")))));
    CorvaneEngine::Camera* camera = CorvaneEngine::CameraManager::Instance()->CreateCamera(1);
    scene.layers->SetCamera(camera);
    EXPECT_EQ(scene.Window("room").GetCamera(), camera);
    EXPECT_EQ(scene.Window("room/hud").GetCamera(), world_.GUI().GetCamera());
    EXPECT_EQ(scene.Window("room/hud/icon").GetCamera(), camera);
    // The layers let go of the camera before it is deleted, so their windows keep no pointer to
    // it.
    scene.layers->SetCamera(nullptr);
    EXPECT_EQ(scene.Window("room/hud/icon").GetCamera(), nullptr);
    CorvaneEngine::CameraManager::Instance()->DeleteCamera(camera);
}

// Code that called itself once per level could run out of stack at this depth, so building,
// stepping, setting the camera and destroying are all tried on it.
TEST_F(SceneLayersTest, ATreeThousandsOfLevelsDeepIsBuiltSteppedAndDeleted) {
    constexpr int kDepth = 5000;
    // The nodes are linked directly, without going through XML text. root is declared outside the
    // block below and so outlives the container built from it.
    auto root = std::make_unique<GameTools::XMLNode<char>>("s", "");
    GameTools::XMLNode<char>* parent = new GameTools::XMLNode<char>("layers", "");
    parent->AttachTo(root.get());
    (new GameTools::XMLNode<char>("maps", ""))->AttachTo(root.get());
    // Each node goes into the one before, which makes a single chain. The tag can repeat because
    // no two of these nodes are siblings.
    for (int i = 0; i < kDepth; ++i) {
        auto* layer = new GameTools::XMLNode<char>("l", "");
        layer->AttachTo(parent);
        parent = layer;
    }
    SceneTools::SceneVariableManager variables;
    {
        SceneTools::SceneLayerContainer layers(nullptr, *root, &world_.Resources(), &variables,
                                               world_.GUI().GetMiddleLayerWindow());
        layers.InitializeStep();
        layers.Update();
        layers.SetCamera(nullptr);
        ASSERT_EQ(layers.GetLayers().size(), static_cast<size_t>(kDepth));
        // Depth is counted within the parent, so even the deepest layer is at step 1.
        EXPECT_EQ(layers.GetLayers().back()->GetWindow()->GetLayer(), 1);
    }
}

}  // namespace
