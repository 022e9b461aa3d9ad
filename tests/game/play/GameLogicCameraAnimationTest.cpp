// The place's camera animation driven by script requests when its model has an animation
// control: the command words play, pause and stop the control, "_scene_animation_playing"
// reports the control, a paused place leaves the control alone, a new speed reaches the
// control, and the model's camera transform moves the place's camera.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/FailedSaves.h"
#include "engine/core/Matrix4.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "game/play/hud/HUDManager.h"
#include "scene/SceneCameraAnimation.h"
#include "scene/SceneVariableManager.h"
#include "tests/game/play/PlaceWorld.h"
#include "tests/game/play/RequestsProbe.h"

namespace {

using CorvaneEngine::AnimationControl;
using PlaceTest::PlaceWorld;
using TheGame::RequestsProbe;

class GameLogicCameraAnimationTest : public ::testing::Test {
protected:
    GameLogicCameraAnimationTest() {
        place_.WriteScene("hall", "hall", PlaceTest::Square("door", 100, 100));
        place_.WriteLevels(R"(<level place="hall" scene_folder="hall" scene_file="hall.xml"/>)");
        // Two camera models of the level: one moving the camera by (3, -2, 5), one leaving it.
        AddCameraModel("camera/pan", CorvaneEngine::MakeTranslationMatrix({3, -2, 5}));
        AddCameraModel("camera/still", CorvaneEngine::Matrix4::Identity());
        logic_ = &place_.Enter<RequestsProbe>();
    }

    void AddCameraModel(const std::string& name, const CorvaneEngine::Matrix4& transform) {
        auto* model = new CorvaneEngine::Model(CorvaneEngine::Vector3{-1, -1, -1}, CorvaneEngine::Vector3{1, 1, 1}, 0);
        model->GetAnimationControl().frameCount = 100;
        model->animatedCameraTransform = transform;
        place_.levelData.AddModel(name, model);
    }

    std::string& Var(std::string_view name) { return place_.hud->variables->GetOrCreateVariable(name); }
    void Step() {
        place_.Frame([&] { logic_->UpdateSceneAnimation(); });
    }
    SceneTools::SceneCameraAnimation& Animation() const { return *logic_->cameraAnimation; }
    AnimationControl& Control() const { return *Animation().GetAnimationControl(); }

    PlaceWorld place_;
    RequestsProbe* logic_ = nullptr;
};

TEST_F(GameLogicCameraAnimationTest, CommandWordsDriveTheControlAndThePlayingReport) {
    Var("_scene_animation") = "camera/pan";
    Step();
    EXPECT_EQ(Var("_scene_animation"), "");
    ASSERT_NE(Animation().GetAnimationControl(), nullptr);
    EXPECT_EQ(Animation().GetCommand(), "new_model");

    const struct {
        const char* word;
        const char* reported;
        bool playing, paused, loop, complete;
    } steps[] = {
        {"start", "playing", true, false, false, false},
        {"pause", "", false, true, false, false},
        {"resume", "playing", true, false, false, false},
        {"loop", "playing", true, false, true, false},
        {"stop", "", false, true, true, true},
        {"dance", "", false, true, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.word);
        Var("_scene_animation_state") = step.word;
        Step();
        EXPECT_EQ(Var("_scene_animation_state"), "");
        EXPECT_EQ(Animation().GetCommand(), step.word);
        EXPECT_EQ(Var("_scene_animation_playing"), step.reported);
        EXPECT_EQ(Control().playing, step.playing);
        EXPECT_EQ(Control().paused, step.paused);
        EXPECT_EQ(Control().loop, step.loop);
        EXPECT_EQ(Control().complete, step.complete);
    }
}

TEST_F(GameLogicCameraAnimationTest, APausedPlaceReportsTheWordButLeavesTheControlAndCamera) {
    Var("_scene_animation") = "camera/pan";
    Var("_scene_animation_state") = "pause";
    Step();
    // The word came with the model: after the change the command was "new_model", so it ran.
    ASSERT_EQ(Animation().GetCommand(), "pause");
    EXPECT_TRUE(Control().paused);
    logic_->camera->animated = false;
    logic_->camera->animationMatrix = CorvaneEngine::Matrix4::Identity();

    logic_->paused = true;
    Var("_scene_animation_state") = "start";
    Step();
    EXPECT_EQ(Var("_scene_animation_playing"), "playing");
    EXPECT_TRUE(Control().playing);
    EXPECT_TRUE(Control().paused);
    EXPECT_FALSE(logic_->camera->animated);

    logic_->paused = false;
    Step();
    EXPECT_FALSE(Control().paused);
    EXPECT_TRUE(logic_->camera->animated);
}

TEST_F(GameLogicCameraAnimationTest, TheModelsTransformMovesThePlacesCamera) {
    const struct {
        const char* model;
        bool animated;
        CorvaneEngine::Matrix4 matrix;
    } models[] = {
        {"camera/pan", true, CorvaneEngine::MakeTranslationMatrix({3, -2, 5})},
        {"camera/still", false, CorvaneEngine::Matrix4::Identity()},
    };
    for (const auto& model : models) {
        SCOPED_TRACE(model.model);
        Var("_scene_animation") = model.model;
        Var("_scene_animation_state") = "loop";
        Step();
        EXPECT_EQ(logic_->camera->animated, model.animated);
        EXPECT_TRUE(CorvaneEngine::Matrix4::IsEqual(logic_->camera->animationMatrix, model.matrix));
    }
}

TEST_F(GameLogicCameraAnimationTest, ANewSpeedReachesTheControlAndTheNextStart) {
    Var("_scene_animation") = "camera/pan";
    Var("_scene_animation_state") = "start";
    Step();
    EXPECT_EQ(Control().speed, SceneTools::SceneCameraAnimation::kDefaultSpeed);

    Var("_scene_animation_speed") = "4";
    Step();
    EXPECT_EQ(Var("_scene_animation_speed"), "");
    EXPECT_EQ(Animation().speed, 4.0f);
    EXPECT_EQ(Control().speed, 4.0f);

    Var("_scene_animation_state") = "stop";
    Step();
    Control().speed = 1.0f;
    Var("_scene_animation_state") = "loop";
    Step();
    EXPECT_EQ(Control().speed, 4.0f);
}

// The place's saved state writes the command with "_on_load" as a short string: the suffix
// is kept once however often the place is left and entered, and a word the state could not
// hold is refused, so that the place's saves never fail on it.
TEST_F(GameLogicCameraAnimationTest, ACommandComesBackVisitAfterVisitAndOneTooLongToSaveIsRefused) {
    CorvaneEngine::FailedSaves::Clear();
    Var("_scene_animation") = "camera/pan";
    for (const std::string& word : {std::string("pause"), std::string(246, 'w')}) {
        SCOPED_TRACE(word.size());
        Var("_scene_animation_state") = word;
        Step();
        ASSERT_EQ(Animation().GetCommand(), word);
        for (int visit = 0; visit < 3; ++visit) {
            place_.Leave();
            logic_ = &place_.Enter<RequestsProbe>();
            EXPECT_EQ(Animation().GetCommand(), word + "_on_load");
            EXPECT_FALSE(Control().playing);
        }
    }
    Var("_scene_animation_state") = std::string(247, 'l');
    Step();
    EXPECT_EQ(Animation().GetCommand(), std::string(246, 'w') + "_on_load");
    EXPECT_TRUE(place_.ErrorContains(
        "A camera animation command of 247 characters is not run: the place's state could not be saved with it"));
    place_.Leave();
    EXPECT_FALSE(CorvaneEngine::FailedSaves::Any());
}

}  // namespace
