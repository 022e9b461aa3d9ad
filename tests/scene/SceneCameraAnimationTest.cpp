/*
 * Drives a camera model's animation with command words, saves that playback as a state block,
 * reads it back and checks what reaches the camera. An animation is built over the fixture's
 * resource registry and camera, is given a model, and then runs words that change both the model's
 * control and the remembered command. To save, CreateState makes the state, SaveState fills it and
 * SaveBlock writes it to a file; a restore goes from that file through Load into LoadState.
 * Playback depends on having a model, so the tests also cover an animation with no model and one
 * with no registry.
 */
#include "scene/SceneCameraAnimation.h"
#include "scene/SceneCameraAnimationState.h"

#include "engine/core/FileBinary.h"
#include "engine/core/NativePath.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/SpriteGroupManager.h"
#include "tests/engine/graphics/FrameClock.h"
#include "tests/engine/graphics/ModelTestSupport.h"
#include "tests/scene/SceneTestBytes.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CorvaneEngine::AnimationControl;
using CorvaneEngine::Model;
using SceneTools::SceneCameraAnimation;
using SceneTools::SceneCameraAnimationState;

using SceneTest::LeF32;
using SceneTest::LeU32;
using SceneTest::ShortText;

// Two camera models in the resource registry, each with a 100-frame animation whose range 2
// covers frames 10 to 60.
class SceneCameraAnimationTest : public GraphicsTest::ModelTestBase {
protected:
    // The sprite and particle managers are installed before the first model is made, and TearDown
    // takes things down in the reverse order, with the registry released while both managers still
    // exist.
    void SetUp() override {
        ModelTestBase::SetUp();
        CorvaneEngine::SpriteGroupManager::Instance(new CorvaneEngine::SpriteGroupManager);
        CorvaneEngine::ParticleSystemManager::Instance(new CorvaneEngine::ParticleSystemManager);
        resources_ = std::make_unique<GameTools::DataKeeper>();
        for (const char* name : {"cam_a", "cam_b"}) {
            auto* model = new Model(CorvaneEngine::Vector3{-1, -1, -1}, CorvaneEngine::Vector3{1, 1, 1}, 0);
            model->GetAnimationControl().frameCount = 100;
            model->GetAnimationControl().SetAnimation(2, 10, 60);
            resources_->AddModel(name, model);
        }
        camera_ = cameras_->CreateCamera(CorvaneEngine::Camera::kOrthographic);
    }
    void TearDown() override {
        resources_.reset();
        CorvaneEngine::ParticleSystemManager::Reset();
        CorvaneEngine::SpriteGroupManager::Reset();
        ModelTestBase::TearDown();
    }

    // Turns a name inside the test's folder into the UTF-16 path that FileBinary is opened with.
    std::u16string Path(const std::string& name) const {
        return CorvaneEngine::FromNativePath((folder_.Path() / name).string());
    }
    // Returns the bytes Save wrote. The file stays behind under the fixed name camera.caf, which
    // the restore test relies on, and a later call in the same test reuses that name.
    std::string SaveBlock(const SceneCameraAnimationState& state) {
        return SceneTest::WrittenBytes(folder_.Path() / "camera.caf", [&](auto& file) { state.Save(file); });
    }

    GraphicsTest::FrameClock clock_;
    std::unique_ptr<GameTools::DataKeeper> resources_;
    CorvaneEngine::Camera* camera_ = nullptr;
};

