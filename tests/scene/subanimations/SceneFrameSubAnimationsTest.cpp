// The model and shader sub-animations: frame animations of a model (the sprite's, or an own
// copy of a registry model whose motion moves the layer) and of a material, played once,
// looping or a counted number of times, and saved with their control.
#include "authoring/ModelWriter.h"
#include "authoring/WriteFile.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/gui/GUIWindow.h"
#include "tests/scene/SceneTestWorld.h"
#include "tests/scene/subanimations/SceneSubAnimationRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CorvaneEngine::AnimationControl;
using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::Scene;
using SceneTest::TestScene;
using SceneTools::kModelKind;
using SceneTools::kShaderKind;

// Registry additions: "scene/wave", a 10 × 10 quad whose five frames move it 10 units right
// each; "scene/arm", a one-bone skinned model whose second frame moves the bone by (4, 0, 0)
// and doubles it along x; "scene/tiles", the checker's four quarters as four frames.
class SceneFrameSubAnimationsTest : public SceneTest::SubAnimationRun {
protected:
    // The base step has to come first, because it runs the world's first frame, which also counts
    // the time before it. Each resource is then written to the install folder before it is loaded,
    // as both loaders read from disk.
    void SetUp() override {
        SubAnimationRun::SetUp();
        GameTools::DataKeeper& resources = world_.Resources();
        AddModel("wave", Authoring::ModelWriter::MorphQuad(0, 0, 10, 10, 5, 10, 0, 4));
        AddModel("arm", OneBoneModel());
        // The texture is split 2 × 2 into four frames, so a range of "0 3" covers the whole
        // shader. The animations refer to it as "scene/tiles", the section name and the shader
        // name joined.
        Authoring::WriteFile(world_.Install() / "data/scene/tiles.xml", R"(<resources><scene>
            <shader name="tiles" texture_name="data\scene\checker" net_size="2 2" frame_count="4"
                    animation_speed="4" alpha_blend="1"/></scene></resources>)");
        resources.LoadFromFile("data\\scene\\tiles.xml", true);
    }

    // Writes the model as a file, loads that file by its path relative to the install folder and
    // registers the result as "scene/" plus the name. That registry name is what a model attribute
    // must give.
    void AddModel(const std::string& name, const CorvaneEngine::ModelFileData& data) {
        Authoring::ModelWriter::WriteTo(world_.Install() / "data/scene" / (name + ".mdl"), data);
        world_.Resources().AddModel("scene/" + name, CorvaneEngine::ModelManager::Instance()->LoadModel(
                                                         "data\\scene\\" + name + ".mdl", 0, false));
    }

    // Builds the skinned model in memory. Each bone frame takes ten floats (3 + 4 + 3), so the
    // twenty values are two frames: the first is the identity, the second moves by (4, 0, 0) and
    // scales by (2, 1, 1).
    static CorvaneEngine::ModelFileData OneBoneModel() {
        CorvaneEngine::ModelFileData arm;
        arm.flags = CorvaneEngine::ModelFileData::kSkinned | CorvaneEngine::ModelFileData::kTriangleList;
        arm.frameCount = 2;
        arm.bones.resize(1);
        arm.bones[0].name = "arm";
        arm.bones[0].bounds.localMin = {-1, -1, -1};
        arm.bones[0].bounds.localMax = {1, 1, 1};
        // Translation, rotation quaternion, scale.
        arm.boneFrames = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 4, 0, 0, 0, 0, 0, 1, 2, 1, 1};
        arm.vertexCount = 3;
        arm.indices = {0, 1, 2};
        arm.textureCoordinates = {0, 0, 1, 0, 0, 1};
        arm.skinnedVertices.resize(3);
        // Each vertex has a single influence of full weight, so the bone alone moves it. The x
        // values are 0, 1 and 2.
        for (uint32_t i = 0; i < 3; ++i) {
            arm.skinnedVertices[i].influenceCount = 1;
            arm.skinnedVertices[i].influences[0] = {0, 1.0f, {0, 0, 1}, {static_cast<float>(i), 0, 0}};
        }
        // The layer fits the model to its size by these bounds. They are the unit square, which is
        // why the matrix test can speak of a point (u, v) between 0 and 1.
        arm.bounds.push_back({{0, 0, 0}, {1, 1, 0}});
        return arm;
    }

    // Any kind but the model kind yields the frame control. The result is null for a sprite that
    // has no such animation, as the test with the empty layer shows, so check it before use there.
    static AnimationControl* Control(const TestScene& scene, std::string_view path, uint32_t kind) {
        return kind == kModelKind ? Sprite(scene, path).GetModelAnimation() : Sprite(scene, path).GetFrameAnimation();
    }
    // Frames of 125 ms until the kind stops (at most 100); how many it took.
    int FramesUntilStopped(const TestScene& scene, std::string_view path, uint32_t kind) {
        int frames = 0;
        // Playing is asked before each step, so a kind that never started gives 0. The limit makes
        // an endless loop return 100 instead of hanging the test.
        while (Playing(scene, path, kind) && frames < 100) {
            Frames(scene, 1, 125);
            ++frames;
        }
        return frames;
    }
};

