// The sub-animations that run over time on the layer's clock: fade, movement, scale and
// rotate. Frames have fixed lengths on the manual clock; state blocks are compared with
// bytes spelled out field by field.
#include "engine/core/FileBinary.h"
#include "engine/core/FileError.h"
#include "engine/core/Random.h"
#include "scene/SceneAnimationState.h"
#include "scene/subanimations/SceneMovementSubAnimationState.h"
#include "scene/subanimations/SceneRotateSubAnimation.h"
#include "scene/subanimations/SceneSubAnimationState.h"
#include "tests/scene/SceneTestBytes.h"
#include "tests/scene/subanimations/SceneSubAnimationRun.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/TempDir.h"
#include "tools/Sprite2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::TestScene;
using SceneTools::SceneLayer;

using SceneTest::RunningBlock;
using SceneTest::Scene;

// Adds nothing of its own. The world, the temporary directory and helpers such as Play, Run,
// Frames and SavedBlock come from the base class; this class gives the tests their suite name.
class SceneTimedSubAnimationsTest : public SceneTest::SubAnimationRun {};

// One layer named lamp, with no alpha, position or scale given, so the tests start from the
// sprite's defaults.
const char* const kQuad = R"(<lamp shader="scene/white" size="10 10"/>)";

TEST_F(SceneTimedSubAnimationsTest, AFadeOfNoTimeSetsItsEndAtTheFirstUpdateAndPulsesCompleteInTheNext) {
    TestScene scene(world_, Scene(R"(<out><fade alpha="0.2 0.7" time="0"/></out>)", kQuad));
    Play(scene, "lamp", "out");
    // The change alone leaves the opacity untouched. The first update then goes straight to the
    // end value 0.7, and the start value 0.2 is not seen at either check.
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetAlpha(), 1.0f);
    Frames(scene, 1, 16);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetAlpha(), 0.7f);
    EXPECT_FALSE(Playing(scene, "lamp", SceneTools::kFadeKind));
    // Three frames in a row show the order: the fade stops, completion is reported in the next
    // frame, and one frame later the report is gone. Code waiting for completion has to look in
    // that one frame.
    EXPECT_FALSE(Complete(scene, "lamp", SceneTools::kFadeKind));
    Frames(scene, 1, 16);
    EXPECT_TRUE(Complete(scene, "lamp", SceneTools::kFadeKind));
    Frames(scene, 1, 16);
    EXPECT_FALSE(Complete(scene, "lamp", SceneTools::kFadeKind));
}

TEST_F(SceneTimedSubAnimationsTest, FadesMoveTheOpacityOnTheLayerClock) {
    TestScene scene(world_, Scene(R"(<once><fade alpha="0 1" time="1"/></once>
                                     <looping><fade alpha="0 1" time="1" loop="1"/></looping>
                                     <slower><fade time="2"/></slower>
                                     <tinted><fade color="1 0 0 0.25" time="1"/></tinted>
                                     <keep><fade time="1"/></keep>)",
                                  R"(<a shader="scene/white" size="10 10"/><b shader="scene/white" size="10 10"/>
                                     <c shader="scene/white" size="10 10"/><d shader="scene/white" size="10 10"/>
                                     <e shader="scene/white" size="10 10" alpha="0.6"/>)"));
    // Each layer stands for one case: a runs once, b loops, c and d get a second change on top of
    // the first, and e has a creation opacity of 0.6.
    Play(scene, "a", "once");
    Play(scene, "b", "looping");
    // Without alpha the later change keeps 0 to 1; a colour sets the opacity at once.
    Play(scene, "c", "once");
    // "slower" gives only a time, so c goes on from 0 to 1 but over 2 s; after 0.5 s it must show
    // 0.25.
    Play(scene, "c", "slower");
    Play(scene, "d", "once");
    Play(scene, "d", "tinted");
    EXPECT_FLOAT_EQ(Sprite(scene, "d").GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(Sprite(scene, "d").GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "d").GetColor().g, 0.0f);
    // The first change without alpha fades from the creation opacity to itself.
    Play(scene, "e", "keep");

    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "c").GetAlpha(), 0.25f);
    // The colour's opacity of 0.25 lasted only until the fade's next update: 0.5 s into the kept
    // fade from 0 to 1 over 1 s gives 0.5.
    EXPECT_FLOAT_EQ(Sprite(scene, "d").GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "e").GetAlpha(), 0.6f);
    Run(scene, 2.0f);
    // 2.5 times its time past its start a looping fade shows the middle value.
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetAlpha(), 0.5f);
    EXPECT_TRUE(Playing(scene, "b", SceneTools::kFadeKind));
    // At 2.5 s the single fades are past their ends and must hold 1 instead of running on beyond
    // it.
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetAlpha(), 1.0f);
    EXPECT_FALSE(Playing(scene, "a", SceneTools::kFadeKind));
    EXPECT_FLOAT_EQ(Sprite(scene, "c").GetAlpha(), 1.0f);
}