// Each row starts from a new animation on cam_a, runs its steps and compares the remembered
// command and five control fields. Words that play copy the animation's own speed into the
// control: 10 unless a row changes it, while the unknown word leaves the control at 0.
TEST_F(SceneCameraAnimationTest, CommandWords) {
    struct Expected {
        bool loop, playing, complete;
        float speed, time;
    };
    const struct {
        const char* what;
        std::function<void(SceneCameraAnimation&)> steps;
        const char* command;
        Expected control;
    } cases[] = {
        {"start", [](auto& a) { a.RunCommand("start"); }, "start", {false, true, false, 10, 0}},
        {"loop twice restarts nothing",
         [](auto& a) {
             // A position of 7 is planted as a marker. If the second loop restarted playback, it
             // would fall back to 0.
             a.RunCommand("loop");
             a.GetAnimationControl()->time = 7;
             a.RunCommand("loop");
         },
         "loop",
         {true, true, false, 10, 7}},
        {"start again after a new model",
         [](auto& a) {
             a.RunCommand("start");
             // Setting a model replaces the remembered command, so the second start is no longer a
             // repeat and the planted 7 goes back to 0.
             a.SetModel("cam_b");
             a.GetAnimationControl()->time = 7;
             a.RunCommand("start");
         },
         "start",
         {false, true, false, 10, 0}},
        {"stop",
         [](auto& a) {
             a.RunCommand("loop");
             a.GetAnimationControl()->time = 7;
             // Stop rewinds to 0 and marks the animation complete, but leaves the loop flag as the
             // loop word set it.
             a.RunCommand("stop");
         },
         "stop",
         {true, false, true, 10, 0}},
        {"pause then resume",
         [](auto& a) {
             a.RunCommand("start");
             a.RunCommand("pause");
             // Complete is forced on so that the row fails unless resume clears it as well as
             // setting playing again.
             a.GetAnimationControl()->complete = true;
             a.RunCommand("resume");
         },
         "resume",
         {false, true, false, 10, 0}},
        {"loop_on_load keeps the position",
         [](auto& a) {
             // The on-load word still takes the new speed of 4 and starts looping, but unlike
             // start it leaves the time at 7.
             a.speed = 4;
             a.GetAnimationControl()->time = 7;
             a.RunCommand("loop_on_load");
         },
         "loop_on_load",
         {true, true, false, 4, 7}},
        {"an unknown word becomes the command",
         [](auto& a) { a.RunCommand("dance"); },
         "dance",
         {false, false, false, 0, 0}},
    };
    // The rows reuse cam_a, and the last one expects an untouched control, so no playback may
    // carry over from one animation to the next.
    for (const auto& c : cases) {
        SceneCameraAnimation animation(resources_.get(), camera_);
        animation.SetModel("cam_a");
        EXPECT_EQ(animation.GetCommand(), "new_model");
        c.steps(animation);
        const AnimationControl& control = *animation.GetAnimationControl();
        EXPECT_EQ(animation.GetCommand(), c.command) << c.what;
        EXPECT_EQ(control.loop, c.control.loop) << c.what;
        EXPECT_EQ(control.playing, c.control.playing) << c.what;
        EXPECT_EQ(control.complete, c.control.complete) << c.what;
        EXPECT_EQ(control.speed, c.control.speed) << c.what;
        EXPECT_EQ(control.time, c.control.time) << c.what;
    }

    // Without a model no word runs or is kept.
    SceneCameraAnimation empty(resources_.get(), camera_);
    empty.RunCommand("start");
    EXPECT_EQ(empty.GetCommand(), "");
}

TEST_F(SceneCameraAnimationTest, StateBlocksAreByteExactWithAndWithoutAPlaybackRecord) {
    SceneCameraAnimation animation(resources_.get(), camera_);
    // An empty state is a zero byte for "no playback record", then the command, a time and the
    // model name. The zero byte needs the counted constructor, since a plain literal would end at
    // it and add nothing.
    EXPECT_EQ(SaveBlock(*animation.CreateState()), std::string(1, '\0') + ShortText("") + LeF32(0) + ShortText(""));

    animation.SetModel("cam_a");
    animation.RunCommand("loop");
    AnimationControl& control = *animation.GetAnimationControl();
    // The control is filled by hand with values that agree with each other: range 2 starts at
    // frame 10, and 10 + 12.5 = 22.5 lies halfway between frames 22 and 23.
    control.currentAnimation = 2;
    control.time = 12.5f;
    control.frameA = 22;
    control.frameB = 23;
    control.blend = 0.5f;
    animation.RunCommand("pause");
    const auto state = animation.CreateState();
    animation.SaveState(*state);
    // The four flag bytes are given with their length, because the text holds zero bytes and would
    // otherwise be cut after the second one.
    const std::string record =
        LeF32(10) + LeF32(12.5f) + std::string("\1\1\0\0", 4) + LeU32(2) + LeU32(22) + LeU32(23) + LeF32(0.5f);
    // The pause word is saved in its on-load form, and the time 12.5 appears twice: inside the
    // record and again after the command.
    EXPECT_EQ(SaveBlock(*state), "\1" + record + ShortText("pause_on_load") + LeF32(12.5f) + ShortText("cam_a"));
}