// At speed 4 a step of 125 ms advances an animation by half a frame, and most expected numbers
// below rest on that. The elements without a model or shader attribute act on what the layer
// already has.
const char* const kAnimations = R"(
    <thrice_model><model model="scene/wave" frames="0 4" speed="4" loop="1" count="3"/></thrice_model>
    <once_model><model model="scene/wave" frames="0 4" speed="4" loop="0"/></once_model>
    <thrice_shader><shader shader="scene/tiles" frames="0 3" speed="4" loop="1" count="3"/></thrice_shader>
    <once_shader><shader shader="scene/tiles" frames="0 3" speed="4" loop="0"/></once_shader>
    <forever_model><model loop="1"/></forever_model>
    <forever_shader><shader shader="scene/tiles" loop="1"/></forever_shader>
    <zero_model><model loop="1" count="0"/></zero_model>
    <zero_shader><shader loop="1" count="0"/></zero_shader>
    <drawn_model><model speed="4 8"/></drawn_model>
    <drawn_shader><shader speed="4 8"/></drawn_shader>
    <both_frames><shader shader="scene/tiles" frames="0 3" to_frame="2"/></both_frames>
    <both_loop><shader shader="scene/tiles" to_frame="2" loop="1"/></both_loop>
    <to_last><shader shader="scene/tiles" to_frame="3" speed="4"/></to_last>
    <back><shader to_frame="1" speed="4"/></back>
    <on><shader to_frame="2" speed="4"/></on>
    <arm><model model="scene/arm" speed="1" loop="0"/></arm>
    <wave><model model="scene/wave" speed="4" loop="0"/></wave>)";

// The centre of this layer, (100 + 40 / 2, 50 + 20 / 2) = (120, 60), goes into the matrix expected
// for the skinned model.
const char* const kLamp = R"(<lamp shader="scene/white" position="100 50" size="40 20"/>)";

// The length of a single run is measured first and then used as the unit for the counted one, so
// the test doesn't depend on how many steps one pass takes.
TEST_F(SceneFrameSubAnimationsTest, ACountedLoopRunsItsCountThenCompletesInTheNextFrame) {
    struct Case {
        uint32_t kind;
        const char* once;
        const char* thrice;
    };
    for (const Case& c :
         {Case{kModelKind, "once_model", "thrice_model"}, Case{kShaderKind, "once_shader", "thrice_shader"}}) {
        SCOPED_TRACE(c.thrice);
        TestScene scene(world_, Scene(kAnimations, kLamp));
        Play(scene, "lamp", c.once);
        const int once = FramesUntilStopped(scene, "lamp", c.kind);
        // An animation that never started would give 0 for both runs, and the bounds below would
        // then pass without proving anything.
        ASSERT_GT(once, 2);
        Play(scene, "lamp", c.thrice);
        const int thrice = FramesUntilStopped(scene, "lamp", c.kind);
        // Each restart begins one frame's time into the run.
        EXPECT_GE(thrice, 3 * once - 2);
        // Three passes have two restarts, and each may save one step. If a single run took 8
        // steps, the counted one would have to take 22 to 24.
        EXPECT_LE(thrice, 3 * once);
        // The helper returns right after the step in which playing ended. Completion is reported
        // by the following step and is gone again one step later.
        EXPECT_FALSE(Complete(scene, "lamp", c.kind));
        Frames(scene, 1, 125);
        EXPECT_TRUE(Complete(scene, "lamp", c.kind));
        Frames(scene, 1, 125);
        EXPECT_FALSE(Complete(scene, "lamp", c.kind));
        EXPECT_FALSE(Playing(scene, "lamp", c.kind));
    }
}

