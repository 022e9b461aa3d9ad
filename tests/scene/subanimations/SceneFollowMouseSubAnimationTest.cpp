// The follow-mouse sub-animation: a picked layer's centre follows the injected pointer, a
// dropped one flies home in 0.5 s of engine time and ends under its home parent, a paused
// one is hidden, and a flight saved mid-way restores to the same end.
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "scene/SceneAnimationState.h"
#include "scene/subanimations/SceneFollowMouseSubAnimation.h"
#include "scene/subanimations/SceneSubAnimationState.h"
#include "tests/scene/SceneStateRoundTrip.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CorvaneEngine::Vector2;
using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::TestScene;

// A lamp 40 × 20 at (10, 20) inside a panel at (200, 100).
const char* const kScene = R"(<s>
  <animations>
    <pick><follow_mouse state="pick" offset="10 0" extra_height="4"/></pick>
    <drop><follow_mouse state="drop"/></drop>
    <put><follow_mouse state="put"/></put>
  </animations>
  <layers>
    <panel shader="scene/white" position="200 100" size="300 300">
      <lamp shader="scene/white" position="10 20" size="40 20"/>
    </panel>
  </layers>
  <maps/>
</s>)";

// Plays the three animations of the scene on the lamp and steps the scene by hand. Frames last
// 0.125 s, so the flight home of 0.5 s takes four of them. Scenes are locals of the tests and so
// go before the world they live in.
class SceneFollowMouseSubAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { world_.Frame(125); }

    // Starts the animation directly on the lamp's layer, so its effect can be checked before any
    // frame has passed.
    static void Play(const TestScene& scene, std::string_view animation) {
        SceneTools::SceneLayer& layer = scene.Layer("panel/lamp");
        layer.GetAnimation()->Change(*scene.animations->Find(animation), layer.GetClock(), 0.0f, 0.0f);
    }
    void Frames(const TestScene& scene, int count) {
        for (int i = 0; i < count; ++i) world_.Frame(125, [&] { scene.Step(); });
    }
    // The pointer at the GUI point (x, y), taken by the GUI in the next frame.
    void PointAt(float x, float y) {
        // GUI y grows upwards and mouse y downwards in a frame 600 high, so y 200 becomes 399.
        // Fractions are cut off, which is why the tests use whole numbers.
        world_.Input().MouseMotion(static_cast<int32_t>(x), static_cast<int32_t>(599.0f - y));
    }
    static GameTools::Sprite2D& Lamp(const TestScene& scene) { return *scene.Layer("panel/lamp").GetSprite(); }
    // The result is dereferenced unchecked, so the lamp must have a sub-animation of this kind.
    static SceneTools::SceneFollowMouseSubAnimation& Follow(const TestScene& scene) {
        return *dynamic_cast<SceneTools::SceneFollowMouseSubAnimation*>(
            scene.Layer("panel/lamp").GetAnimation()->GetSubAnimation(SceneTools::kFollowMouseKind));
    }
    // The position is that of a corner, so half the size is added: 20 and 10 for the lamp.
    static Vector2 AbsoluteCentre(const TestScene& scene) {
        const CorvaneEngine::GUIWindow& control = *Lamp(scene).GetControl();
        const Vector2 corner = control.GetAbsolutePosition();
        return {corner.x + control.GetSize().x / 2.0f, corner.y + control.GetSize().y / 2.0f};
    }
    static void ExpectAt(const Vector2& actual, const Vector2& expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    std::string SavedBlock(const TestScene& scene) {
        return SceneTest::SavedSubAnimationBlock(scene, "panel/lamp", SceneTools::kFollowMouseKind,
                                                 dir_.Path() / "block.bin");
    }
    // Carries the layers' state from one scene into another through a file, so that both can run
    // on and be compared.
    void SaveAndRestore(const TestScene& from, const TestScene& into) {
        SceneTest::SaveAndRestoreLayers(from, into, dir_.Path() / "layers.bin");
    }

    SceneTest::SceneWorld world_;
    TestSupport::TempDir dir_;
};

TEST_F(SceneFollowMouseSubAnimationTest, APickedLayerKeepsItsCentreBesideThePointerAndADropFliesItHome) {
    TestScene scene(world_, kScene);
    CorvaneEngine::GUIWindow* panel = &scene.Window("panel");
    ASSERT_EQ(Lamp(scene).GetControl()->GetParent(), panel);
    // The lamp's place on the screen at home, which both the pick and the finished flight are
    // checked against.
    const Vector2 before = Lamp(scene).GetControl()->GetAbsolutePosition();

    Play(scene, "pick");
    // Picking moves the lamp into the follow window without moving it on the screen.
    EXPECT_EQ(Lamp(scene).GetControl()->GetParent(), Follow(scene).GetFollowWindow());
    // The 4 is the extra_height of the pick animation.
    EXPECT_EQ(Follow(scene).GetFollowWindow()->GetLayer(), 4);
    ExpectAt(Lamp(scene).GetControl()->GetAbsolutePosition(), before);
    EXPECT_EQ(Follow(scene).GetState(), SceneTools::SceneFollowMouseSubAnimation::kPicked);

    // With the offset of (10, 0), a pointer at (300, 200) puts the centre at (310, 200). A second
    // point shows that the lamp keeps following and wasn't just placed once.
    for (const Vector2 pointer : {Vector2{300.0f, 200.0f}, Vector2{520.0f, 410.0f}}) {
        PointAt(pointer.x, pointer.y);
        Frames(scene, 1);
        ExpectAt(AbsoluteCentre(scene), {pointer.x + 10.0f, pointer.y});
    }

    Play(scene, "drop");
    // Read after the drop has begun and before any frame, as the flight is interpolated from this
    // position to the one the scene gives the lamp.
    const Vector2 dropStart = Lamp(scene).GetPosition();
    const Vector2 home{10.0f, 20.0f};
    Frames(scene, 2);
    // Half the flight after 0.25 s; the pointer no longer matters.
    EXPECT_EQ(Follow(scene).GetState(), SceneTools::SceneFollowMouseSubAnimation::kDropping);
    ExpectAt(Lamp(scene).GetPosition(), CorvaneEngine::Lerp(dropStart, home, 0.5f));
    // Two more frames complete the 0.5 s. Only then does the state become kPut and the lamp return
    // to the panel.
    Frames(scene, 2);
    EXPECT_EQ(Follow(scene).GetState(), SceneTools::SceneFollowMouseSubAnimation::kPut);
    EXPECT_EQ(Lamp(scene).GetControl()->GetParent(), panel);
    ExpectAt(Lamp(scene).GetPosition(), home);
    ExpectAt(Lamp(scene).GetControl()->GetAbsolutePosition(), before);
    // The kind stays playing: no change ends it.
    EXPECT_TRUE(scene.Layer("panel/lamp").GetAnimation()->IsPlayingSubAnimation(SceneTools::kFollowMouseKind));
}