TEST_F(SceneTimedSubAnimationsTest, PausingAFadeKeepsItsStartSoItJumpsOnResume) {
    TestScene scene(world_, Scene(R"(<out><fade alpha="1 0" time="2"/></out>)", kQuad));
    Play(scene, "lamp", "out");
    Run(scene, 0.5f);
    scene.layers->SetAnimationsPaused(true);
    Run(scene, 1.0f);
    // 0.5 s of a 2 s fade from 1 to 0 gives 0.75, and the paused second leaves it there.
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetAlpha(), 0.75f);
    scene.layers->SetAnimationsPaused(false);
    // One frame of 1 ms is enough to show the jump. The paused second counts, so 1.501 of 2 s have
    // passed and the opacity is about 0.2495, within the tolerance.
    Frames(scene, 1, 1);
    EXPECT_NEAR(Sprite(scene, "lamp").GetAlpha(), 0.25f, 0.001f);
}

TEST_F(SceneTimedSubAnimationsTest, AFadeSavedMidRunWritesItsBlockAndRestoresToTheSameEnd) {
    const std::string xml = Scene(R"(<out><fade alpha="1 0.2" time="2"/></out>)", kQuad);
    TestScene written(world_, xml);
    // Lets the layer clock run before the fade starts, so that the start time in the block is 0.25
    // and not a zero that could be mistaken for an unset field.
    Run(written, 0.25f);
    Play(written, "lamp", "out");
    Run(written, 1.0f);
    // After the common opening come the time, the two opacities, a zero byte and the start on the
    // layer clock. The opacity reached at the moment of saving is not among them; it follows from
    // the clock.
    EXPECT_EQ(SavedBlock(written, "lamp", SceneTools::kFadeKind),
              RunningBlock(SceneTools::kFadeKind) + LeF32(2.0f) + LeF32(1.0f) + LeF32(0.2f) + '\0' + LeF32(0.25f));
    // An inactive fade writes the state's initial values.
    TestScene idle(world_, xml);
    // The kind field is 0 here and not the fade's kind, as nothing has been played on this layer.
    EXPECT_EQ(
        SavedBlock(idle, "lamp", SceneTools::kFadeKind),
        LeU32(0) + std::string("\x01\x00\x00\x00", 4) + LeF32(0.0f) + LeF32(1.0f) + LeF32(1.0f) + '\0' + LeF32(0.0f));

    TestScene read(world_, xml);
    SaveAndRestore(written, read);
    EXPECT_TRUE(Playing(read, "lamp", SceneTools::kFadeKind));
    Run(read, 1.0f);
    EXPECT_NEAR(Sprite(read, "lamp").GetAlpha(), 0.2f, 1e-6f);
    // 1 s before saving and 1 s after are exactly the fade's 2 s. The end value is reached, but
    // the fade still counts as playing until a later frame goes past its time.
    EXPECT_TRUE(Playing(read, "lamp", SceneTools::kFadeKind));
    Run(read, 0.5f);
    EXPECT_FALSE(Playing(read, "lamp", SceneTools::kFadeKind));
    EXPECT_FLOAT_EQ(Sprite(read, "lamp").GetAlpha(), 0.2f);
}