TEST_F(SceneCameraAnimationTest, APausedStateComesBackPaused) {
    SceneCameraAnimation saved(resources_.get(), camera_);
    saved.SetModel("cam_b");
    saved.speed = 6;
    saved.RunCommand("loop");
    saved.GetAnimationControl()->currentAnimation = 2;
    saved.GetAnimationControl()->time = 12.5f;
    saved.RunCommand("pause");
    const auto state = saved.CreateState();
    saved.SaveState(*state);
    // Called only for the file it leaves behind, which must exist before FileBinary opens it
    // below.
    SaveBlock(*state);

    SceneCameraAnimationState loaded;
    CorvaneEngine::FileBinary file(Path("camera.caf"), false, 0);
    loaded.Load(file);
    SceneCameraAnimation restored(resources_.get(), camera_);
    // The restoring side begins on the other model, so the test fails unless LoadState switches to
    // the saved one.
    restored.SetModel("cam_a");
    // Time passes before the restore, yet the paused position must still come back as exactly
    // 12.5.
    clock_.Step(100);
    restored.LoadState(loaded);
    const AnimationControl& control = *restored.GetAnimationControl();
    EXPECT_EQ(restored.GetModelName(), "cam_b");
    EXPECT_EQ(restored.GetCommand(), "pause_on_load");
    EXPECT_EQ(control.currentAnimation, 2);
    EXPECT_EQ(control.speed, 6.0f);
    EXPECT_EQ(control.time, 12.5f);
    EXPECT_TRUE(control.loop);
    EXPECT_FALSE(control.playing);
    // The saving side set no frame numbers. Frame 22 is worked out from the range start and the
    // time: 10 + 12.5 = 22.5, whose whole part is 22.
    EXPECT_EQ(control.frameA, 22u);  // the control was updated once, in place

    // A state without a model name restores nothing.
    SceneCameraAnimation untouched(resources_.get(), camera_);
    untouched.LoadState(SceneCameraAnimationState());
    EXPECT_EQ(untouched.GetModel(), nullptr);
    EXPECT_EQ(untouched.GetCommand(), "");

    // Where no model can be made the control steps are skipped.
    SceneCameraAnimation withoutResources(nullptr, camera_);
    withoutResources.LoadState(loaded);
    EXPECT_EQ(withoutResources.GetModel(), nullptr);
    EXPECT_EQ(withoutResources.GetCommand(), "");
}

// A restored camera model hands its animated transform to the camera; the camera counts as
// animated only when that transform moves something. A model without one leaves the camera.
TEST_F(SceneCameraAnimationTest, ARestoreCopiesTheModelsCameraTransform) {
    const CorvaneEngine::Matrix4 moved = CorvaneEngine::MakeTranslationMatrix({3, -2, 5});
    resources_->GetModel("cam_a")->animatedCameraTransform = moved;
    resources_->GetModel("cam_b")->animatedCameraTransform = CorvaneEngine::Matrix4::Identity();
    SceneCameraAnimationState state;
    state.command = "start_on_load";

    state.modelName = "cam_a";
    // The animation is a temporary that is gone by the next line, so the checks read what the
    // restore left on the camera itself.
    SceneCameraAnimation(resources_.get(), camera_).LoadState(state);
    EXPECT_TRUE(camera_->animated);
    EXPECT_TRUE(CorvaneEngine::Matrix4::IsEqual(camera_->animationMatrix, moved));

    state.modelName = "cam_b";
    SceneCameraAnimation(resources_.get(), camera_).LoadState(state);
    EXPECT_FALSE(camera_->animated);
    EXPECT_TRUE(SceneTools::IsIdentityMatrix(camera_->animationMatrix));

    // The camera is first given a moving transform and marked animated. The restore before left it
    // at identity, where "left alone" and "cleared" would look the same.
    resources_->GetModel("cam_a")->animatedCameraTransform.reset();
    camera_->animationMatrix = moved;
    camera_->animated = true;
    state.modelName = "cam_a";
    SceneCameraAnimation(resources_.get(), camera_).LoadState(state);
    EXPECT_TRUE(camera_->animated);
    EXPECT_TRUE(CorvaneEngine::Matrix4::IsEqual(camera_->animationMatrix, moved));
}

TEST_F(SceneCameraAnimationTest, IdentityMatrixTolerance) {
    EXPECT_TRUE(SceneTools::IsIdentityMatrix(CorvaneEngine::Matrix4::Identity()));
    const struct {
        int element;
        float value;
        bool identity;
    } cases[] = {
        {1, 0.0002f, false}, {1, 0.00009f, true}, {15, 1.0002f, false}, {5, 0.99991f, true}, {3, -0.0002f, false}};
    for (const auto& c : cases) {
        // A new matrix starts as identity and one element is changed. Elements 5 and 15 lie on the
        // diagonal and are measured against 1, the others against 0. A difference of 0.00009
        // passes and 0.0002 fails, in either direction.
        CorvaneEngine::Matrix4 matrix;
        matrix.m[c.element] = c.value;
        EXPECT_EQ(SceneTools::IsIdentityMatrix(matrix), c.identity) << c.element << " " << c.value;
    }
}

}  // namespace
