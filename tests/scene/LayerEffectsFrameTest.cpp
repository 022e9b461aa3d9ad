// The layer effects in frames drawn by the software device and read back, and the effects a
// scene file's layers ask for through their "effect" attribute.
#include "engine/graphics/Image.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/SoftwareGraphicsDevice.h"
#include "engine/gui/GUIWindow.h"
#include "scene/Eye.h"
#include "scene/Flashlight.h"
#include "scene/GaussianBlur.h"
#include "scene/SceneEffectsManager.h"
#include "scene/SceneLayer.h"
#include "scene/SceneLayerEffects.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneVariableManager.h"
#include "tests/scene/LayerEffectsTestWorld.h"
#include "tests/support/HalfSizeScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using SceneTest::MovePointer;
using SceneTest::StepWithEffects;

// Starts from the source directory set at build time, so the tests find their pictures from
// whatever directory they are run in.
std::filesystem::path Golden(const char* name) {
    return std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/scene/data" / name;
}

// The 800 × 600 screen is halved before the comparison, which is why the golden files have 400x300
// in their names. An empty text means the pictures match; otherwise the text tells the difference.
void ExpectScreenLike(const char* golden) {
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    const std::string mismatch = TestSupport::CompareWithGolden(Golden(golden), TestSupport::HalfSizeScreen(screen), 2);
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// Triangles the software device has drawn on its reference path rather than a fast span loop.
uint64_t ReferenceTriangles() {
    // Gives all bits set when the render system or its device is of another kind. Callers must
    // check for that, because two such values are equal and would look like a frame without
    // reference triangles.
    auto* render = dynamic_cast<CorvaneEngine::RenderSystem_D3D8*>(CorvaneEngine::RenderSystem::Instance());
    auto* device =
        render != nullptr ? dynamic_cast<CorvaneEngine::SoftwareGraphicsDevice*>(render->GetDevice()) : nullptr;
    return device != nullptr ? device->Device().DrawStatistics().referenceTriangles : ~uint64_t{0};
}

// The last frame's picture, halved, against the golden one; the frame drawn on the fast paths
// alone (the effects' pictures are blended 1:1 or scaled, clamped and filtered quads).
void ExpectFrameLike(SceneTest::SceneWorld& world, const SceneTest::TestScene& scene,
                     std::initializer_list<SceneTools::SceneEffectBase*> effects, const char* golden) {
    // The count is read just before the step, so only this frame is judged. Triangles drawn by
    // earlier steps don't matter.
    const uint64_t before = ReferenceTriangles();
    ASSERT_NE(before, ~uint64_t{0}) << "not the software device";
    StepWithEffects(world, scene, effects);
    EXPECT_EQ(ReferenceTriangles(), before);
    ExpectScreenLike(golden);
}

// A 64 × 64 round hole: see-through in the middle, opaque from 30 pixels out (the alpha of a
// 32-bit hole picture is its hole).
void WriteRoundHole(SceneTest::SceneWorld& world, const std::string& relative) {
    TestSupport::Picture hole{64, 64, {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The centre lies between pixels 31 and 32, which keeps the hole symmetric in a
            // picture of even size.
            const double distance = std::hypot(x - 31.5, y - 31.5);
            // The alpha grows evenly with the distance and stops at 255: 15 pixels out it is 127,
            // and from 30 on it is 255. The four middle pixels, about 0.7 away, get 6.
            const auto alpha = static_cast<uint32_t>(std::clamp(distance / 30.0, 0.0, 1.0) * 255.0);
            // Pixels are added row by row, so x has to be the inner loop. The colour bits stay 0,
            // as only the alpha matters for the hole.
            hole.pixels.push_back(alpha << 24);
        }
    }
    world.WritePicture(relative, hole);
}

class LayerEffectsFrameTest : public ::testing::Test {
protected:
    SceneTest::SceneWorld world_;
};

TEST_F(LayerEffectsFrameTest, AnEyeWatchesThePointer) {
    SceneTest::WritePupil(world_);
    SceneTest::TestScene scene(world_, R"(<room><layers>
        <backdrop shader="scene/white" position="0 0" size="800 600" color="0.35 0.45 0.4 1"/>
        <eyeball shader="scene/white" position="370 280" size="60 40" color="0.95 0.93 0.88 1"/>
        <eye position="400 300" effect="eye" image="data\eye\pupil.png" radius="12"/>
      </layers></room>)");
    SceneTools::Eye eye(scene.Layer("eye"), &world_.Resources());
    // The offset from the eye is (300, 200), about 360.6 long. Radius 12 makes it about (10, 6.7),
    // and the pupil's corner lies (4, 3) before that, near (6, 3.7) from the layer's origin.
    MovePointer(world_, 700, 500);
    // The pupil is made in this step, so the frame checked next only has to draw it.
    StepWithEffects(world_, scene, {&eye});
    ExpectFrameLike(world_, scene, {&eye}, "layer_effects_eye_400x300.png");
}

TEST_F(LayerEffectsFrameTest, ANightSceneShowsThroughItsHoleAtThePointer) {
    // Has to come before the first step, since a night layer without its hole picture is fatal.
    WriteRoundHole(world_, "data/night/hole.png");
    SceneTest::TestScene scene(world_, R"(<room><layers>
        <backdrop shader="scene/checker" position="0 0" size="800 600"/>
        <dark effect="night" hole_image="data\night\hole.png"/>
      </layers></room>)");
    SceneTools::Flashlight night(SceneTools::Flashlight::kNight, scene.Layer("dark"), nullptr, &scene.variables);
    MovePointer(world_, 300, 200);
    StepWithEffects(world_, scene, {&night});
    ExpectFrameLike(world_, scene, {&night}, "layer_effects_night_400x300.png");
}

TEST_F(LayerEffectsFrameTest, ADialogOverABlurredCaptureOfTheScene) {
    SceneTest::TestScene scene(world_, R"(<room><layers>
        <backdrop shader="scene/checker" position="0 0" size="800 600"/>
        <bar shader="scene/white" position="100 250" size="600 100" color="0.9 0.9 0.9 1"/>
        <blur effect="blur" radius="8"/>
        <dialog shader="scene/white" position="250 200" size="300 200" color="0.15 0.2 0.35 1"/>
      </layers></room>)");
    SceneTools::GaussianBlur blur(scene.Layer("blur"), nullptr, &scene.variables);
    // The dialog stays hidden while the frames to be captured are drawn, so it can't appear in the
    // blurred picture.
    scene.Window("dialog").SetAlpha(0.0f);
    for (int frame = 0; frame < 2; ++frame) StepWithEffects(world_, scene, {&blur});
    scene.variables.SetVariable("_blur_capture", "1");
    // Shown in the same step as the request. The capture takes the frame presented before, still
    // without the dialog, and the dialog is then drawn sharp on top.
    scene.Window("dialog").SetAlpha(1.0f);
    StepWithEffects(world_, scene, {&blur});
    EXPECT_EQ(scene.variables.GetVariable("_blur_active"), "1");
    // This step makes no new request, so the picture compared is the kept capture, not a blur of a
    // frame that already has the dialog in it.
    ExpectFrameLike(world_, scene, {&blur}, "layer_effects_blur_400x300.png");
}

TEST_F(LayerEffectsFrameTest, LayersOfASceneFileGetTheirEffects) {
    SceneTest::WritePupil(world_);
    // The layers cover an effect each for an eye, a hole and a blur, one layer without an effect,
    // and one whose effect is spelt "Eye".
    Authoring::WriteFile(world_.Install() / "data/scenes/fx.xml", R"(<fx><layers>
        <backdrop shader="scene/checker" position="0 0" size="800 600"/>
        <eye position="200 150" effect="eye" image="data\eye\pupil.png" radius="20"/>
        <dark effect="hole" radius="40"/>
        <shade effect="blur"/>
        <other effect="Eye" image="data\eye\pupil.png"/>
      </layers><maps/></fx>)");
    // Must run before the player is built, because the effects are already expected in its manager
    // right after construction.
    SceneTools::RegisterLayerEffects();
    // The game's store, shared by its scenes: the blur empties "_blur_active" in it when the
    // scene goes.
    SceneTools::SceneVariableManager variables;
    // Locals are destroyed in reverse order, so the store declared above outlives the player,
    // whose blur still writes to it at the end.
    SceneTools::ScenePlayer player("data\\scenes\\fx.xml", &world_.Resources(), world_.GUI().GetMiddleLayerWindow(),
                                   nullptr, nullptr, &variables, nullptr, nullptr, false);
    std::vector<std::string> keys;
    for (const auto& [key, effect] : player.GetEffectsManager()->GetEffects()) keys.push_back(key);
    // Effect names are case-sensitive: "Eye" matches no registered effect and adds no key.
    EXPECT_EQ(keys, (std::vector<std::string>{"blur", "eye", "hole"}));

    player.Start();
    player.GetVariables()->SetVariable("_flashlight_position", "600,450");
    MovePointer(world_, 200, 400);
    // The player updates its effects itself here, unlike the tests above, which pass them to each
    // step.
    for (int frame = 0; frame < 2; ++frame) world_.Frame(16, [&] { player.Update(); });

    const auto& pupils = player.GetLayer("eye")->GetWindow()->GetChildren();
    // Still one pupil after two frames: an update moves the existing window instead of adding
    // another.
    ASSERT_EQ(pupils.size(), 1u);
    // The pointer at (200, 400) is straight above the eye at (200, 150), so the pupil's centre is
    // at (0, 20) and its corner at (-4, 17).
    EXPECT_NEAR(pupils[0]->GetPosition().x, -4.0f, 1e-4f);
    EXPECT_NEAR(pupils[0]->GetPosition().y, 20.0f - 3.0f, 1e-4f);
    EXPECT_EQ(player.GetVariables()->GetVariable("_flashlight_position"), "");
    // No capture was requested, so the blur layer stays inactive although it has its effect.
    EXPECT_EQ(player.GetVariables()->GetVariable("_blur_active"), "");
    // The hole of radius 40 at (600, 450): the scene shows through there and not elsewhere.
    CorvaneEngine::Image screen;
    CorvaneEngine::RenderSystem::Instance()->ReadScreen(screen);
    // Byte 1 is green. The checker shows at the hole's centre, while (700, 100) lies far outside
    // radius 40, where the overlay is black.
    EXPECT_NE(screen.Row(450)[600 * 4 + 1], 0);
    EXPECT_EQ(screen.Row(100)[700 * 4 + 1], 0);
}

}  // namespace