// Coordinates may be separated by a comma or a blank, and the point elements may have other names,
// as the q in "set" shows. The walks are sized for easy sums: each 100-unit segment at speed 100
// takes 1 s, and "grow" goes from 1 to 2 in 1 s.
const char* const kWalks = R"(
    <walk><movement speed="100" loop="0"><points><p>0,0</p><p>100,0</p><p>100 100</p></points></movement></walk>
    <round><movement speed="100" loop="1"><points><p>0,0</p><p>100,0</p><p>100,100</p></points></movement></round>
    <repeat><movement speed="10" loop="0"><points><p>0,0</p><p>0.00005,0</p><p>10,0</p></points></movement></repeat>
    <curve><movement speed="50" loop="0" spline="1"><points><p>0,0</p><p>100,0</p></points></movement></curve>
    <grow><scale speed="1" loop="0"><points><p>1,1</p><p>2,1</p></points></scale></grow>
    <set><scale><points><q>2,3</q></points></scale></set>)";

// A point as the saved blocks hold it, x first and then y.
std::string Point(float x, float y) { return LeF32(x) + LeF32(y); }

TEST_F(SceneTimedSubAnimationsTest, ASegmentWalkReachesEachPointAtTheSpeedThenCompletes) {
    TestScene scene(world_, Scene(kWalks, kQuad));
    Play(scene, "lamp", "walk");
    Run(scene, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetPosition().y, 0.0f);
    // 1.5 s at 100 units per second is 150 units: the first segment's 100 and then 50 along the
    // second.
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetPosition().y, 50.0f);
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "lamp").GetPosition().y, 100.0f);
    // A walk stops in the very frame that reaches its last point, and completion follows in the
    // next one.
    EXPECT_FALSE(Playing(scene, "lamp", SceneTools::kMovementKind));
    Frames(scene, 1, 125);
    EXPECT_TRUE(Complete(scene, "lamp", SceneTools::kMovementKind));
}