// The saved block is compared before and after the change, with no frame between, so time can't
// alter it. Only the loop fields are compared, as the change may set others.
TEST_F(SceneFrameSubAnimationsTest, ACountOfZeroLeavesTheLoopAsItWas) {
    struct Case {
        uint32_t kind;
        const char* first;
        const char* zero;
    };
    for (const Case& c :
         {Case{kModelKind, "forever_model", "zero_model"}, Case{kShaderKind, "forever_shader", "zero_shader"},
          Case{kShaderKind, "thrice_shader", "zero_shader"}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.zero);
        TestScene scene(world_, Scene(kAnimations, kLamp));
        Play(scene, "lamp", c.first);
        const std::string before = SavedBlock(scene, "lamp", c.kind);
        Play(scene, "lamp", c.zero);
        const std::string after = SavedBlock(scene, "lamp", c.kind);
        // The control's loop (after the common block, speed and time) and the counted loop
        // (after the 27-byte control block and the range) stay.
        constexpr size_t kLoop = 16;
        // The counted loop starts at byte 47: 8 bytes of common block, 27 of control and 12 of
        // range. The offsets must follow the layout that FrameBlock spells out.
        constexpr size_t kCounted = 8 + 27 + 12;
        EXPECT_EQ(after[kLoop], before[kLoop]);
        // The nine bytes are one flag and two 32-bit numbers. After "thrice_shader" they hold 1, 3
        // and 0, and a count of zero must not overwrite the 3.
        EXPECT_EQ(after.substr(kCounted, 9), before.substr(kCounted, 9));
    }
}

TEST_F(SceneFrameSubAnimationsTest, ASpeedOfTwoNumbersDrawsANewValueAtEveryChange) {
    // The expected speeds are the first two draws from this seed, made with the same range call
    // and the same limits as the attribute "4 8".
    CorvaneEngine::SetRandomSeed(1235);
    const float first = CorvaneEngine::RandomRange(4.0f, 8.0f);
    const float second = CorvaneEngine::RandomRange(4.0f, 8.0f);
    // With equal draws a speed that was kept could not be told from one drawn again.
    ASSERT_NE(first, second);
    for (const auto& [kind, animation] :
         {std::pair{kModelKind, "drawn_model"}, std::pair{kShaderKind, "drawn_shader"}}) {
        SCOPED_TRACE(animation);
        TestScene scene(world_, Scene(kAnimations, kLamp));
        // Seeding after the scene is built makes the animation's draw the first one from the seed.
        // The second change below is not seeded again, so it must give the second draw, which also
        // shows that a change draws just once.
        CorvaneEngine::SetRandomSeed(1235);
        Play(scene, "lamp", animation);
        EXPECT_FLOAT_EQ(Control(scene, "lamp", kind)->speed, first);
        Play(scene, "lamp", animation);
        EXPECT_FLOAT_EQ(Control(scene, "lamp", kind)->speed, second);
        EXPECT_GE(second, 4.0f);
        EXPECT_LE(second, 8.0f);
    }
}

TEST_F(SceneFrameSubAnimationsTest, ToFrameTogetherWithFramesOrLoopEndsTheProgram) {
    TestScene scene(world_, Scene(kAnimations, kLamp));
    // The whole text is compared, so each conflict must be caught by its own rule. The second
    // change runs in the same scene after the first has failed.
    EXPECT_EQ(SceneTest::FatalText([&] { Play(scene, "lamp", "both_frames"); }),
              u"SceneShaderSubAnimation: both 'frames' and 'to_frame' attributes specified! Only one allowed!");
    EXPECT_EQ(SceneTest::FatalText([&] { Play(scene, "lamp", "both_loop"); }),
              u"SceneShaderSubAnimation: both 'to_frame' and 'loop' attributes specified! Only one allowed!");
}

