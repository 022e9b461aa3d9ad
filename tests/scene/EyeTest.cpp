// The eye effect: a pupil window under the layer's window that sits on a circle around the
// layer origin, on the pointer's side.
#include "engine/gui/GUIWindow.h"
#include "scene/Eye.h"
#include "tests/scene/LayerEffectsTestWorld.h"
#include "tests/scene/SceneTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using SceneTest::FatalText;
using SceneTest::MovePointer;
using SceneTest::StepWithEffects;

// Puts the attributes into a scene with one "eye" layer at (400, 300), the point from which the
// tests measure pointer offsets. The attributes string must end up inside the tag, so its values
// carry their own quotes.
std::string EyeScene(const std::string& attributes) {
    return R"(<room><layers><eye position="400 300" )" + attributes + R"(/></layers></room>)";
}

class EyeTest : public ::testing::Test {
protected:
    // The picture has to be on disk before an eye updates, because a missing file is fatal, as the
    // last test shows.
    EyeTest() { SceneTest::WritePupil(world_); }

    SceneTest::SceneWorld world_;
};

TEST_F(EyeTest, ThePupilSitsOnTheCircleTowardsThePointer) {
    struct Case {
        const char* radiusAttribute;
        float pointerX, pointerY;
        float expectedX, expectedY;  // the pupil's corner, relative to the layer (pupil 8 × 6)
    };
    const Case cases[] = {
        {R"(radius="20")", 400, 300, 20 - 4, -3},   // at the centre: to the right
        {R"(radius="20")", 400, 500, -4, 20 - 3},   // straight above
        {R"(radius="20")", 100, 300, -20 - 4, -3},  // to the left, far away
        {R"(radius="20")", 403, 304, 12 - 4, 16 - 3},
        {R"(radius="0")", 700, 100, -4, -3},  // radius 0 stays centred
        {"", 400, 100, -4, -10 - 3},          // no radius: 10
    };
    // The offset from (400, 300) is scaled to the radius, then half the pupil is taken off to get
    // its corner. For pointer (403, 304) the offset is (3, 4) with length 5, so radius 20 gives
    // (12, 16) and the corner is (8, 13). At the centre there is no direction to scale, and the
    // expected side is the right.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radiusAttribute) + " pointer " + std::to_string(c.pointerX) + "," +
                     std::to_string(c.pointerY));
        SceneTest::TestScene scene(world_, EyeScene(std::string(R"(image="data\eye\pupil.png" )") + c.radiusAttribute));
        SceneTools::Eye eye(scene.Layer("eye"), &world_.Resources());
        MovePointer(world_, c.pointerX, c.pointerY);
        StepWithEffects(world_, scene, {&eye});
        ASSERT_NE(eye.GetPupilWindow(), nullptr);
        EXPECT_EQ(eye.GetPupilWindow()->GetParent(), &scene.Window("eye"));
        EXPECT_NEAR(eye.GetPupilWindow()->GetPosition().x, c.expectedX, 1e-4f);
        EXPECT_NEAR(eye.GetPupilWindow()->GetPosition().y, c.expectedY, 1e-4f);
        EXPECT_EQ(eye.GetPupilWindow()->GetSize().x, 8.0f);
        EXPECT_EQ(eye.GetPupilWindow()->GetSize().y, 6.0f);
    }
}

TEST_F(EyeTest, FadingTheLayerOutRemovesThePupilAndFadingItInMakesANewOne) {
    SceneTest::TestScene scene(world_, EyeScene(R"(image="data\eye\pupil.png" radius="20")"));
    SceneTools::Eye eye(scene.Layer("eye"), &world_.Resources());
    StepWithEffects(world_, scene, {&eye});
    ASSERT_NE(eye.GetPupilWindow(), nullptr);
    // Taken while the pupil exists, so the later checks don't depend on how many other windows the
    // GUI holds.
    const size_t windowsWithPupil = world_.GUI().GetWindows().Size();

    scene.Window("eye").SetAlpha(0.0f);
    StepWithEffects(world_, scene, {&eye});
    EXPECT_EQ(eye.GetPupilWindow(), nullptr);
    // One window fewer shows that the pupil left the GUI too, rather than only being forgotten by
    // the eye.
    EXPECT_EQ(world_.GUI().GetWindows().Size(), windowsWithPupil - 1);

    scene.Window("eye").SetAlpha(0.5f);
    // The pointer moves while there is no pupil, so the new one must be placed in the step that
    // makes it: straight above, 20 - 3 = 17.
    MovePointer(world_, 400, 500);
    StepWithEffects(world_, scene, {&eye});
    ASSERT_NE(eye.GetPupilWindow(), nullptr);
    EXPECT_EQ(world_.GUI().GetWindows().Size(), windowsWithPupil);
    EXPECT_NEAR(eye.GetPupilWindow()->GetPosition().y, 17.0f, 1e-4f);
}

TEST_F(EyeTest, AMissingImageIsFatal) {
    SceneTest::TestScene unnamed(world_, EyeScene(R"(image="")"));
    // An empty name fails in the constructor. A name without a file behind it gets through the
    // constructor below and fails in Update.
    EXPECT_EQ(FatalText([&] { SceneTools::Eye eye(unnamed.Layer("eye"), nullptr); }), u"Eye images incorrect!");

    SceneTest::TestScene missing(world_, EyeScene(R"(image="data\eye\none.png")"));
    SceneTools::Eye eye(missing.Layer("eye"), nullptr);
    EXPECT_EQ(FatalText([&] { eye.Update(false); }), u"Eye image not found!");
    EXPECT_EQ(eye.GetPupilWindow(), nullptr);
}

}  // namespace