TEST_F(SceneTimedSubAnimationsTest, TimeOffsetsStartTheWalkFurtherOnAndALoopHasNoClosingSegment) {
    struct Case {
        const char* animation;
        float timeOffset;
        uint32_t milliseconds;
        CorvaneEngine::Vector2 position;
    };
    // A pass of "round" is 200 units or 2 s, so 2.5 s leaves 0.5 s and x = 50; a segment back to
    // the start would put it on the diagonal instead. The 1 ms frame adds 0.1 units. At 40000.5 s,
    // floats are 1/256 s apart and 1 ms would be lost, so the 20000 whole passes have to come off
    // before it is added.
    const Case cases[] = {
        {"walk", 1.5f, 1, {100.0f, 50.1f}},
        // 2.5 s of a looping walk: back on the first segment, not on a way home.
        {"round", 0.0f, 2500, {50.0f, 0.0f}},
        {"round", 2.5f, 1, {50.1f, 0.0f}},
        // A huge offset takes whole passes off at once.
        {"round", 4.0e4f + 0.5f, 1, {50.1f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " " + std::to_string(c.timeOffset));
        // A new scene for each case, so that neither the position nor the clock carries over.
        TestScene scene(world_, Scene(kWalks, kQuad));
        Play(scene, "lamp", c.animation, c.timeOffset);
        if (c.milliseconds > 1) {
            Run(scene, static_cast<float>(c.milliseconds) / 1000.0f);
        } else {
            // One frame of 1 ms, as the offset takes effect in an update and nearly no time should
            // be added to it.
            Frames(scene, 1, 1);
        }
        EXPECT_NEAR(Sprite(scene, "lamp").GetPosition().x, c.position.x, 0.01f);
        EXPECT_NEAR(Sprite(scene, "lamp").GetPosition().y, c.position.y, 0.01f);
    }
}

TEST_F(SceneTimedSubAnimationsTest, ATwoPointCurveBendsThroughTwoDrawnPointsAndTakesTheStraightTime) {
    TestScene scene(world_, Scene(kWalks, kQuad));
    CorvaneEngine::SetRandomSeed(1235);
    // The test draws the same two numbers as the change will, in the same order: a is half the
    // first draw, c is 0.5 plus half the second. With draws of 0.4 and 0.6, a = 0.2 and c = 0.8,
    // and the inner points are (20, 8) and (80, -8).
    const float a = CorvaneEngine::RandomFloat() / 2.0f;
    const float c = 0.5f + CorvaneEngine::RandomFloat() / 2.0f;
    // Seeded again so that Play gets the numbers just used. Any other draw between here and the
    // curve's own would shift them and break the comparison.
    CorvaneEngine::SetRandomSeed(1235);
    Play(scene, "lamp", "curve");
    // d = (100, 0), its perpendicular (0, 100).
    const std::string points = LeU32(4) + Point(0, 0) + Point(a * 100.0f, a * c / 2.0f * 100.0f) +
                               Point(c * 100.0f, -a * c / 2.0f * 100.0f) + Point(100, 0);
    const std::string block = SavedBlock(scene, "lamp", SceneTools::kMovementKind);
    // The points stand at the end of the block, before one last 4-byte float, so they are cut out
    // from the back. They are compared bit by bit, which ties the formula above to the order of
    // its multiplications.
    EXPECT_EQ(block.substr(block.size() - points.size() - 4, points.size()), points);

    Run(scene, 0.5f);
    EXPECT_GT(std::fabs(Sprite(scene, "lamp").GetPosition().y), 0.1f);
    // The straight way of 100 units at speed 50 takes 2 s. The curve is longer but must keep that
    // time: still playing at 1.75 s, finished at 2.25 s.
    Run(scene, 1.25f);
    EXPECT_TRUE(Playing(scene, "lamp", SceneTools::kMovementKind));
    Run(scene, 0.5f);
    EXPECT_FALSE(Playing(scene, "lamp", SceneTools::kMovementKind));
    EXPECT_NEAR(Sprite(scene, "lamp").GetPosition().x, 100.0f, 0.01f);
    EXPECT_NEAR(Sprite(scene, "lamp").GetPosition().y, 0.0f, 0.01f);
}

TEST_F(SceneTimedSubAnimationsTest, ScalesWalkSizesAndASingleSizeIsSetAtOnce) {
    TestScene scene(world_,
                    Scene(kWalks, R"(<a shader="scene/white" size="10 10"/><b shader="scene/white" size="10 10"/>)"));
    Play(scene, "a", "grow");
    // A list with one size has nowhere to walk, so it needs no speed and does not count as
    // playing.
    Play(scene, "b", "set");
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetScale().x, 1.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetScale().y, 3.0f);
    EXPECT_FALSE(Playing(scene, "b", SceneTools::kScaleKind));
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetScale().x, 2.0f);
    EXPECT_FALSE(Playing(scene, "a", SceneTools::kScaleKind));
    Frames(scene, 1, 125);
    EXPECT_TRUE(Complete(scene, "a", SceneTools::kScaleKind));
}