// The present frame counts from the start of the current range, also of a backward one.
TEST_F(SceneFrameSubAnimationsTest, ToFrameRunsFromThePresentFrameEitherWay) {
    TestScene scene(world_, Scene(kAnimations, kLamp));
    Play(scene, "lamp", "to_last");
    FramesUntilStopped(scene, "lamp", kShaderKind);
    // The reference is taken once and read after two more changes, so the layer must keep the same
    // control through them. Neither later animation names a shader.
    AnimationControl& control = *Control(scene, "lamp", kShaderKind);
    EXPECT_EQ(control.frameA, 3u);
    Play(scene, "lamp", "back");
    // A backward run is stored with first above last, here 3 down to 1, and not as a swapped
    // range.
    EXPECT_EQ(control.animations[0].first, 3u);
    EXPECT_EQ(control.animations[0].last, 1u);
    FramesUntilStopped(scene, "lamp", kShaderKind);
    EXPECT_EQ(control.frameA, 1u);
    // From the end of the backward run (frame 1, two frames into its range) on to frame 2.
    Play(scene, "lamp", "on");
    // The present frame is 3 - 2 = 1. Counting the two frames upwards from 3 would give 5.
    EXPECT_EQ(control.animations[0].first, 1u);
    EXPECT_EQ(control.animations[0].last, 2u);
    // One step is half a frame at speed 4, so the control still shows the frame it started from.
    Frames(scene, 1, 125);
    EXPECT_EQ(control.frameA, 1u);
    FramesUntilStopped(scene, "lamp", kShaderKind);
    EXPECT_EQ(control.frameA, 2u);
}

TEST_F(SceneFrameSubAnimationsTest, WithoutAnyControlAModelPlaysForEverAndAShaderStops) {
    TestScene scene(world_, Scene(kAnimations, "<empty/>"));
    // A layer without a shader has neither control, so each kind has to decide by itself whether
    // it goes on playing. Both changes ask for a loop, yet the outcomes differ.
    ASSERT_EQ(Control(scene, "empty", kModelKind), nullptr);
    ASSERT_EQ(Control(scene, "empty", kShaderKind), nullptr);
    Play(scene, "empty", "zero_model");
    Play(scene, "empty", "zero_shader");
    Run(scene, 1.0f);
    EXPECT_TRUE(Playing(scene, "empty", kModelKind));
    EXPECT_FALSE(Playing(scene, "empty", kShaderKind));
}

TEST_F(SceneFrameSubAnimationsTest, AnOwnModelCarriesItsMotionToTheLayer) {
    TestScene scene(world_, Scene(kAnimations, std::string(kLamp) + R"(<box shader="scene/white" size="10 10"/>)"));
    Play(scene, "lamp", "arm");
    Play(scene, "box", "wave");
    CorvaneEngine::GUIWindow& control = *Sprite(scene, "lamp").GetControl();
    // The skinned model moves its layer through a matrix of its own, while the morph quad only
    // shifts the sprite's position.
    EXPECT_TRUE(control.usesOwnMatrix);
    EXPECT_FALSE(Sprite(scene, "box").GetControl()->usesOwnMatrix);
    Run(scene, 0.5f);
    // The morph quad's bounds start 10 units further right each frame: 2 frames in.
    EXPECT_FLOAT_EQ(Sprite(scene, "box").GetPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "box").GetPosition().y, 0.0f);
    // The arm has now run 1.5 s at speed 1, past its second and last frame, so it has stopped and
    // holds the pose the matrix is checked against.
    Run(scene, 1.0f);
    EXPECT_FALSE(Playing(scene, "lamp", kModelKind));
    // At the last frame the bone doubles x and moves by (4, 0, 0). A point (u, v) of the unit
    // quad: scaled to 40 × 20, centred on (20, 10, 0.5), doubled in x, moved by 4, then to
    // the control's centre (120, 60): x = 80u + 84, y = 20v + 50, z = -0.5.
    ASSERT_EQ(control.GetParentPosition().x, 0.0f);
    ASSERT_EQ(control.GetParentPosition().y, 0.0f);
    const CorvaneEngine::Matrix4 expected{{80, 0, 0, 84, 0, 20, 0, 50, 0, 0, 1, -0.5f, 0, 0, 0, 1}};
    // The translation sits in elements 3, 7 and 11. The index is printed on failure to show which
    // element is off.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(control.ownMatrix.m[i], expected.m[i], 1e-4f) << i;
}

