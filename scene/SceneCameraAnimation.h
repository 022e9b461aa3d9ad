#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Matrix4.h"

namespace CorvaneEngine {
class AnimationControl;
class Camera;
class Model;
}  // namespace CorvaneEngine

namespace GameTools {
class DataKeeper;
}

namespace SceneTools {

class SceneCameraAnimationState;

// True when every diagonal element lies within 0.0001 of 1 and every other within 0.0001 of 0.
bool IsIdentityMatrix(const CorvaneEngine::Matrix4& matrix);

// Drives a camera from an animated model resource: the model is changed by name, its
// animation run by command words ("start", "loop", "stop", "pause", "resume" and their
// "_on_load" forms), and the whole saved and restored with its place.
class SceneCameraAnimation {
public:
    static constexpr float kDefaultSpeed = 10.0f;

    SceneCameraAnimation(GameTools::DataKeeper* resources, CorvaneEngine::Camera* camera);
    virtual ~SceneCameraAnimation();
    SceneCameraAnimation(const SceneCameraAnimation&) = delete;
    SceneCameraAnimation& operator=(const SceneCameraAnimation&) = delete;

    // A new instance of the named model replaces the current one; the command becomes
    // "new_model". Nothing for the current name or when no instance can be made.
    void SetModel(std::string_view name);
    // Nothing for the current command or without an animation control; an unknown word
    // changes nothing but becomes the command. A word too long for the saved state is
    // logged as an error and changes nothing.
    void RunCommand(std::string_view word);

    std::unique_ptr<SceneCameraAnimationState> CreateState() const;
    // The state's command is the current one with "_on_load" appended, unless it ends so.
    void SaveState(SceneCameraAnimationState& state) const;
    // Nothing for a state without a model name. A model without an animation control comes
    // back without its playback.
    void LoadState(const SceneCameraAnimationState& state);

    const std::string& GetModelName() const { return modelName_; }
    const std::string& GetCommand() const { return command_; }
    CorvaneEngine::Model* GetModel() const { return model_.get(); }
    CorvaneEngine::AnimationControl* GetAnimationControl() const { return control_; }
    float speed = kDefaultSpeed;

private:
    // Copies a camera model's animated transform into the camera after a restore.
    void ApplyCameraTransform();

    GameTools::DataKeeper* resources_;
    CorvaneEngine::Camera* camera_;
    std::string modelName_;
    std::string command_;
    std::unique_ptr<CorvaneEngine::Model> model_;
    CorvaneEngine::AnimationControl* control_ = nullptr;
};

}  // namespace SceneTools