// The walk part of a movement or scale block: 0.5 s into a walk at 100 units per second
// on its first 100-unit segment.
std::string HalfwayWalk(float speed, const std::string& points, uint32_t lastFrame) {
    // The 0.5 appears twice: as the time walked and as the blend between points 0 and 1, equal
    // because the first segment takes 1 s. The last frame is the index of the last point, so 2 for
    // three points. Strings that contain zero bytes are given their length.
    return std::string(1, '\0') +                                        // loop
           LeF32(1.0f) + LeF32(0.5f) + std::string("\x00\x01\x01", 3) +  // walker speed, time, flags
           LeU32(0) + LeU32(0) + LeU32(1) + LeF32(0.5f) +                // animation, frames, blend
           LeU32(0) + LeU32(1) + LeU32(0) + LeU32(0) + LeU32(lastFrame) + LeF32(speed) + points;  // indices, range
}

TEST_F(SceneTimedSubAnimationsTest, WalksSavedMidRunWriteTheirBlocksAndRestoreToTheSameEnd) {
    // "wide" covers 200 units at speed 200, again 1 s, so halfway through it has the same time and
    // blend as the walk and can share the helper.
    const std::string xml = Scene(
        kWalks +
            std::string(R"(<wide><scale speed="200" loop="0"><points><p>0,1</p><p>200,1</p></points></scale></wide>)"),
        kQuad);
    TestScene written(world_, xml);
    Play(written, "lamp", "walk");
    // A change to a scale leaves the movement running, as they are separate kinds on one layer;
    // both blocks are then saved in mid-run.
    Play(written, "lamp", "wide");
    Run(written, 0.5f);
    // The movement block has one more byte than the scale block before the walk part, for the
    // spline setting.
    EXPECT_EQ(SavedBlock(written, "lamp", SceneTools::kMovementKind),
              RunningBlock(SceneTools::kMovementKind) + '\0' +
                  HalfwayWalk(100.0f, LeU32(3) + Point(0, 0) + Point(100, 0) + Point(100, 100), 2) + LeF32(0.0f));
    EXPECT_EQ(SavedBlock(written, "lamp", SceneTools::kScaleKind),
              RunningBlock(SceneTools::kScaleKind) + HalfwayWalk(200.0f, LeU32(2) + Point(0, 1) + Point(200, 1), 1) +
                  LeF32(0.0f));

    TestScene read(world_, xml);
    SaveAndRestore(written, read);
    Run(read, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(read, "lamp").GetPosition().x, 100.0f);
    // The scale ends after 1 s in total while the movement has its second segment still to go, so
    // the two must be restored independently.
    EXPECT_FALSE(Playing(read, "lamp", SceneTools::kScaleKind));
    EXPECT_FLOAT_EQ(Sprite(read, "lamp").GetScale().x, 200.0f);
    Run(read, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(read, "lamp").GetPosition().y, 100.0f);
    EXPECT_FALSE(Playing(read, "lamp", SceneTools::kMovementKind));
}

TEST_F(SceneTimedSubAnimationsTest, RepeatedPointsAreDroppedFromTheWalk) {
    TestScene scene(world_, Scene(kWalks, kQuad));
    Play(scene, "lamp", "repeat");
    // Saved before any frame has run, so the points must be dropped when the walk is set up. Of
    // three points, the second lies 0.00005 from the first and goes, which leaves a count of 2.
    const std::string block = SavedBlock(scene, "lamp", SceneTools::kMovementKind);
    const std::string points = LeU32(2) + Point(0, 0) + Point(10, 0);
    EXPECT_EQ(block.substr(block.size() - points.size() - 4, points.size()), points);
}

