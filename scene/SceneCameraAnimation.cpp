/*
 * Moves a camera with an animated model, steered by command words that set the fields of the
 * model's animation control. SetModel has to succeed before RunCommand does anything, because it
 * supplies the control. The last accepted word is remembered and ignored when repeated, so a
 * second "start" takes effect only after another word or a new model. LoadState brings back the
 * model first, then the playback values, then the command, and last the camera's matrix.
 */
#include "scene/SceneCameraAnimation.h"

#include <cmath>

#include "engine/core/EngineLog.h"
#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "scene/SceneCameraAnimationState.h"
#include "tools/DataKeeper.h"

namespace SceneTools {

namespace {

constexpr float kIdentityTolerance = 0.0001f;
constexpr const char* kNewModelCommand = "new_model";
constexpr std::string_view kOnLoadSuffix = "_on_load";

void Play(CorvaneEngine::AnimationControl& control) {
    control.playing = true;
    control.complete = false;
}

// The command as the saved state holds it: a command restored from a state has its suffix
// already, and keeps it once, so that visit after visit restores the same command.
std::string OnLoadForm(std::string_view command) {
    std::string form(command);
    // "loop" becomes "loop_on_load", and "loop_on_load" stays as it is.
    if (!command.ends_with(kOnLoadSuffix)) form += kOnLoadSuffix;
    return form;
}

}  // namespace

bool IsIdentityMatrix(const CorvaneEngine::Matrix4& matrix) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const float expected = row == column ? 1.0f : 0.0f;
            if (std::fabs(matrix.m[row * 4 + column] - expected) > kIdentityTolerance) return false;
        }
    }
    return true;
}

SceneCameraAnimation::SceneCameraAnimation(GameTools::DataKeeper* resources, CorvaneEngine::Camera* camera)
    : resources_(resources), camera_(camera) {}

SceneCameraAnimation::~SceneCameraAnimation() = default;

// A name the saved state could not hold (a short string) would fail every save of the place.
void SceneCameraAnimation::SetModel(std::string_view name) {
    if (name == modelName_ || resources_ == nullptr) return;
    if (name.size() > CorvaneEngine::FileBinary::kMaxShortStringLength) {
        CorvaneEngine::LogError(u"A camera animation model name of " +
                                CorvaneEngine::UIntToWString(static_cast<uint32_t>(name.size())) +
                                u" characters is not taken: the place's state could not be saved with it");
        return;
    }
    const CorvaneEngine::Model* source = resources_->GetModel(std::string(name));
    CorvaneEngine::ModelManager* models = CorvaneEngine::ModelManager::Instance();
    if (source == nullptr || models == nullptr) return;
    model_.reset(models->NewModelCopy(*source));
    // The reset above ended the former instance, so the control must be taken anew from the new
    // one before anything uses it.
    control_ = &model_->GetAnimationControl();
    modelName_ = name;
    // Replacing the old word lets the same command run again on the new model; otherwise a "start"
    // given after the change would count as a repeat.
    command_ = kNewModelCommand;
}

// A word the saved state could not hold (a short string) would fail every save of the place.
void SceneCameraAnimation::RunCommand(std::string_view word) {
    if (word == command_ || control_ == nullptr) return;
    // The limit applies to the form that is saved, so "loop" counts as 12 characters, not 4.
    if (OnLoadForm(word).size() > CorvaneEngine::FileBinary::kMaxShortStringLength) {
        CorvaneEngine::LogError(u"A camera animation command of " +
                                CorvaneEngine::UIntToWString(static_cast<uint32_t>(word.size())) +
                                u" characters is not run: the place's state could not be saved with it");
        return;
    }
    CorvaneEngine::AnimationControl& control = *control_;
    if (word == "start") {
        control.loop = false;
        control.speed = speed;
        control.time = 0.0f;
        Play(control);
    } else if (word == "start_on_load" || word == "resume" || word == "resume_on_load") {
        // Unlike "start", these words keep the time, so playback goes on from the frame the
        // control already has.
        Play(control);
    } else if (word == "loop") {
        control.time = 0.0f;
        control.speed = speed;
        control.loop = true;
        Play(control);
    } else if (word == "loop_on_load") {
        control.speed = speed;
        control.loop = true;
        Play(control);
    } else if (word == "stop" || word == "stop_on_load") {
        control.time = 0.0f;
        control.playing = false;
        control.complete = true;
    } else if (word == "pause" || word == "pause_on_load") {
        control.playing = false;
    }
    command_ = word;
}

std::unique_ptr<SceneCameraAnimationState> SceneCameraAnimation::CreateState() const {
    return std::make_unique<SceneCameraAnimationState>();
}

void SceneCameraAnimation::SaveState(SceneCameraAnimationState& state) const {
    state.modelName = modelName_;
    state.command = OnLoadForm(command_);
    state.position = control_ != nullptr ? control_->time : 0.0f;
    // The state only borrows the control, so it must be written to the file before this model is
    // replaced or destroyed.
    state.controlToSave = control_;
}

void SceneCameraAnimation::LoadState(const SceneCameraAnimationState& state) {
    if (state.modelName.empty()) return;
    SetModel(state.modelName);
    if (control_ != nullptr) {
        control_->time = 0.0f;
        // The playback values must be in place before the command runs: a "start" saved at time 40
        // returns as "start_on_load", which plays on from 40.
        control_->currentAnimation = state.playback.currentAnimation;
        control_->loop = state.playback.loop;
        control_->speed = state.playback.speed;
        control_->time = state.playback.time;
    }
    // A saved "new_model" arrives as "new_model_on_load", which matches no branch and so leaves
    // the control as restored.
    RunCommand(state.command);
    if (model_ != nullptr) ApplyCameraTransform();
    if (control_ != nullptr) control_->Update();
}

// The caller makes sure that model_ is set. A model without a camera transform leaves the camera
// untouched, while an identity matrix is copied but turns the camera's animated flag off.
void SceneCameraAnimation::ApplyCameraTransform() {
    if (!model_->animatedCameraTransform || camera_ == nullptr) return;
    model_->Update(false);
    camera_->animationMatrix = *model_->animatedCameraTransform;
    camera_->animated = !IsIdentityMatrix(camera_->animationMatrix);
}

}  // namespace SceneTools