// Fields 1 to 9 of a control block, then the range, the counted loop and the name.
std::string FrameBlock(uint32_t kind, float time, uint32_t frameA, uint32_t last, const std::string& name) {
    // The flags need the explicit length, since their first byte is zero and would end a plain C
    // string. Speed 4 and count 3 are fixed here, so the block fits only the two "thrice"
    // animations.
    return SceneTest::RunningBlock(kind) + LeF32(4.0f) + LeF32(time) + std::string("\x00\x01\x01", 3) + LeU32(0) +
           LeU32(frameA) + LeU32(frameA + 1) + LeF32(0.0f) + LeU32(0) + LeU32(0) + LeU32(last) + '\x01' + LeU32(3) +
           LeU32(0) + SceneTest::ShortText(name);
}

TEST_F(SceneFrameSubAnimationsTest, AStateSavedWhilePausedWritesItsBlockAndComesBackRunning) {
    const std::string xml = Scene(kAnimations, kLamp);
    TestScene written(world_, xml);
    Play(written, "lamp", "thrice_model");
    Play(written, "lamp", "thrice_shader");
    Run(written, 0.5f);
    written.layers->SetAnimationsPaused(true);
    // Four steps before the pause bring the time to 4 × 0.5 = 2. If these two paused steps counted
    // as well, the blocks would hold 3.
    Run(written, 0.25f);
    EXPECT_EQ(SavedBlock(written, "lamp", kModelKind), FrameBlock(kModelKind, 2.0f, 2, 4, "scene/wave"));
    EXPECT_EQ(SavedBlock(written, "lamp", kShaderKind), FrameBlock(kShaderKind, 2.0f, 2, 3, "scene/tiles"));
    // An inactive kind writes the initial values.
    TestScene idle(world_, xml);
    // The zeros cover speed, time and the three flags (11 bytes), then the rest of control, range
    // and counted loop (12 + 12 + 9 = 33). The number between them is 0 in a running block.
    EXPECT_EQ(SavedBlock(idle, "lamp", kShaderKind), LeU32(kShaderKind) + std::string("\x01\x00\x00\x00", 4) +
                                                         std::string(11, '\0') + LeU32(0xFFFFFFFFu) +
                                                         std::string(33, '\0') + SceneTest::ShortText(""));

    TestScene read(world_, xml);
    SaveAndRestore(written, read);
    // The state was saved while paused, but the pause is not carried over. The source scene is
    // released next, so that both scenes continue from the same point.
    EXPECT_FALSE(Control(read, "lamp", kShaderKind)->paused);
    written.layers->SetAnimationsPaused(false);
    int frames = 0;
    while ((Playing(written, "lamp", kModelKind) || Playing(written, "lamp", kShaderKind)) && frames < 100) {
        Frames(written, 1, 125);
        Frames(read, 1, 125);
        for (uint32_t kind : {kModelKind, kShaderKind}) {
            // Comparing after every step requires both scenes to stop in the same frame, which
            // also checks the restored time and the passes left.
            EXPECT_EQ(Playing(read, "lamp", kind), Playing(written, "lamp", kind)) << kind << " frame " << frames;
        }
        ++frames;
    }
    // The rest of the first pass takes far fewer than ten steps, so this shows that the later
    // passes were run too.
    EXPECT_GT(frames, 10);
    EXPECT_FALSE(Playing(read, "lamp", kModelKind));
    EXPECT_FALSE(Playing(read, "lamp", kShaderKind));
}

}  // namespace