TEST_F(SceneTimedSubAnimationsTest, WalkBlocksWhoseCountsOrIndicesOverrunTheirPointsAreDamagedFiles) {
    // Writes a full block for a walk that is not running, with the fields under test left open:
    // both point indices, the last frame, and a count that need not match the points given.
    const auto walkBlock = [](uint32_t indexA, uint32_t indexB, uint32_t lastFrame, uint32_t count,
                              const std::string& points) {
        // Flags, spline and loop, then the walker block.
        return LeU32(SceneTools::kMovementKind) + std::string(6, '\0') + LeF32(0.0f) + LeF32(0.0f) +
               std::string(3, '\0') + LeU32(0) + LeU32(0) + LeU32(0) + LeF32(0.0f) + LeU32(indexA) + LeU32(indexB) +
               LeU32(0) + LeU32(0) + LeU32(lastFrame) + LeF32(1.0f) + LeU32(count) + points + LeF32(0.0f);
    };
    const std::string two = Point(0, 0) + Point(1, 1);
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    // Indices must be below the count, except that an empty walk with all of them 0 is valid. The
    // huge count times 8 bytes a point is exactly 2 to the power 32, which is 0 in 32 bits, so a
    // size check done in 32 bits would let it pass.
    const Case cases[] = {
        {"fits", walkBlock(0, 1, 1, 2, two), false},
        {"never ran", walkBlock(0, 0, 0, 0, ""), false},
        {"count beyond the file", walkBlock(0, 1, 1, 0x20000000u, two), true},
        {"index a outside", walkBlock(2, 1, 1, 2, two), true},
        {"index b outside", walkBlock(0, 0xFFFFFFFFu, 1, 2, two), true},
        {"index without points", walkBlock(0, 1, 0, 0, ""), true},
        {"last frame outside", walkBlock(0, 1, 5, 2, two), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.Write("walk.bin", c.bytes);
        const std::u16string path = SceneTest::EnginePath(dir_.Path() / "walk.bin");
        SceneTools::SceneMovementSubAnimationState state;
        state.kind = SceneTools::kMovementKind;
        std::u16string error;
        // Opening and loading are both inside the try, and the message stays empty when neither
        // throws. Any other kind of exception is not caught and fails the test.
        try {
            CorvaneEngine::FileBinary file(path, false, 0);
            state.Load(file);
        } catch (const CorvaneEngine::FileError& fault) {
            error = fault.GetMessage();
        }
        EXPECT_EQ(error, c.damaged ? u"Incorrect '" + path + u"' file format" : u"");
    }
}

// Two angles are a start and an end; with one, the turn starts from the sprite's present angle.
// Without a loop attribute a turn loops, as "spin" does.
const char* const kTurns = R"(
    <quarter><rotate angle="0 90" speed="45" loop="0"/></quarter>
    <spin><rotate angle="0 90" speed="45"/></spin>
    <onward><rotate angle="90" speed="60" loop="0"/></onward>
    <corner><rotate angle="0 10" speed="1" pivot="bottom right"/></corner>
    <at><rotate angle="0 10" speed="1" point="3 4"/></at>)";

TEST_F(SceneTimedSubAnimationsTest, RotationsTurnAtTheirSpeedOnceOrLooping) {
    TestScene scene(world_,
                    Scene(kTurns, R"(<a shader="scene/white" size="40 20"/><b shader="scene/white" size="40 20"/>
                                             <c shader="scene/white" size="40 20"/>)"));
    Play(scene, "a", "quarter");
    Play(scene, "b", "spin");
    // Set before the change, so that "onward" starts at 30 degrees: 0.5 s at 60 degrees per second
    // brings it to 60.
    scene.Layer("c").GetSprite()->SetRotation({0.0f, 0.0f}, 30.0f);
    Play(scene, "c", "onward");
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "c").GetRotationAngle(), 60.0f);
    Run(scene, 0.5f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetRotationAngle(), 45.0f);
    // With neither pivot nor point given, the sprite turns about the middle of its 40 by 20 size.
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetPivot().x, 20.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetPivot().y, 10.0f);
    Run(scene, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetRotationAngle(), 90.0f);
    // Exactly 2 s at 45 degrees per second reaches 90, and the turn still counts as playing. The
    // next frame stops it without going past 90, and the one after reports completion.
    EXPECT_TRUE(Playing(scene, "a", SceneTools::kRotateKind));
    Frames(scene, 1, 125);
    EXPECT_FALSE(Playing(scene, "a", SceneTools::kRotateKind));
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetRotationAngle(), 90.0f);
    // 2.125 s of the looping turn: 90 degrees and 5.625 more.
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetRotationAngle(), 5.625f);
    EXPECT_TRUE(Playing(scene, "b", SceneTools::kRotateKind));
    Frames(scene, 1, 125);
    EXPECT_TRUE(Complete(scene, "a", SceneTools::kRotateKind));
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetRotationAngle(), 11.25f);
}