TEST_F(SceneFollowMouseSubAnimationTest, PutLeavesTheLayerWhereItIsUnderItsHomeParent) {
    TestScene scene(world_, kScene);
    Play(scene, "pick");
    PointAt(300.0f, 200.0f);
    Frames(scene, 1);
    const Vector2 local = Lamp(scene).GetPosition();
    Play(scene, "put");
    EXPECT_EQ(Lamp(scene).GetControl()->GetParent(), &scene.Window("panel"));
    ExpectAt(Lamp(scene).GetPosition(), local);
    // Moving the pointer after the put must have no effect, since the lamp no longer follows it.
    PointAt(100.0f, 100.0f);
    Frames(scene, 1);
    ExpectAt(Lamp(scene).GetPosition(), local);
}

TEST_F(SceneFollowMouseSubAnimationTest, PausingHidesTheLayerAndResumingShowsIt) {
    TestScene scene(world_, kScene);
    Play(scene, "pick");
    Frames(scene, 1);
    scene.layers->SetAnimationsPaused(true);
    // Both checks come straight after the call with no frame between, so pausing and resuming must
    // change the visibility at once.
    EXPECT_FALSE(Lamp(scene).GetControl()->IsEffectivelyVisible());
    scene.layers->SetAnimationsPaused(false);
    EXPECT_TRUE(Lamp(scene).GetControl()->IsEffectivelyVisible());
}

TEST_F(SceneFollowMouseSubAnimationTest, AFlightSavedMidWayWritesItsBlockAndRestoresToTheSameEnd) {
    TestScene written(world_, kScene);
    // Never changed: the block holds the state's initial values.
    EXPECT_EQ(SavedBlock(written), LeU32(SceneTools::kFollowMouseKind) + std::string("\x01\x00\x00\x00", 4) + LeU32(0) +
                                       std::string(9 * 4, '\0'));
    // The pointer is set and taken in by a frame before the pick, so the lamp follows a known
    // point from the start.
    PointAt(300.0f, 200.0f);
    Frames(written, 1);
    Play(written, "pick");
    Frames(written, 1);
    Play(written, "drop");
    Frames(written, 1);
    // The centre was at the pointer plus the offset, (310, 200).
    const Vector2 dropStart{290.0f, 190.0f};
    // The state 2 is the drop under way, and (10, 20) is the lamp's home position. The last float
    // is the part of the flight done: one frame of 0.125 s out of 0.5 s is 0.25.
    EXPECT_EQ(SavedBlock(written), LeU32(SceneTools::kFollowMouseKind) + std::string("\x00\x01\x01\x00", 4) + LeU32(2) +
                                       LeF32(0.0f) + LeF32(0.0f) + LeF32(10.0f) + LeF32(20.0f) + LeF32(0.0f) +
                                       LeF32(0.0f) + LeF32(dropStart.x) + LeF32(dropStart.y) + LeF32(0.25f));

    TestScene read(world_, kScene);
    SaveAndRestore(written, read);
    // The second scene never played an animation itself, so its flight comes from the saved state
    // alone.
    EXPECT_EQ(Follow(read).GetState(), SceneTools::SceneFollowMouseSubAnimation::kDropping);
    // One frame was flown before saving, so three more complete the four. Each call steps only the
    // scene it is given, hence one for each.
    Frames(written, 3);
    Frames(read, 3);
    for (const TestScene* scene : {&written, &read}) {
        EXPECT_EQ(Follow(*scene).GetState(), SceneTools::SceneFollowMouseSubAnimation::kPut);
        EXPECT_EQ(Lamp(*scene).GetControl()->GetParent(), &scene->Window("panel"));
        ExpectAt(Lamp(*scene).GetPosition(), {10.0f, 20.0f});
    }
}

TEST_F(SceneFollowMouseSubAnimationTest, TheFollowWindowsGoWithTheirScene) {
    // The number of windows before the scene exists. The inner scope destroys the scene, after
    // which the count must be back here; a follow window left behind would keep it higher.
    const size_t windows = world_.GUI().GetWindows().Size();
    {
        TestScene scene(world_, kScene);
        Play(scene, "pick");
        Frames(scene, 1);
        // Makes sure there was something to clean up, or the last check would prove nothing.
        EXPECT_GT(world_.GUI().GetWindows().Size(), windows);
    }
    EXPECT_EQ(world_.GUI().GetWindows().Size(), windows);
}

}  // namespace