TEST_F(SceneTimedSubAnimationsTest, PivotWordsPickCornersAndEdgesOfTheControl) {
    struct Case {
        const char* words;
        CorvaneEngine::Vector2 pivot;
    };
    const CorvaneEngine::Vector2 size{40.0f, 20.0f};
    // y grows upwards, so bottom is 0 and top is 20. A direction that is not named falls to the
    // middle, and "center" wins over "left" for the x value.
    for (const Case c : {Case{"bottom right", {40, 0}}, Case{"top left", {0, 20}}, Case{"center left", {20, 10}},
                         Case{"left", {0, 10}}, Case{"top", {20, 20}}, Case{"middle", {20, 10}}}) {
        SCOPED_TRACE(c.words);
        const CorvaneEngine::Vector2 pivot = SceneTools::SceneRotateSubAnimation::PivotFromWords(c.words, size);
        EXPECT_FLOAT_EQ(pivot.x, c.pivot.x);
        EXPECT_FLOAT_EQ(pivot.y, c.pivot.y);
    }
    TestScene scene(world_,
                    Scene(kTurns, R"(<a shader="scene/white" size="40 20"/><b shader="scene/white" size="40 20"/>)"));
    Play(scene, "a", "corner");
    Play(scene, "b", "at");
    Run(scene, 0.25f);
    // The same words through the scene's XML. A "point" is taken as given and not scaled by the
    // control's size.
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetPivot().x, 40.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "a").GetPivot().y, 0.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetPivot().x, 3.0f);
    EXPECT_FLOAT_EQ(Sprite(scene, "b").GetPivot().y, 4.0f);
}

TEST_F(SceneTimedSubAnimationsTest, PausedTurnsJumpOnResumeAndSavedTurnsRestoreToTheSameEnd) {
    const std::string xml = Scene(kTurns, R"(<a shader="scene/white" size="40 20"/>)");
    TestScene written(world_, xml);
    Run(written, 0.5f);
    Play(written, "a", "quarter");
    Run(written, 0.5f);
    written.layers->SetAnimationsPaused(true);
    Run(written, 0.5f);
    // 0.5 s at 45 degrees per second is 22.5, held while paused.
    EXPECT_FLOAT_EQ(Sprite(written, "a").GetRotationAngle(), 22.5f);
    // After the common opening the block holds the two angles with a time between them, the pivot
    // 20, 10, the speed and a zero byte, but not the 22.5 degrees reached.
    EXPECT_EQ(SavedBlock(written, "a", SceneTools::kRotateKind), RunningBlock(SceneTools::kRotateKind) + LeF32(0.0f) +
                                                                     LeF32(0.5f) + LeF32(90.0f) + LeF32(20.0f) +
                                                                     LeF32(10.0f) + LeF32(45.0f) + '\0');

    TestScene read(world_, xml);
    SaveAndRestore(written, read);
    written.layers->SetAnimationsPaused(false);
    // The paused half second counts on resume: 1.001 s give 45.045 degrees, inside the tolerance.
    Frames(written, 1, 1);
    EXPECT_NEAR(Sprite(written, "a").GetRotationAngle(), 45.0f, 0.05f);
    // The restored turn has the paused time behind it too, 1 s in all, so one more second ends at
    // 90. It moves without being resumed, so the pause itself did not come over with the state.
    Run(read, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(read, "a").GetRotationAngle(), 90.0f);
    Run(read, 0.25f);
    EXPECT_FALSE(Playing(read, "a", SceneTools::kRotateKind));
}

}  // namespace
